#pragma once
// A loading tip: one row of the table "tips".
#include <cstdint>
#include <string>
#include <vector>

#include "src/data/IQxInfo.h"
#include "src/data/Nv1TableList.h"
#include "src/data/Nv1TableText.h"

namespace nv1::game {

class TipsInfo : public IQxInfo {
 public:
  // The loading pictures a tip without a usable picture number picks from: 1 to this.
  static constexpr int32_t DefaultImageCount = 8;
  // A picture number that means "any picture".
  static constexpr int32_t AnyImageId = 255;

  int32_t id = 0;
  Nv1TableList<int32_t> imageIds;
  Nv1TableText content;

  void InitFromBinaryReader(Nv1BinaryReader& reader) override;
  // One of imageIds at random; when that entry is negative or AnyImageId, or the list is
  // empty, a random picture from 1 to DefaultImageCount.
  int32_t GetImageId() const;
};

}  // namespace nv1::game
