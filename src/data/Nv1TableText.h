#pragma once
// A text field of a table row. Read from a table it is a view into the storage of the row's
// block (see Nv1BinaryReader): no allocation of its own, alive as long as the row. Set by hand
// (a literal, a std::string) it keeps its own copy, and a copy of it always has its own (see
// Nv1TableValue).
//
// It reads as a std::string_view and converts to std::string (a copy) where one is wanted.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "src/data/Nv1BinaryReader.h"
#include "src/data/Nv1TableValue.h"

namespace nv1::game {

class Nv1TableText : public Nv1TableValue<std::string_view, std::string> {
 public:
  Nv1TableText() = default;
  Nv1TableText(const char* text) { Assign(text); }
  Nv1TableText(std::string_view text) { Assign(text); }
  Nv1TableText& operator=(const char* text) {
    Assign(text);
    return *this;
  }
  Nv1TableText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  void clear() { Assign({}); }

  // The next string of the row, kept in its table's storage.
  static Nv1TableText Read(Nv1BinaryReader& reader) {
    Nv1TableText text;
    text.SetTableView(reader.ReadStringView());
    return text;
  }

  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }
  operator std::string() const { return std::string(view_); }
  const char* data() const { return view_.data(); }
  size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }

  friend bool operator==(const Nv1TableText& a, const Nv1TableText& b) { return a.view_ == b.view_; }
  friend bool operator==(const Nv1TableText& a, std::string_view b) { return a.view_ == b; }
  friend bool operator==(const Nv1TableText& a, const char* b) { return a.view_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const Nv1TableText& text) { return out << text.view_; }
  friend std::string operator+(std::string a, const Nv1TableText& b) { return a.append(b.view_); }
  friend std::string operator+(const Nv1TableText& a, std::string_view b) { return std::string(a.view_).append(b); }
};

}  // namespace nv1::game
