/*
 * Appends numbers and strings to the growing buffer by shifting out one byte at a time, so the
 * output does not depend on the machine's byte order; floating-point values go out as their bit
 * patterns.
 */
#include "engine/platform/ByteWriter.h"

#include <bit>

#include "engine/core/Errors.h"

namespace nv1 {

void ByteWriter::WriteUInt32LittleEndian(uint32_t value) {
  for (int i = 0; i < 4; ++i) buffer_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ByteWriter::WriteUInt64LittleEndian(uint64_t value) {
  for (int i = 0; i < 8; ++i) buffer_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ByteWriter::WriteFloatLittleEndian(float value) { WriteUInt32LittleEndian(std::bit_cast<uint32_t>(value)); }

void ByteWriter::WriteDoubleLittleEndian(double value) { WriteUInt64LittleEndian(std::bit_cast<uint64_t>(value)); }

void ByteWriter::WriteUInt32BigEndian(uint32_t value) {
  for (int i = 3; i >= 0; --i) buffer_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ByteWriter::Write7BitEncodedUInt32(uint32_t value) {
  while (value >= 0x80) {
    // The cast keeps the low seven bits plus the flag: 300 gives 0xAC, then 0x02 after the loop.
    buffer_.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  buffer_.push_back(static_cast<uint8_t>(value));
}

void ByteWriter::WriteLengthPrefixedString(std::string_view text) {
  // Checked before anything is written, and before the cast could cut the length.
  if (text.size() > 0x7FFFFFFFu) throw ArgumentOutOfRangeError("string longer than 2147483647 bytes");
  Write7BitEncodedUInt32(static_cast<uint32_t>(text.size()));
  WriteBytes(AsBytes(text));
}

}  // namespace nv1
