/*
 * Reads the columns in table order; the buffer type is cast without a range check.
 */
#include "src/data/QxBufferElementInfo.h"

namespace nv1::game {

void QxBufferElementInfo::InitFromBinaryReader(Nv1BinaryReader& reader) {
  id = reader.ReadInt32();
  bufferType = static_cast<BUFFER_TYPE>(reader.ReadInt32());
  aniId = reader.ReadInt32();
  isBack = reader.ReadBoolean();
}

}  // namespace nv1::game
