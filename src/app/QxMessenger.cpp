/*
 * Holds the event bus's table, its set-up on first use and the broadcast without arguments.
 * Callers reach the table through Table(), which creates the helper object when the bus is not
 * initialised, while Storage() gives the bare table without that step. The permanent names and the
 * helper reference sit beside it in one state object, and ResetForTests returns both to the
 * uninitialised state.
 */
#include "src/app/QxMessenger.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace nv1::game {
namespace {

struct BusState {
  bool initialised = false;
  Ref<QxMessengerHelper> messengerHelper;
  std::vector<std::string> permanentMessages;
};

BusState& State() {
  // Built at the first call, so the bus can be used before main without depending on the order of
  // static initialisation.
  static BusState state;
  return state;
}

}  // namespace

void QxMessengerHelper::Awake() { Object::DontDestroyOnLoad(sceneObject()); }

QxMessenger::EventTable& QxMessenger::Storage() {
  static EventTable table;
  return table;
}

QxMessenger::EventTable& QxMessenger::Table() {
  EventTable& table = Storage();
  BusState& state = State();
  if (!state.initialised) {
    // Set before the helper is made, so a call back into the bus during its creation does not make
    // a second one.
    state.initialised = true;
    SceneObject* helperObject = SceneObject::Create(kHelperObjectName);
    state.messengerHelper = helperObject->AddComponent<QxMessengerHelper>();
    table.clear();
    state.permanentMessages.clear();
  }
  return table;
}

QxMessenger::EventTable::iterator QxMessenger::Prune(EventTable::iterator entry) {
  if (!entry->second) return entry;
  entry->second->PruneDead();
  if (entry->second->Size() == 0) return Table().erase(entry);
  return entry;
}

QxMessengerHelper* QxMessenger::messengerHelper() {
  Table();
  return State().messengerHelper.get();
}

const std::vector<std::string>& QxMessenger::permanentMessages() {
  Table();
  return State().permanentMessages;
}

void QxMessenger::Broadcast(const std::string& eventType) {
  OnBroadcasting(eventType);
  EventTable& table = Table();
  auto entry = table.find(eventType);
  if (entry == table.end()) return;
  entry = Prune(entry);
  // A different signature ends the call quietly here, whereas the broadcast with arguments throws.
  if (entry == table.end() || !entry->second || entry->second->Type() != std::type_index(typeid(QxCallback<>))) return;
  // A copy, because a handler may add or remove listeners and so change the list while the loop
  // runs.
  const std::vector<QxCallback<>> handlers = static_cast<HandlerList<>&>(*entry->second).handlers;
  for (const QxCallback<>& handler : handlers) handler();
}

void QxMessenger::MarkAsPermanent(const std::string& eventType) {
  // Must come before the push: the first-use set-up clears the permanent names and would lose this
  // one.
  Table();
  State().permanentMessages.push_back(eventType);
}

void QxMessenger::Cleanup() {
  EventTable& table = Table();
  const std::vector<std::string>& keep = State().permanentMessages;
  std::erase_if(table, [&keep](const auto& entry) {
    return std::find(keep.begin(), keep.end(), entry.first) == keep.end();
  });
}

void QxMessenger::PrintEventTable() {
  for (const auto& entry : Table()) (void)entry;
}

void QxMessenger::LogEventTable(const std::string& startString) {
  (void)startString;
  for (const auto& entry : Table()) (void)entry;
}

void QxMessenger::ResetForTests() {
  BusState& state = State();
  if (QxMessengerHelper* helper = state.messengerHelper.get()) Object::Destroy(helper->sceneObject());
  state.messengerHelper.reset();
  state.permanentMessages.clear();
  state.initialised = false;
  // Uses Storage() because Table() would see the cleared flag and create a new helper at once.
  Storage().clear();
}

void QxMessenger::OnListenerRemoved(const std::string& eventType) {
  EventTable& table = Table();
  auto entry = table.find(eventType);
  // Dropping the emptied entry frees the name for a listener of another signature.
  if (entry != table.end() && entry->second && entry->second->Size() == 0) table.erase(entry);
}

void QxMessenger::OnBroadcasting(const std::string& eventType) { (void)eventType; }

QxMessenger::BroadcastException QxMessenger::CreateBroadcastSignatureException(const std::string& eventType) {
  return BroadcastException("Broadcasting message \"" + eventType +
                            "\" but listeners have a different signature than the broadcaster.");
}

}  // namespace nv1::game
