#include "src/data/Nv1BinaryReaderExtensions.h"

#include <string>

#include "engine/core/Errors.h"

namespace nv1::game {
namespace {

// The little-endian int32 values of `bytes` into `out` (as many as it holds); a loop the
// compiler turns into plain copies.
void DecodeInt32s(ByteSpan bytes, int32_t* out) {
  const uint8_t* p = bytes.data();
  for (size_t i = 0, n = bytes.size() / 4; i < n; ++i, p += 4)
    out[i] = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// An array's count and then its values' bytes, all there before anything is made of them.
ByteSpan ReadArrayBytes(Nv1BinaryReader& reader) {
  const int count = Nv1BinaryReaderExtensions::ReadBoundedCount(reader, "数组长度",
                                                                Nv1BinaryReaderExtensions::MaximumArrayLength);
  return reader.ReadBytes(size_t(count) * 4);
}

// A matrix's outer count, checked against the bytes left: every inner array takes at least
// its own count's four bytes, so a count beyond that fails where the body ends.
int ReadMatrixCount(Nv1BinaryReader& reader) {
  const int count = Nv1BinaryReaderExtensions::ReadBoundedCount(reader, "二维数组外层长度",
                                                                Nv1BinaryReaderExtensions::MaximumArrayLength);
  if (size_t(count) > reader.Remaining() / 4) reader.ReadBytes(size_t(count) * 4);  // raises EndOfStreamError
  return count;
}

}  // namespace

void Nv1BinaryReaderExtensions::FailCount(std::string_view label, int32_t value, int maximum) {
  throw InvalidDataError("[Nv1Data] " + std::string(label) + "越界，value=" + std::to_string(value) +
                         ", maximum=" + std::to_string(maximum));
}

std::vector<int32_t> Nv1BinaryReaderExtensions::ReadInt32Array(Nv1BinaryReader& reader) {
  const ByteSpan bytes = ReadArrayBytes(reader);
  std::vector<int32_t> values(bytes.size() / 4);
  DecodeInt32s(bytes, values.data());
  return values;
}

std::vector<std::vector<int32_t>> Nv1BinaryReaderExtensions::ReadInt32Matrix(Nv1BinaryReader& reader) {
  const int count = ReadMatrixCount(reader);
  std::vector<std::vector<int32_t>> rows;
  rows.reserve(size_t(count));
  for (int i = 0; i < count; ++i) rows.push_back(ReadInt32Array(reader));
  return rows;
}

Nv1BinaryReaderExtensions::Int32ArrayView Nv1BinaryReaderExtensions::ReadInt32ArrayView(Nv1BinaryReader& reader) {
  const ByteSpan bytes = ReadArrayBytes(reader);
  std::span<int32_t> values = reader.AllocateInStorage<int32_t>(bytes.size() / 4);
  DecodeInt32s(bytes, values.data());
  return values;
}

std::span<const Nv1BinaryReaderExtensions::Int32ArrayView> Nv1BinaryReaderExtensions::ReadInt32MatrixView(
    Nv1BinaryReader& reader) {
  const int count = ReadMatrixCount(reader);
  std::span<Int32ArrayView> rows = reader.AllocateInStorage<Int32ArrayView>(size_t(count));
  for (Int32ArrayView& row : rows) row = ReadInt32ArrayView(reader);
  return rows;
}

}  // namespace nv1::game
