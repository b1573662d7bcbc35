#pragma once
// The process-wide, string-keyed event bus. Every event name has one handler signature
// (QxCallback<> or QxCallback with one to three argument types); a listener or a broadcast of
// another signature is refused with an exception. A broadcast calls every handler at once, on
// the caller's thread, in the order they were added. Entries live until their last handler is
// removed; scene loads do not clear them, so a listener removes itself.
//
// A handler whose target has been destroyed (see QxCallback) is never called again: the bus
// drops it the next time it touches that event, as if it had been removed.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Ref.h"
#include "src/app/QxCallback.h"

namespace nv1::game {

// The bus's scene object, kept across scene loads.
class QxMessengerHelper final : public Component {
  NV1_COMPONENT(QxMessengerHelper)
 protected:
  void Awake() override;
};

class QxMessenger {
 public:
  static constexpr const char* kHelperObjectName = "QxMessengerHelper";

  // A listener added or removed with the wrong signature, or removed from an event without handler.
  class ListenerException : public Error {
   public:
    using Error::Error;
  };
  // A broadcast with the wrong signature.
  class BroadcastException : public Error {
   public:
    using Error::Error;
  };

  // The helper component made on the bus's first use (null once destroyed).
  static QxMessengerHelper* messengerHelper();
  static const std::vector<std::string>& permanentMessages();

  template <typename... Args>
  static void AddListener(const std::string& eventType, const QxCallback<Args...>& handler);
  template <typename... Args>
  static void AddListener(const std::string& eventType, void (*handler)(Args...)) {
    AddListener(eventType, QxCallback<Args...>(handler));
  }
  template <class C, class B, typename... Args>
  static void AddListener(const std::string& eventType, C* owner, void (B::*method)(Args...)) {
    AddListener(eventType, QxCallback<Args...>(owner, method));
  }

  // Removes the last occurrence of the handler's target; a target that is not registered
  // leaves the entry as it was.
  template <typename... Args>
  static void RemoveListener(const std::string& eventType, const QxCallback<Args...>& handler);
  template <typename... Args>
  static void RemoveListener(const std::string& eventType, void (*handler)(Args...)) {
    RemoveListener(eventType, QxCallback<Args...>(handler));
  }
  template <class C, class B, typename... Args>
  static void RemoveListener(const std::string& eventType, C* owner, void (B::*method)(Args...)) {
    RemoveListener(eventType, QxCallback<Args...>(owner, method));
  }

  // Calls the handlers when the event's are QxCallback<>; an event of another signature is
  // ignored without an exception.
  static void Broadcast(const std::string& eventType);
  // The argument types (deduced, or given as Broadcast<T>(...)) must be the handlers' exactly.
  // A handler that raises stops the broadcast there and the exception reaches the caller.
  template <typename... Args>
    requires(sizeof...(Args) >= 1 && sizeof...(Args) <= 3)
  static void Broadcast(const std::string& eventType, Args... args);

  // A name Cleanup keeps (it may be listed more than once).
  static void MarkAsPermanent(const std::string& eventType);
  // Removes every entry whose name is not permanent.
  static void Cleanup();
  // Walk the table and write nothing: kept for the diagnostics a developer may wire up.
  static void PrintEventTable();
  static void LogEventTable(const std::string& startString);

  // An empty bus; the helper object is destroyed and made again on the next use.
  static void ResetForTests();

 private:
  struct HandlerListBase {
    virtual ~HandlerListBase() = default;
    virtual std::type_index Type() const = 0;
    virtual std::string TypeName() const = 0;
    virtual size_t Size() const = 0;
    // Drops handlers whose target is gone.
    virtual void PruneDead() = 0;
  };

  template <typename... Args>
  struct HandlerList final : HandlerListBase {
    std::vector<QxCallback<Args...>> handlers;
    std::type_index Type() const override { return typeid(QxCallback<Args...>); }
    std::string TypeName() const override { return QxCallback<Args...>::TypeName(); }
    size_t Size() const override { return handlers.size(); }
    void PruneDead() override { std::erase_if(handlers, [](const QxCallback<Args...>& h) { return !h.IsLive(); }); }
  };

  // An entry with a null list is an event without handler.
  using EventTable = std::map<std::string, std::unique_ptr<HandlerListBase>>;

  // The table after the bus's static initialisation (the helper object is made on first use).
  static EventTable& Table();
  static EventTable& Storage();
  // Drops dead handlers of the entry; an entry left without handler is removed (end() then).
  static EventTable::iterator Prune(EventTable::iterator entry);

  template <typename... Args>
  static void OnListenerAdding(const std::string& eventType, const QxCallback<Args...>& listener);
  // False when there is no entry, so the removal stops quietly.
  template <typename... Args>
  static bool OnListenerRemoving(const std::string& eventType, const QxCallback<Args...>& listener);
  static void OnListenerRemoved(const std::string& eventType);
  static void OnBroadcasting(const std::string& eventType);
  static BroadcastException CreateBroadcastSignatureException(const std::string& eventType);
};

// --- templates ---------------------------------------------------------------------------

template <typename... Args>
void QxMessenger::OnListenerAdding(const std::string& eventType, const QxCallback<Args...>& listener) {
  EventTable& table = Table();
  auto entry = table.find(eventType);
  if (entry != table.end()) entry = Prune(entry);
  if (entry == table.end()) {
    table.emplace(eventType, nullptr);
    return;
  }
  if (entry->second && entry->second->Type() != std::type_index(typeid(QxCallback<Args...>))) {
    throw ListenerException("Attempting to add listener with inconsistent signature for event type " + eventType +
                            ". Current listeners have type " + entry->second->TypeName() +
                            " and listener being added has type " + QxCallback<Args...>::TypeName());
  }
  (void)listener;
}

template <typename... Args>
void QxMessenger::AddListener(const std::string& eventType, const QxCallback<Args...>& handler) {
  OnListenerAdding(eventType, handler);
  if (!handler) return;  // an empty handler combines to nothing
  std::unique_ptr<HandlerListBase>& list = Table().at(eventType);
  if (!list) list = std::make_unique<HandlerList<Args...>>();
  static_cast<HandlerList<Args...>&>(*list).handlers.push_back(handler);
}

template <typename... Args>
bool QxMessenger::OnListenerRemoving(const std::string& eventType, const QxCallback<Args...>& listener) {
  EventTable& table = Table();
  auto entry = table.find(eventType);
  if (entry != table.end()) entry = Prune(entry);
  if (entry == table.end()) return false;
  if (!entry->second) {
    throw ListenerException("Attempting to remove listener with for event type \"" + eventType +
                            "\" but current listener is null.");
  }
  if (entry->second->Type() != std::type_index(typeid(QxCallback<Args...>))) {
    throw ListenerException("Attempting to remove listener with inconsistent signature for event type " + eventType +
                            ". Current listeners have type " + entry->second->TypeName() +
                            " and listener being removed has type " + QxCallback<Args...>::TypeName());
  }
  (void)listener;
  return true;
}

template <typename... Args>
void QxMessenger::RemoveListener(const std::string& eventType, const QxCallback<Args...>& handler) {
  if (!OnListenerRemoving(eventType, handler)) return;
  auto& handlers = static_cast<HandlerList<Args...>&>(*Table().at(eventType)).handlers;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if (it->SameTarget(handler)) {
      handlers.erase(std::next(it).base());
      break;
    }
  }
  OnListenerRemoved(eventType);
}

template <typename... Args>
  requires(sizeof...(Args) >= 1 && sizeof...(Args) <= 3)
void QxMessenger::Broadcast(const std::string& eventType, Args... args) {
  OnBroadcasting(eventType);
  EventTable& table = Table();
  auto entry = table.find(eventType);
  if (entry == table.end()) return;
  entry = Prune(entry);
  if (entry == table.end()) return;
  if (!entry->second || entry->second->Type() != std::type_index(typeid(QxCallback<Args...>))) {
    throw CreateBroadcastSignatureException(eventType);
  }
  // The handlers as they are now: one added or removed by a handler changes the next broadcast.
  const std::vector<QxCallback<Args...>> handlers = static_cast<HandlerList<Args...>&>(*entry->second).handlers;
  for (const QxCallback<Args...>& handler : handlers) handler(args...);
}

}  // namespace nv1::game
