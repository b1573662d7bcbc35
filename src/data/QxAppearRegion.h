#pragma once
// Where the enemies of a wave entry come onto the field: one row of the table "region".
#include <cstdint>

#include "engine/core/Math.h"
#include "src/data/IQxInfo.h"

namespace nv1::game {

class QxAppearRegion : public IQxInfo {
 public:
  // The tables write the right edge of the field as 960, the width of an older, narrower
  // field; the field is 1136 wide.
  static constexpr int32_t LegacyRightEdgeX = 960;
  static constexpr int32_t RightEdgeX = 1136;

  int32_t regionId = 0;
  Rect region;  // field pixels, y upward

  void InitFromBinaryReader(Nv1BinaryReader& reader) override;

  // A whole-pixel point of the region: x from the truncated left edge up to, not including, the
  // truncated right edge, and y the same between bottom and top.
  Vector2 GetRandomPos() const;
};

}  // namespace nv1::game
