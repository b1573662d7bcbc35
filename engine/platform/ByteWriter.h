#pragma once
// Builds a byte buffer value by value: the writing twin of ByteReader (same encodings).
#include <cstdint>
#include <string_view>

#include "engine/platform/Bytes.h"

namespace nv1 {

class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(size_t reserve) { buffer_.reserve(reserve); }

  void WriteUInt8(uint8_t value) { buffer_.push_back(value); }
  void WriteBoolean(bool value) { buffer_.push_back(value ? 1 : 0); }
  void WriteInt32LittleEndian(int32_t value) { WriteUInt32LittleEndian(static_cast<uint32_t>(value)); }
  void WriteUInt32LittleEndian(uint32_t value);
  void WriteInt64LittleEndian(int64_t value) { WriteUInt64LittleEndian(static_cast<uint64_t>(value)); }
  void WriteUInt64LittleEndian(uint64_t value);
  void WriteFloatLittleEndian(float value);
  void WriteDoubleLittleEndian(double value);
  void WriteInt32BigEndian(int32_t value) { WriteUInt32BigEndian(static_cast<uint32_t>(value)); }
  void WriteUInt32BigEndian(uint32_t value);
  void Write7BitEncodedUInt32(uint32_t value);
  void WriteBytes(ByteSpan bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }
  // The text's bytes as they are (UTF-8), after their 7-bit encoded length.
  void WriteLengthPrefixedString(std::string_view text);

  size_t Length() const { return buffer_.size(); }
  const ByteBuffer& Buffer() const { return buffer_; }
  // Hands the buffer over and leaves the writer empty.
  ByteBuffer Take() { return std::move(buffer_); }

 private:
  ByteBuffer buffer_;
};

}  // namespace nv1
