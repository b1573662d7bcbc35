#include "engine/anim/LatePass.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace nv1 {
namespace {

struct PassState {
  // Holes (null) are left by members that left; the list is emptied once nothing is queued.
  std::vector<LatePass::Member*> queue;
  size_t queued = 0;
  bool running = false;
  std::vector<LatePass::Member*> notStarted;  // reused by each pass
  uint32_t startPhases = 0;
  Engine::HookId startHook = 0;
  Engine::HookId lateHook = 0;
};

// Never freed: members destroyed during process exit still reach it.
PassState& State() {
  static PassState* state = new PassState;
  return *state;
}

}  // namespace

LatePass::Member::~Member() { LatePass::Dequeue(*this); }

void LatePass::NoteLive(Member& member) {
  if (!member.started_) member.liveSinceStartPhase_ = State().startPhases;
}

void LatePass::Queue(Member& member) {
  if (member.slot_ >= 0 || !member.IsLiveForLatePass()) return;
  PassState& s = State();
  if (s.queued == 0 && !s.running) {
    s.queue.clear();
    // Every live member not yet started waits in the queue, so every start phase that matters
    // is counted.
    Engine::ReplaceFramePhaseHook(s.startHook, FramePhase::Start, [] { ++State().startPhases; });
    Engine::ReplaceFramePhaseHook(s.lateHook, FramePhase::LateUpdate, [] { Run(); });
  }
  member.slot_ = static_cast<int>(s.queue.size());
  s.queue.push_back(&member);
  ++s.queued;
}

void LatePass::Dequeue(Member& member) {
  if (member.slot_ < 0) return;
  PassState& s = State();
  s.queue[static_cast<size_t>(member.slot_)] = nullptr;
  member.slot_ = -1;
  --s.queued;
}

void LatePass::Run() {
  PassState& s = State();
  s.running = true;
  const int frame = Time::frameCount();
  for (size_t i = 0; i < s.queue.size(); ++i) {
    Member* member = s.queue[i];
    if (!member) continue;
    s.queue[i] = nullptr;
    member->slot_ = -1;
    --s.queued;
    if (!member->started_) {
      if (member->liveSinceStartPhase_ == s.startPhases) {
        s.notStarted.push_back(member);
        continue;
      }
      member->started_ = true;
    }
    member->RefreshInLatePass(frame);
  }
  s.queue.clear();
  for (Member* member : s.notStarted) Queue(*member);
  s.notStarted.clear();
  s.running = false;
}

size_t LatePass::QueuedCount() { return State().queued; }

}  // namespace nv1
