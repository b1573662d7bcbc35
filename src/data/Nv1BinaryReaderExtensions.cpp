#include "src/data/Nv1BinaryReaderExtensions.h"

#include <algorithm>
#include <string>

#include "engine/core/Errors.h"

namespace nv1::game {

int Nv1BinaryReaderExtensions::ReadBoundedCount(Nv1BinaryReader& reader, std::string_view label, int maximum) {
  int32_t value = reader.ReadInt32();
  if (value < 0 || value > maximum) {
    throw InvalidDataError("[Nv1Data] " + std::string(label) + "越界，value=" + std::to_string(value) +
                           ", maximum=" + std::to_string(maximum));
  }
  return value;
}

std::vector<int32_t> Nv1BinaryReaderExtensions::ReadInt32Array(Nv1BinaryReader& reader) {
  int count = ReadBoundedCount(reader, "数组长度", MaximumArrayLength);
  std::vector<int32_t> values;
  // Never reserve more than the remaining bytes can fill: the read fails at the end anyway.
  values.reserve(std::min<size_t>(static_cast<size_t>(count), reader.Remaining() / 4));
  for (int i = 0; i < count; ++i) values.push_back(reader.ReadInt32());
  return values;
}

std::vector<std::vector<int32_t>> Nv1BinaryReaderExtensions::ReadInt32Matrix(Nv1BinaryReader& reader) {
  int count = ReadBoundedCount(reader, "二维数组外层长度", MaximumArrayLength);
  std::vector<std::vector<int32_t>> rows;
  rows.reserve(std::min<size_t>(static_cast<size_t>(count), reader.Remaining() / 4));
  for (int i = 0; i < count; ++i) rows.push_back(ReadInt32Array(reader));
  return rows;
}

}  // namespace nv1::game
