#pragma once
// What a text or list field of a table row holds (Nv1TableText, Nv1TableList): a view, either
// into the storage of the row's table block (made only by the table reader) or into values of
// its own. Copying gives values of their own, so nothing copied out of a row points into a
// table that may be gone; a move hands over what it has (the reader moves its views into the
// rows).
#include <utility>

namespace nv1::game {

template <typename View, typename Owned>
class Nv1TableValue {
 public:
  Nv1TableValue() = default;
  Nv1TableValue(const Nv1TableValue& other) : owned_(other.view_.begin(), other.view_.end()) { view_ = View(owned_); }
  Nv1TableValue(Nv1TableValue&& other) { Take(std::move(other)); }
  Nv1TableValue& operator=(const Nv1TableValue& other) {
    // Another value's bytes never lie in this one's: they are copied straight in.
    if (this != &other) {
      owned_.assign(other.view_.begin(), other.view_.end());
      view_ = View(owned_);
    }
    return *this;
  }
  Nv1TableValue& operator=(Nv1TableValue&& other) {
    if (this != &other) Take(std::move(other));
    return *this;
  }

  // Whether it is a view into table storage rather than values of its own.
  bool IsTableView() const { return !view_.empty() && view_.data() != owned_.data(); }

 protected:
  ~Nv1TableValue() = default;

  // Values of its own, equal to `values` (which may lie in them).
  void Assign(View values) {
    Owned copy(values.begin(), values.end());
    owned_ = std::move(copy);
    view_ = View(owned_);
  }
  // A view into table storage.
  void SetTableView(View kept) {
    owned_ = Owned();
    view_ = kept;
  }
  // Values of its own, made by `change` on them (a table view is copied first).
  template <typename Change>
  void ChangeOwned(Change&& change) {
    if (IsTableView()) Assign(view_);
    change(owned_);
    view_ = View(owned_);
  }

  View view_{};

 private:
  void Take(Nv1TableValue&& other) {
    if (other.IsTableView()) {
      SetTableView(other.view_);
    } else {
      owned_ = std::move(other.owned_);
      view_ = View(owned_);
    }
    other.SetTableView(View());
  }

  Owned owned_;
};

}  // namespace nv1::game
