#pragma once
// A list field of a table row, the list counterpart of Nv1TableText: read from a table it is a
// view into the storage of the row's block; set by hand (a vector, a braced list, push_back) it
// keeps its own values, and a copy of it always has its own (see Nv1TableValue). It reads as a
// std::span<const T>; the values are not changed in place.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

#include "src/data/Nv1BinaryReader.h"
#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/Nv1TableValue.h"

namespace nv1::game {

template <typename T>
class Nv1TableList : public Nv1TableValue<std::span<const T>, std::vector<T>> {
  using Base = Nv1TableValue<std::span<const T>, std::vector<T>>;
  using Base::view_;

 public:
  using value_type = T;
  using const_iterator = typename std::span<const T>::iterator;

  Nv1TableList() = default;
  Nv1TableList(std::initializer_list<T> values) { this->Assign(std::span<const T>(values.begin(), values.size())); }
  Nv1TableList(const std::vector<T>& values) { this->Assign(values); }

  // Up to `capacity` values made in the table's storage: fill(std::span<T>) writes them and
  // returns how many it kept. An empty list takes no storage.
  template <typename Fill>
  static Nv1TableList MakeInStorage(Nv1BinaryReader& reader, size_t capacity, Fill&& fill) {
    static_assert(std::is_trivially_copyable_v<T>, "table storage holds plain values");
    Nv1TableList list;
    if (capacity == 0) return list;
    std::span<T> room = reader.AllocateInStorage<T>(capacity);
    list.SetTableView(room.first(std::min(capacity, size_t(fill(room)))));
    return list;
  }
  // The next int32 array of the row, kept in its table's storage.
  static Nv1TableList Read(Nv1BinaryReader& reader)
    requires std::is_same_v<T, int32_t>
  {
    Nv1TableList list;
    list.SetTableView(Nv1BinaryReaderExtensions::ReadInt32ArrayView(reader));
    return list;
  }

  void push_back(const T& value) {
    this->ChangeOwned([&](std::vector<T>& values) { values.push_back(value); });
  }
  void clear() { this->Assign({}); }

  std::span<const T> span() const { return view_; }
  operator std::span<const T>() const { return view_; }
  std::vector<T> ToVector() const { return std::vector<T>(view_.begin(), view_.end()); }
  const_iterator begin() const { return view_.begin(); }
  const_iterator end() const { return view_.end(); }
  const T* data() const { return view_.data(); }
  size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  const T& operator[](size_t index) const { return view_[index]; }
  const T& front() const { return view_.front(); }
  const T& back() const { return view_.back(); }

  friend bool operator==(const Nv1TableList& a, const Nv1TableList& b) { return std::ranges::equal(a.view_, b.view_); }
  friend bool operator==(const Nv1TableList& a, const std::vector<T>& b) { return std::ranges::equal(a.view_, b); }
};

}  // namespace nv1::game
