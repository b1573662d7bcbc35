#include "engine/core/ComponentScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace nv1 {
namespace {

struct SchedulerState {
  std::vector<Ref<Component>> startQueue;
  // Holes (null) are left by components that went dormant; they are squeezed out after a pass
  // so that removal never reorders the others.
  std::vector<Component*> updateList;
  size_t holes = 0;
  int iterating = 0;
  std::vector<std::unique_ptr<Object>> graveyard;
};

// Never freed: components destroyed during process exit still reach it.
SchedulerState& State() {
  static SchedulerState* state = new SchedulerState;
  return *state;
}

}  // namespace

void ComponentScheduler::AddToUpdateList(Component& c) {
  if (c.updateSlot_ >= 0) return;
  auto& list = State().updateList;
  c.updateSlot_ = static_cast<int>(list.size());
  list.push_back(&c);
}

void ComponentScheduler::BecameLive(Component& c) {
  if (!c.frameCallbacks_) return;
  if (c.started_) {
    AddToUpdateList(c);
  } else if (!c.queuedForStart_) {
    c.queuedForStart_ = true;
    State().startQueue.emplace_back(&c);
  }
}

void ComponentScheduler::BecameDormant(Component& c) {
  if (c.updateSlot_ < 0) return;
  SchedulerState& s = State();
  s.updateList[static_cast<size_t>(c.updateSlot_)] = nullptr;
  c.updateSlot_ = -1;
  ++s.holes;
}

void ComponentScheduler::Compact() {
  SchedulerState& s = State();
  if (s.holes == 0 || s.iterating > 0) return;
  size_t out = 0;
  for (Component* c : s.updateList) {
    if (!c) continue;
    // The slot moves with the component, so a later BecameDormant clears its own entry.
    c->updateSlot_ = static_cast<int>(out);
    s.updateList[out] = c;
    ++out;
  }
  s.updateList.resize(out);
  s.holes = 0;
}

void ComponentScheduler::RunStart() {
  SchedulerState& s = State();
  while (!s.startQueue.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(s.startQueue);
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      c->queuedForStart_ = false;
      if (!c->live_ || c->started_) continue;
      c->started_ = true;
      Component::Send(*c, ComponentCallback::Start);
      if (ref && c->live_) AddToUpdateList(*c);
    }
  }
  // Slots are reassigned by the compaction, so it runs only outside the passes below.
  Compact();
}

void ComponentScheduler::RunPass(ComponentCallback callback) {
  SchedulerState& s = State();
  ++s.iterating;
  // Components that become live during the pass wait for the next frame.
  size_t n = s.updateList.size();
  for (size_t i = 0; i < n; ++i) {
    if (Component* c = s.updateList[i]) Component::Send(*c, callback);
  }
  --s.iterating;
  Compact();
}

void ComponentScheduler::RunUpdate() { RunPass(ComponentCallback::Update); }
void ComponentScheduler::RunLateUpdate() { RunPass(ComponentCallback::LateUpdate); }

void ComponentScheduler::Bury(std::unique_ptr<Object> object) { State().graveyard.push_back(std::move(object)); }

void ComponentScheduler::FreeDestroyed() {
  // Freeing can run destructors that bury more (a component's members); loop until empty.
  SchedulerState& s = State();
  while (!s.graveyard.empty()) {
    std::vector<std::unique_ptr<Object>> dead;
    dead.swap(s.graveyard);
    dead.clear();
  }
}

size_t ComponentScheduler::UpdatedCount() { return State().updateList.size() - State().holes; }

void ComponentScheduler::ResetForTests() {
  SchedulerState& s = State();
  for (Component* c : s.updateList)
    if (c) c->updateSlot_ = -1;
  s.updateList.clear();
  s.holes = 0;
  s.iterating = 0;
  s.startQueue.clear();
  FreeDestroyed();
}

}  // namespace nv1
