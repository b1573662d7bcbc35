#pragma once
// A dictionary that enumerates its entries in the order their keys were first added. Setting
// a key that exists replaces its value in place, so a table that lists an id twice keeps the
// id where it first appeared, with the later row's value.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nv1::game {

template <typename K, typename V>
class OrderedDictionary {
 public:
  using Entry = std::pair<K, V>;

  void Set(const K& key, V value) {
    auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted) {
      entries_.emplace_back(key, std::move(value));
    } else {
      entries_[it->second].second = std::move(value);
    }
  }

  // The value of the key, or null when there is none.
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool ContainsKey(const K& key) const { return index_.contains(key); }

  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  void Clear() {
    entries_.clear();
    index_.clear();
  }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<K, size_t> index_;
};

}  // namespace nv1::game
