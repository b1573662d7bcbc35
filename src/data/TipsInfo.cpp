/*
 * Reads a loading tip's row and picks a picture for it.
 */
#include "src/data/TipsInfo.h"

#include "src/app/QxCommon.h"
#include "src/data/Nv1BinaryReaderExtensions.h"

namespace nv1::game {

void TipsInfo::InitFromBinaryReader(Nv1BinaryReader& reader) {
  id = reader.ReadInt32();
  imageIds = Nv1TableList<int32_t>::Read(reader);
  content = Nv1TableText::Read(reader);
}

int32_t TipsInfo::GetImageId() const {
  if (!imageIds.empty()) {
    // With 3 and 255 in the list, drawing 3 returns 3, while drawing 255 falls through to the
    // default pictures.
    const int32_t picked = imageIds[static_cast<size_t>(QxCommon::Random(static_cast<int>(imageIds.size())))];
    if (picked >= 0 && picked != AnyImageId) return picked;
  }
  // The end is exclusive, hence the + 1.
  return QxCommon::RandomFromBeginToEnd(1, DefaultImageCount + 1);
}

}  // namespace nv1::game
