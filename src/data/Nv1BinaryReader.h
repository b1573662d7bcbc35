#pragma once
// The reader a game-data row receives: the primitives of a table body, little-endian, read
// in file order from the row's first field. It never reads past the body: a read that needs
// more bytes than remain raises nv1::EndOfStreamError.
//   int32   4 bytes, two's complement      float32  4 bytes, IEEE 754 single
//   bool    1 byte, 0 false, else true     string   7-bit length prefix + UTF-8 (U+FFFD for bad bytes)
// Arrays and matrices are read with Nv1BinaryReaderExtensions.
//
// Table storage: a row read by its table (Nv1BinaryTable) may keep its texts and lists as views
// into storage its table block owns, read with ReadStringView and the extensions' ...View
// reads, instead of one heap allocation each. The views live as long as any handle to a row of
// that block; a row copied out of the table must copy them into owning fields first (the
// Nv1TableText and Nv1TableList fields do so when copied).
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/platform/ByteReader.h"

namespace nv1::game {

class Nv1BinaryReader {
 public:
  // `storage` is where the views of the rows read from here are kept; without one, view reads
  // are an InvalidOperationError.
  explicit Nv1BinaryReader(ByteSpan bytes, std::pmr::memory_resource* storage = nullptr)
      : reader_(bytes), storage_(storage) {}

  int32_t ReadInt32() { return reader_.ReadInt32LittleEndian(); }
  float ReadSingle() { return reader_.ReadFloatLittleEndian(); }
  bool ReadBoolean() { return reader_.ReadBoolean(); }
  std::string ReadString() { return reader_.ReadLengthPrefixedString(); }
  // The same string kept in the table's storage (an empty one takes none).
  std::string_view ReadStringView();

  // The next `count` raw bytes, a view into the body (which does not outlive the read).
  ByteSpan ReadBytes(size_t count) { return reader_.ReadBytes(count); }
  // Room for `count` values in the table's storage, default-initialised.
  template <typename T>
  std::span<T> AllocateInStorage(size_t count) {
    static_assert(std::is_trivially_destructible_v<T>, "the storage never runs destructors");
    if (count == 0) return {};
    T* values = static_cast<T*>(Storage().allocate(count * sizeof(T), alignof(T)));
    std::uninitialized_default_construct_n(values, count);
    return std::span<T>(values, count);
  }
  bool hasStorage() const { return storage_ != nullptr; }
  // The table reader moves it on to each new block.
  void SetStorage(std::pmr::memory_resource* storage) { storage_ = storage; }

  size_t Position() const { return reader_.Position(); }
  size_t Length() const { return reader_.Length(); }
  size_t Remaining() const { return reader_.Remaining(); }

 private:
  std::pmr::memory_resource& Storage();

  ByteReader reader_;
  std::pmr::memory_resource* storage_ = nullptr;
};

}  // namespace nv1::game
