#pragma once
// The handler types of the event bus: QxCallback<> takes no argument, QxCallback<T>,
// QxCallback<T, U> and QxCallback<T, U, V> take one to three typed arguments.
//
// A handler knows its target so that the bus can remove it again and never call it once the
// target is gone:
//   - a free function: identified by the function;
//   - a member of a component: identified by (component, member); not called after the
//     component is destroyed;
//   - a member of an object held by shared_ptr: held weakly, identified by (object, member);
//   - any callable through Bind: identified by a token made there, so keep the QxCallback (or
//     a copy) to remove it; Bind(owner, f) also stops calling f once the owner is destroyed.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/app/QxCallback_TypeName.h"

namespace nv1::game {

template <typename... Args>
class QxCallback {
  static_assert(sizeof...(Args) <= 3, "QxCallback takes at most three arguments");

 public:
  // No target: adding it changes nothing, as with a null delegate.
  QxCallback() = default;

  QxCallback(void (*function)(Args...)) {  // NOLINT: converts like a function pointer
    if (!function) return;
    invoke_ = function;
    key_.function = reinterpret_cast<void (*)()>(function);
  }

  // The member may be declared in a base class of the component.
  template <class C, class B>
    requires std::is_base_of_v<Component, C> && std::is_base_of_v<B, C>
  QxCallback(C* owner, void (B::*method)(Args...)) {
    if (!owner || !method) return;
    Ref<C> ref(owner);
    invoke_ = [ref, method](Args... args) {
      if (C* target = ref.get()) (target->*method)(args...);
    };
    alive_ = [ref] { return static_cast<bool>(ref); };
    // The most derived object's address, so a handler added through one base and removed
    // through another still matches.
    SetMemberKey(dynamic_cast<const void*>(owner), method);
  }

  template <class C>
  QxCallback(const std::shared_ptr<C>& owner, void (C::*method)(Args...)) {
    if (!owner || !method) return;
    std::weak_ptr<C> weak = owner;
    invoke_ = [weak, method](Args... args) {
      if (std::shared_ptr<C> target = weak.lock()) ((*target).*method)(args...);
    };
    alive_ = [weak] { return !weak.expired(); };
    SetMemberKey(static_cast<const void*>(owner.get()), method);
  }

  // Any callable; the result is its own identity (copies share it).
  template <class F>
  static QxCallback Bind(F&& function) {
    QxCallback callback;
    callback.invoke_ = std::function<void(Args...)>(std::forward<F>(function));
    callback.key_.token = NextToken();
    return callback;
  }

  // A callable that belongs to a component: never called once the component is destroyed.
  template <class F>
  static QxCallback Bind(const Component* owner, F&& function) {
    QxCallback callback = Bind(std::forward<F>(function));
    if (owner) {
      Ref<const Component> ref(owner);
      callback.alive_ = [ref] { return static_cast<bool>(ref); };
    }
    return callback;
  }

  // A target is set.
  explicit operator bool() const { return static_cast<bool>(invoke_); }
  // The target still exists (false for an empty callback).
  bool IsLive() const { return invoke_ && (!alive_ || alive_()); }

  // Calls the target; nothing when there is none or it is gone.
  void operator()(Args... args) const {
    if (IsLive()) invoke_(args...);
  }

  // Same target: the bus removes a handler by this test.
  bool SameTarget(const QxCallback& other) const {
    const bool sameMethodType = key_.methodType == other.key_.methodType ||
                                (key_.methodType && other.key_.methodType && *key_.methodType == *other.key_.methodType);
    return key_.function == other.key_.function && key_.object == other.key_.object &&
           key_.token == other.key_.token && sameMethodType &&
           std::memcmp(key_.method, other.key_.method, sizeof key_.method) == 0;
  }

  // "QxCallback" or "QxCallback<long, std::string>": what the bus's messages call this type.
  static std::string TypeName() {
    if constexpr (sizeof...(Args) == 0) {
      return "QxCallback";
    } else {
      std::string name = "QxCallback<";
      bool first = true;
      ((name += (first ? "" : ", ") + detail::FullTypeName(typeid(Args)), first = false), ...);
      return name + ">";
    }
  }

 private:
  struct Key {
    void (*function)() = nullptr;
    const void* object = nullptr;
    const std::type_info* methodType = nullptr;
    // A member pointer's bytes; two pointers of one member type are equal exactly when these are.
    unsigned char method[2 * sizeof(void*)] = {};
    unsigned long long token = 0;
  };

  template <class M>
  void SetMemberKey(const void* owner, M method) {
    static_assert(sizeof(M) <= sizeof(Key::method), "member pointer larger than expected");
    key_.object = owner;
    key_.methodType = &typeid(M);
    std::memcpy(key_.method, &method, sizeof(M));
  }

  static unsigned long long NextToken() {
    static unsigned long long next = 0;
    return ++next;
  }

  std::function<void(Args...)> invoke_;
  std::function<bool()> alive_;  // empty: the target lives as long as the process
  Key key_;
};

}  // namespace nv1::game
