#pragma once
// A list of listeners that an interface element invokes (a button's click). A member function
// of an object is identified by the pair (object, function): adding it twice adds it twice,
// removing it removes every copy, so "remove, then add" binds it exactly once. A plain function
// is identified by the id AddListener returns. Invoke calls the listeners present when it
// starts, in the order they were added; a listener on an engine object that has been destroyed
// is skipped, and one that throws is logged and the others still run.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Object.h"

namespace nv1 {

template <class... Args>
class UIEvent {
 public:
  using ListenerId = int;

  ListenerId AddListener(std::function<void(Args...)> fn) {
    Listener l;
    l.id = nextId_++;
    l.fn = std::move(fn);
    listeners_.push_back(std::move(l));
    return listeners_.back().id;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
  }

  template <class T>
  void AddListener(T* target, void (T::*method)(Args...)) {
    Listener l;
    l.id = nextId_++;
    l.key = KeyOf(target, method);
    l.fn = [target, method](Args... args) { (target->*method)(args...); };
    if constexpr (std::is_base_of_v<Object, T>) l.life = static_cast<const Object*>(target)->LifeCell();
    listeners_.push_back(std::move(l));
  }
  template <class T>
  void RemoveListener(T* target, void (T::*method)(Args...)) {
    const Key key = KeyOf(target, method);
    std::erase_if(listeners_, [&](const Listener& l) { return l.key.target && l.key == key; });
  }

  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) {
      if (l.life && !l.life->target) continue;
      RunGuarded([&] { l.fn(args...); });
    }
  }

 private:
  struct Key {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool operator==(const Key&) const = default;
  };
  struct Listener {
    ListenerId id = 0;
    Key key;
    std::function<void(Args...)> fn;
    std::shared_ptr<detail::LiveCell> life;
  };

  template <class T, class M>
  static Key KeyOf(T* target, M method) {
    static_assert(sizeof(M) <= 2 * sizeof(void*), "member function pointer too large for a listener key");
    Key k;
    k.target = target;
    std::memcpy(k.method.data(), &method, sizeof(M));
    return k;
  }

  std::vector<Listener> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace nv1
