/*
 * Holds the longer reads of the byte cursor. Fixed-size values go through Take, which checks the
 * length before it moves the position, and floating-point values reinterpret the bits of the
 * integer read. Reads made of several steps remember where they began and go back there before
 * they throw, so a short or malformed value leaves the position unchanged.
 */
#include "engine/platform/ByteReader.h"

#include <bit>
#include <climits>

#include "engine/platform/Utf8.h"

namespace nv1 {

void ByteReader::ThrowEndOfStream(size_t count) const {
  throw EndOfStreamError("Unable to read beyond the end of the data: " + std::to_string(count) +
                         " byte(s) needed at offset " + std::to_string(position_) + " of " +
                         std::to_string(data_.size()) + ".");
}

uint64_t ByteReader::ReadUInt64LittleEndian() {
  const uint8_t* p = Take(8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

float ByteReader::ReadFloatLittleEndian() { return std::bit_cast<float>(ReadUInt32LittleEndian()); }

double ByteReader::ReadDoubleLittleEndian() { return std::bit_cast<double>(ReadUInt64LittleEndian()); }

uint32_t ByteReader::ReadUInt32BigEndian() {
  const uint8_t* p = Take(4);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t ByteReader::Read7BitEncodedUInt32() {
  const size_t start = position_;
  uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    uint8_t b;
    try {
      b = ReadUInt8();
    } catch (...) {
      // ReadUInt8 does not move on failure, but the earlier bytes of this integer are already
      // consumed.
      position_ = start;
      throw;
    }
    // Four bytes give 28 bits, so the fifth may add only four; the test also catches a
    // continuation bit there.
    if (shift == 28 && b > 0x0F) {
      position_ = start;
      throw FormatError("A 7-bit encoded integer holds more than 32 bits (offset " + std::to_string(start) + ").");
    }
    // For 0xAC 0x02 this gives 44, then 44 + (2 << 7) = 300.
    value |= uint32_t(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return value;
  }
  return value;  // unreachable: the fifth byte either ends the value or raised above
}

ByteSpan ByteReader::ReadBytes(size_t count) {
  const uint8_t* p = Take(count);
  return ByteSpan(p, count);
}

std::string ByteReader::ReadLengthPrefixedString() { return Utf8::DecodeLenient(ReadLengthPrefixedBytes()); }

ByteSpan ByteReader::ReadLengthPrefixedBytes() {
  const size_t start = position_;
  uint32_t length = Read7BitEncodedUInt32();
  if (length > static_cast<uint32_t>(INT32_MAX)) {
    position_ = start;
    throw FormatError("String length " + std::to_string(length) + " is out of range (offset " +
                      std::to_string(start) + ").");
  }
  // ReadBytes would refuse this too, but would leave the position after the length prefix.
  if (length > Remaining()) {
    size_t left = Remaining();
    position_ = start;
    throw EndOfStreamError("Unable to read beyond the end of the data: a string of " + std::to_string(length) +
                           " byte(s) at offset " + std::to_string(start) + " has only " + std::to_string(left) +
                           " byte(s) left.");
  }
  return ReadBytes(length);
}

}  // namespace nv1
