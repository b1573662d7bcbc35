#pragma once
// Reads a whole table body: an int32 row count (0..1,000,000), then that many rows in the row
// type's field order, and nothing after the last row. Rows are shared objects, as the game
// data repository hands the same row to every caller. They are made kRowsPerBlock at a time
// in one allocation each, with the storage their texts and lists may be read into (see
// Nv1BinaryReader); a row keeps its block alive (a damaged count allocates at most one block
// ahead of what the body backs). A row that hands out its own handle (a battle character) is
// made alone, so that its handle is its own, but its texts and lists still go to its block's
// storage, which every such row's handle keeps alive (a weak handle too, as it keeps the row's
// own allocation).
//
// Errors (InvalidDataError unless noted): a count out of range; a failing row, named by its
// 1-based number and type with the row's own error nested inside (std::nested_exception); bytes
// left after the last row. A body too short for its count raises nv1::EndOfStreamError.
#include <algorithm>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/platform/Bytes.h"
#include "src/data/IQxInfo.h"
#include "src/data/Nv1BinaryReader.h"

namespace nv1::game {

class Nv1BinaryTable {
 public:
  // tableName labels the messages; empty means the row type's short name.
  template <Nv1TableRow T>
  static std::vector<std::shared_ptr<T>> Read(ByteSpan bytes, std::string_view tableName);

  // The unqualified name of a type ("QxHero" for nv1::game::QxHero).
  static std::string ShortTypeName(const std::type_info& type);

  static constexpr size_t kRowsPerBlock = 256;
  // Limits of the first piece of a block's storage (it grows by larger pieces when rows need more).
  static constexpr size_t kMinimumStorageBytes = 1024, kMaximumStorageBytes = 1024 * 1024;

 private:
  // Allocates as std::allocator does and keeps `kept` alive as long as the allocation's
  // handle: std::allocate_shared stores it with the object.
  template <typename U>
  struct KeepingAllocator {
    using value_type = U;
    std::shared_ptr<const void> kept;
    explicit KeepingAllocator(std::shared_ptr<const void> keep) : kept(std::move(keep)) {}
    template <typename V>
    KeepingAllocator(const KeepingAllocator<V>& other) : kept(other.kept) {}
    U* allocate(size_t n) { return std::allocator<U>().allocate(n); }
    void deallocate(U* p, size_t n) { std::allocator<U>().deallocate(p, n); }
    template <typename V>
    bool operator==(const KeepingAllocator<V>& other) const { return kept == other.kept; }
  };

  static int ReadRowCount(Nv1BinaryReader& reader, const std::string& tableName);
  [[noreturn]] static void FailRow(const std::string& tableName, int rowIndex, const std::string& typeName);
  static void CheckFullyRead(const Nv1BinaryReader& reader, const std::string& tableName);
};

template <Nv1TableRow T>
std::vector<std::shared_ptr<T>> Nv1BinaryTable::Read(ByteSpan bytes, std::string_view tableName) {
  const std::string typeName = ShortTypeName(typeid(T));
  const std::string table = tableName.empty() ? typeName : std::string(tableName);
  Nv1BinaryReader reader(bytes);
  const int count = ReadRowCount(reader, table);
  std::vector<std::shared_ptr<T>> rows;
  rows.reserve(static_cast<size_t>(count));
  // A row that hands out its own handle needs a handle of its own: one that aliases a block
  // would leave weak_from_this empty. Its block holds only the storage.
  constexpr bool ownsItsHandle = requires(T& row) { row.weak_from_this(); };
  struct Storage {
    std::pmr::monotonic_buffer_resource storage;
    explicit Storage(size_t storageBytes) : storage(storageBytes) {}
  };
  // Declared storage first: the rows, which may point into it, go before it.
  struct Block : Storage {
    std::vector<T> rows;
    Block(size_t size, size_t storageBytes) : Storage(storageBytes), rows(ownsItsHandle ? 0 : size) {}
  };
  std::shared_ptr<Block> block;
  for (int i = 0; i < count; ++i) {
    const size_t inBlock = size_t(i) % kRowsPerBlock;
    if (inBlock == 0) {
      const size_t size = std::min(kRowsPerBlock, size_t(count - i));
      // What rows keep there is about what they take in the body: one piece of storage is
      // taken, when the first row asks for it, for the block's share of the bytes left.
      const size_t share = reader.Remaining() / size_t(count - i) * size;
      block = std::make_shared<Block>(size, std::clamp(share, kMinimumStorageBytes, kMaximumStorageBytes));
      reader.SetStorage(&block->storage);
    }
    try {
      std::shared_ptr<T> row;
      if constexpr (ownsItsHandle) {
        row = std::allocate_shared<T>(KeepingAllocator<T>(block));
      } else {
        row = std::shared_ptr<T>(block, &block->rows[inBlock]);
      }
      row->InitFromBinaryReader(reader);
      rows.push_back(std::move(row));
    } catch (...) {
      FailRow(table, i, typeName);
    }
  }
  CheckFullyRead(reader, table);
  return rows;
}

}  // namespace nv1::game
