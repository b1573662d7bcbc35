#pragma once
// Bounded counts, int32 arrays and int32 matrices inside table rows. Every count is checked
// against its maximum before anything is allocated, so a damaged count cannot reserve memory
// the body does not back.
#include <cstdint>
#include <string_view>
#include <vector>

#include "src/data/Nv1BinaryReader.h"

namespace nv1::game {

class Nv1BinaryReaderExtensions {
 public:
  static constexpr int MaximumRowCount = 1000000;
  static constexpr int MaximumArrayLength = 1000000;

  // One int32 in 0..maximum; otherwise InvalidDataError "[Nv1Data] {label}越界，value=..., maximum=...".
  static int ReadBoundedCount(Nv1BinaryReader& reader, std::string_view label, int maximum);
  static std::vector<int32_t> ReadInt32Array(Nv1BinaryReader& reader);
  static std::vector<std::vector<int32_t>> ReadInt32Matrix(Nv1BinaryReader& reader);
};

}  // namespace nv1::game
