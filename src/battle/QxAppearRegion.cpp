/*
 * Reads a region's id and rectangle as five 32-bit integers, in the order id, x, y, width, height,
 * replacing LegacyRightEdgeX with RightEdgeX.
 */
#include "src/battle/QxAppearRegion.h"

namespace nv1::game {

void QxAppearRegion::InitFromBinaryReader(Nv1BinaryReader& reader) {
  regionId = reader.ReadInt32();
  int32_t x = reader.ReadInt32();
  if (x == LegacyRightEdgeX) x = RightEdgeX;
  const int32_t y = reader.ReadInt32();
  const int32_t width = reader.ReadInt32();
  const int32_t height = reader.ReadInt32();
  region = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
}

}  // namespace nv1::game
