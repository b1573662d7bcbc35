#pragma once
// Ref<T>: a weak handle to an engine object that reads as null once the object is destroyed.
// This is the engine's liveness test: game code keeps Refs, never raw pointers, across frames.
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace nv1 {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null Ref converts from nullptr like a pointer
  Ref(T* target) {        // NOLINT: implicit, like a pointer
    if (target) {
      cell_ = static_cast<const Object*>(target)->LifeCell();
      ptr_ = target;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : cell_(other.cell_), ptr_(other.ptr_) {}  // NOLINT

  // The target, or null when none was set or it has been destroyed.
  T* get() const { return cell_ && cell_->target ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // Dereferencing a destroyed target is misuse: it raises rather than touching freed memory.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  void reset() {
    cell_.reset();
    ptr_ = nullptr;
  }

  // A Ref to the same object as another type, null when the object is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  template <class U>
  friend class Ref;

  T* Checked() const {
    T* p = get();
    if (!p) {
      throw InvalidOperationError(ptr_ ? std::string("The object has been destroyed but is still being accessed.")
                                       : std::string("The object reference is not set."));
    }
    return p;
  }

  std::shared_ptr<detail::LiveCell> cell_;
  T* ptr_ = nullptr;
};

}  // namespace nv1
