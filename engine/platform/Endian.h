/*
 * Assembles and splits integers byte by byte with shifts, so results depend neither on the host's
 * byte order nor on alignment. The unsigned 32-bit functions do the work: the signed ones cast
 * around them, and the 64-bit load joins two of them. CheckRange runs before the first byte is
 * touched, so a store that throws leaves the buffer unchanged.
 */
#pragma once
// Fixed-width integers at an offset of a byte buffer, in either byte order. Every access is
// bounds-checked: an offset that leaves fewer bytes than the value needs raises
// ArgumentOutOfRangeError instead of reading or writing outside the buffer.
#include <bit>
#include <cstdint>
#include <string>

#include "engine/core/Errors.h"
#include "engine/platform/Bytes.h"

namespace nv1 {

namespace endian_detail {
inline void CheckRange(size_t size, size_t offset, size_t width) {
  // Testing the offset first keeps the unsigned subtraction from wrapping, and no sum is formed
  // that could overflow. With size 10 and width 4, offset 6 passes and offset 7 throws.
  if (offset > size || size - offset < width) {
    throw ArgumentOutOfRangeError("offset " + std::to_string(offset) + " leaves fewer than " + std::to_string(width) +
                                  " bytes in a buffer of " + std::to_string(size));
  }
}
}  // namespace endian_detail

inline uint32_t LoadUInt32BigEndian(ByteSpan bytes, size_t offset) {
  endian_detail::CheckRange(bytes.size(), offset, 4);
  // Each byte is widened before its shift: a plain uint8_t would promote to signed int. Bytes 12
  // 34 56 78 give 0x12345678.
  return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 | uint32_t(bytes[offset + 2]) << 8 |
         uint32_t(bytes[offset + 3]);
}
inline int32_t LoadInt32BigEndian(ByteSpan bytes, size_t offset) {
  // The cast keeps the bit pattern, so FF FF FF FE loads as -2.
  return static_cast<int32_t>(LoadUInt32BigEndian(bytes, offset));
}
inline uint32_t LoadUInt32LittleEndian(ByteSpan bytes, size_t offset) {
  endian_detail::CheckRange(bytes.size(), offset, 4);
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}
inline int32_t LoadInt32LittleEndian(ByteSpan bytes, size_t offset) {
  return static_cast<int32_t>(LoadUInt32LittleEndian(bytes, offset));
}
inline uint64_t LoadUInt64LittleEndian(ByteSpan bytes, size_t offset) {
  // Checking all eight bytes here makes the error report the full width, not that of one half.
  endian_detail::CheckRange(bytes.size(), offset, 8);
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return uint64_t(LoadUInt32LittleEndian(bytes, offset)) | uint64_t(LoadUInt32LittleEndian(bytes, offset + 4)) << 32;
}

inline void StoreUInt32BigEndian(MutableByteSpan bytes, size_t offset, uint32_t value) {
  endian_detail::CheckRange(bytes.size(), offset, 4);
  // Each cast keeps only the low eight bits of the shifted value.
  bytes[offset] = static_cast<uint8_t>(value >> 24);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 16);
  bytes[offset + 2] = static_cast<uint8_t>(value >> 8);
  bytes[offset + 3] = static_cast<uint8_t>(value);
}
inline void StoreInt32BigEndian(MutableByteSpan bytes, size_t offset, int32_t value) {
  StoreUInt32BigEndian(bytes, offset, static_cast<uint32_t>(value));
}
inline void StoreUInt32LittleEndian(MutableByteSpan bytes, size_t offset, uint32_t value) {
  endian_detail::CheckRange(bytes.size(), offset, 4);
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  bytes[offset + 2] = static_cast<uint8_t>(value >> 16);
  bytes[offset + 3] = static_cast<uint8_t>(value >> 24);
}
inline void StoreInt32LittleEndian(MutableByteSpan bytes, size_t offset, int32_t value) {
  StoreUInt32LittleEndian(bytes, offset, static_cast<uint32_t>(value));
}

}  // namespace nv1
