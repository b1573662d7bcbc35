// The table row reader on arbitrary bodies, with a row type that reads every field kind.
// Anything but an nv1::Error escaping, a crash, a sanitizer report or a runaway allocation is
// a fault.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/Errors.h"
#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/Nv1BinaryTable.h"

namespace {

struct EveryFieldRow : nv1::game::IQxInfo {
  int32_t id = 0;
  float value = 0;
  bool flag = false;
  std::string name;
  std::vector<int32_t> list;
  std::vector<std::vector<int32_t>> grid;
  void InitFromBinaryReader(nv1::game::Nv1BinaryReader& r) override {
    using nv1::game::Nv1BinaryReaderExtensions;
    id = r.ReadInt32();
    value = r.ReadSingle();
    flag = r.ReadBoolean();
    name = r.ReadString();
    list = Nv1BinaryReaderExtensions::ReadInt32Array(r);
    grid = Nv1BinaryReaderExtensions::ReadInt32Matrix(r);
  }
};

// The same fields kept in the table's storage.
struct EveryFieldViewRow : nv1::game::IQxInfo {
  std::string_view name;
  std::span<const int32_t> list;
  std::span<const std::span<const int32_t>> grid;
  void InitFromBinaryReader(nv1::game::Nv1BinaryReader& r) override {
    using nv1::game::Nv1BinaryReaderExtensions;
    name = r.ReadStringView();
    list = Nv1BinaryReaderExtensions::ReadInt32ArrayView(r);
    grid = Nv1BinaryReaderExtensions::ReadInt32MatrixView(r);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto rows = nv1::game::Nv1BinaryTable::Read<EveryFieldRow>(nv1::ByteSpan(data, size), "fuzz");
    // Every row holds at least 18 bytes, and all of the body was read.
    if (rows.size() * 18 + 4 > size) __builtin_trap();
  } catch (const nv1::Error&) {
  }
  try {
    auto rows = nv1::game::Nv1BinaryTable::Read<EveryFieldViewRow>(nv1::ByteSpan(data, size), "fuzz");
    // Every row holds at least 9 bytes (an empty text and two counts).
    if (rows.size() * 9 + 4 > size) __builtin_trap();
    for (const auto& row : rows)
      for (const auto& inner : row->grid) (void)inner.size();
  } catch (const nv1::Error&) {
  }
  return 0;
}
