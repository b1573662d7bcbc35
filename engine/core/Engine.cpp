/*
 * Drives the program one frame at a time: RunFrame calls the schedulers in a fixed order and, in
 * each phase, RunHooks for the callbacks registered to it. Hooks live in one process-wide vector,
 * where a removal sets a flag and the end of a frame drops the entry. That split keeps indexes
 * valid while a hook adds or removes others. Shutdown resets tasks, scenes and components, and
 * ResetForTests adds the hooks and the remaining facades.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/CallbackGuard.h"
#include "engine/core/ComponentScheduler.h"
#include "engine/core/Errors.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"

namespace nv1 {
namespace {

struct Hook {
  Engine::HookId id;
  FramePhase phase;
  std::function<void()> callback;
  bool removed = false;
};

struct EngineState {
  std::vector<Hook> hooks;
  Engine::HookId nextHookId = 0;
  bool inFrame = false;
};

EngineState& State() {
  // Allocated once and not deleted, so hooks can still be added or removed while static objects
  // are being destroyed at exit.
  static EngineState* state = new EngineState;
  return *state;
}

}  // namespace

Engine::HookId Engine::AddFramePhaseHook(FramePhase phase, std::function<void()> hook) {
  EngineState& s = State();
  // The counter is raised before use, so the first id is 1 and 0 stays free to mean an empty slot
  // in ReplaceFramePhaseHook.
  s.hooks.push_back({++s.nextHookId, phase, std::move(hook)});
  return s.nextHookId;
}

void Engine::RemoveFramePhaseHook(HookId id) {
  // Marked here and dropped after the pass, so removal from inside a hook is safe.
  for (Hook& h : State().hooks)
    if (h.id == id) h.removed = true;
}

// With slot at 3 and four ids given out, hook 3 is flagged, the new one is appended as 5 and slot
// becomes 5. The replacement therefore runs after the phase's other hooks, not in the old place.
void Engine::ReplaceFramePhaseHook(HookId& slot, FramePhase phase, std::function<void()> hook) {
  if (slot != 0) RemoveFramePhaseHook(slot);
  slot = AddFramePhaseHook(phase, std::move(hook));
}

void Engine::RunHooks(FramePhase phase) {
  EngineState& s = State();
  size_t n = s.hooks.size();  // hooks added during the pass run from the next frame
  for (size_t i = 0; i < n; ++i) {
    if (s.hooks[i].removed || s.hooks[i].phase != phase) continue;
    std::function<void()> callback = s.hooks[i].callback;  // the vector may grow meanwhile
    RunGuarded(callback);
  }
}

void Engine::RunFrame(double elapsedSeconds) {
  EngineState& s = State();
  // A frame run from inside a frame would run every phase inside one of them.
  if (s.inFrame) throw InvalidOperationError("Engine::RunFrame was called during a frame.");
  s.inFrame = true;

  Time::BeginFrame(elapsedSeconds);
  RunHooks(FramePhase::PlatformInput);

  RunHooks(FramePhase::EventDispatch);

  ComponentScheduler::RunStart();
  RunHooks(FramePhase::Start);

  ComponentScheduler::RunUpdate();
  RunHooks(FramePhase::Update);

  TaskScheduler::RunContinuations();
  RunHooks(FramePhase::TaskContinuations);

  RunHooks(FramePhase::Animation);

  ComponentScheduler::RunLateUpdate();
  RunHooks(FramePhase::LateUpdate);

  RunHooks(FramePhase::UILayout);

  RunHooks(FramePhase::Render);

  ComponentScheduler::FreeDestroyed();
  SceneManager::CompletePendingLoads();
  RunHooks(FramePhase::EndOfFrame);

  // Done after the last RunHooks call, since erasing earlier would shift entries under a running
  // index loop.
  s.hooks.erase(std::remove_if(s.hooks.begin(), s.hooks.end(), [](const Hook& h) { return h.removed; }),
                s.hooks.end());
  s.inFrame = false;
}

bool Engine::InFrame() { return State().inFrame; }

void Engine::Shutdown() {
  TaskScheduler::ResetForTests();
  SceneManager::ResetForTests();
  ComponentScheduler::ResetForTests();
}

void Engine::ResetForTests() {
  EngineState& s = State();
  // nextHookId keeps counting across the reset, so an id a module still holds from before matches
  // no hook added later.
  s.hooks.clear();
  s.inFrame = false;
  Shutdown();
  Time::ResetForTests();
  Application::ResetForTests();
  StoredSettings::ResetForTests();
  Screen::ResetForTests();
  SystemInfo::ResetForTests();
}

}  // namespace nv1
