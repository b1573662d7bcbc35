#pragma once
// The visual of a buffer kind: one row of the table "be", the looping effect a character shows
// while it holds a buffer of that kind.
#include <cstdint>
#include <string>

#include "src/data/BUFFER_TYPE.h"
#include "src/data/IQxInfo.h"

namespace nv1::game {

class QxBufferElementInfo : public IQxInfo {
 public:
  int32_t id = 0;
  BUFFER_TYPE bufferType{};
  int32_t aniId = 0;    // number of the looping effect animation
  bool isBack = false;  // drawn behind the character's body rather than in front of it

  void InitFromBinaryReader(Nv1BinaryReader& reader) override;
  // "mov_eff_{aniId}"
  std::string GetElementName() const { return "mov_eff_" + std::to_string(aniId); }
};

}  // namespace nv1::game
