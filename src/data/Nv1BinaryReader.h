#pragma once
// The reader a game-data row receives: the primitives of a table body, little-endian, read
// in file order from the row's first field. It never reads past the body: a read that needs
// more bytes than remain raises nv1::EndOfStreamError.
//   int32   4 bytes, two's complement      float32  4 bytes, IEEE 754 single
//   bool    1 byte, 0 false, else true     string   7-bit length prefix + UTF-8 (U+FFFD for bad bytes)
// Arrays and matrices are read with Nv1BinaryReaderExtensions.
#include <cstdint>
#include <string>

#include "engine/platform/ByteReader.h"

namespace nv1::game {

class Nv1BinaryReader {
 public:
  explicit Nv1BinaryReader(ByteSpan bytes) : reader_(bytes) {}

  int32_t ReadInt32() { return reader_.ReadInt32LittleEndian(); }
  float ReadSingle() { return reader_.ReadFloatLittleEndian(); }
  bool ReadBoolean() { return reader_.ReadBoolean(); }
  std::string ReadString() { return reader_.ReadLengthPrefixedString(); }

  size_t Position() const { return reader_.Position(); }
  size_t Length() const { return reader_.Length(); }
  size_t Remaining() const { return reader_.Remaining(); }

 private:
  ByteReader reader_;
};

}  // namespace nv1::game
