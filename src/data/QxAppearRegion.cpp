/*
 * Reads the rectangle of a spawn region, moving the old right edge to the current one, and picks
 * random whole-pixel points inside it.
 */
#include "src/data/QxAppearRegion.h"

#include "src/app/QxCommon.h"
#include "src/data/Nv1Truncate.h"

namespace nv1::game {

void QxAppearRegion::InitFromBinaryReader(Nv1BinaryReader& reader) {
  regionId = reader.ReadInt32();
  int32_t x = reader.ReadInt32();
  // Only exactly 960 is moved; the width stays as read.
  if (x == LegacyRightEdgeX) x = RightEdgeX;
  const int32_t y = reader.ReadInt32();
  const int32_t width = reader.ReadInt32();
  const int32_t height = reader.ReadInt32();
  region = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
}

Vector2 QxAppearRegion::GetRandomPos() const {
  // The edge is summed before truncation: x 10 with width 5 draws from 10 to 14.
  const int x = QxCommon::RandomFromBeginToEnd(TruncateToInt32(region.x), TruncateToInt32(region.x + region.width));
  const int y = QxCommon::RandomFromBeginToEnd(TruncateToInt32(region.y), TruncateToInt32(region.y + region.height));
  return Vector2(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace nv1::game
