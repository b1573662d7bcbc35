#pragma once
// A forward-only reader over borrowed bytes: little- and big-endian integers, IEEE floats,
// 7-bit length prefixes and UTF-8 strings. It never reads past its data: a value that needs
// more bytes than are left raises EndOfStreamError and leaves the position where it was.
#include <cstdint>
#include <string>

#include "engine/core/Errors.h"
#include "engine/platform/Bytes.h"

namespace nv1 {

// Raised when a read needs more bytes than remain.
class EndOfStreamError : public IOError {
 public:
  using IOError::IOError;
};

class ByteReader {
 public:
  explicit ByteReader(ByteSpan data) : data_(data) {}

  size_t Position() const { return position_; }
  size_t Length() const { return data_.size(); }
  size_t Remaining() const { return data_.size() - position_; }
  bool AtEnd() const { return position_ == data_.size(); }

  uint8_t ReadUInt8() { return *Take(1); }
  // One byte; 0 is false and every other value true.
  bool ReadBoolean() { return ReadUInt8() != 0; }
  int32_t ReadInt32LittleEndian() { return static_cast<int32_t>(ReadUInt32LittleEndian()); }
  uint32_t ReadUInt32LittleEndian() {
    const uint8_t* p = Take(4);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  int64_t ReadInt64LittleEndian() { return static_cast<int64_t>(ReadUInt64LittleEndian()); }
  uint64_t ReadUInt64LittleEndian();
  float ReadFloatLittleEndian();
  double ReadDoubleLittleEndian();
  int32_t ReadInt32BigEndian() { return static_cast<int32_t>(ReadUInt32BigEndian()); }
  uint32_t ReadUInt32BigEndian();

  // An unsigned integer of up to 32 bits written seven bits per byte, least significant
  // group first, 0x80 on every byte but the last, at most five bytes. A fifth byte with
  // bits above the 32nd raises FormatError.
  uint32_t Read7BitEncodedUInt32();

  // The next `count` bytes as a view into the data (valid as long as the data is).
  ByteSpan ReadBytes(size_t count);

  // A string as a 7-bit encoded byte length followed by that many bytes of UTF-8; ill-formed
  // bytes become U+FFFD. A length above INT32_MAX raises FormatError, a length beyond the
  // remaining bytes EndOfStreamError, both before anything is allocated.
  std::string ReadLengthPrefixedString();
  // The bytes of such a string as a view into the data, unchecked as UTF-8, after the same
  // length checks.
  ByteSpan ReadLengthPrefixedBytes();

 private:
  // Tables read millions of small values: the check and the step stay inline.
  const uint8_t* Take(size_t count) {
    if (count > Remaining()) ThrowEndOfStream(count);
    const uint8_t* p = data_.data() + position_;
    position_ += count;
    return p;
  }
  [[noreturn]] void ThrowEndOfStream(size_t count) const;

  ByteSpan data_;
  size_t position_ = 0;
};

}  // namespace nv1
