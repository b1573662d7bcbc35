#pragma once
// Bounded counts, int32 arrays and int32 matrices inside table rows. Every count is checked
// against its maximum, and against the bytes left, before anything is allocated, so a damaged
// count cannot reserve memory the body does not back.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "src/data/Nv1BinaryReader.h"

namespace nv1::game {

class Nv1BinaryReaderExtensions {
 public:
  static constexpr int MaximumRowCount = 1000000;
  static constexpr int MaximumArrayLength = 1000000;

  // One int32 in 0..maximum; otherwise InvalidDataError "[Nv1Data] {label}越界，value=..., maximum=...".
  static int ReadBoundedCount(Nv1BinaryReader& reader, std::string_view label, int maximum) {
    const int32_t value = reader.ReadInt32();
    if (value < 0 || value > maximum) FailCount(label, value, maximum);
    return value;
  }
  static std::vector<int32_t> ReadInt32Array(Nv1BinaryReader& reader);
  static std::vector<std::vector<int32_t>> ReadInt32Matrix(Nv1BinaryReader& reader);

  // The same lists kept in the table's storage (see Nv1BinaryReader): no allocation of their own.
  using Int32ArrayView = std::span<const int32_t>;
  static Int32ArrayView ReadInt32ArrayView(Nv1BinaryReader& reader);
  static std::span<const Int32ArrayView> ReadInt32MatrixView(Nv1BinaryReader& reader);

 private:
  [[noreturn]] static void FailCount(std::string_view label, int32_t value, int maximum);
};

}  // namespace nv1::game
