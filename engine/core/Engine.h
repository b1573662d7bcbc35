#pragma once
// The frame loop. One frame, in this order (Engine::RunFrame reads the same way):
//   1. PlatformInput      the clocks advance; the driver's hook polls platform events and input
//   2. EventDispatch      the interface event system delivers pointer events
//   3. Start              Start for components that became live since the last frame
//   4. Update             Update of every live, started component
//   5. TaskContinuations  posts from other threads, then awaiting tasks that are due resume
//   6. Animation          animators advance and write their fields
//   7. LateUpdate         LateUpdate of every live, started component
//   8. UILayout           layout rebuilds
//   9. Render             cameras render by depth
//  10. EndOfFrame         destroyed objects are freed, then a pending scene load completes
// Later modules plug into a phase with AddFramePhaseHook; their hooks run after the engine's
// own work of that phase, in the order they were added. An exception escaping a hook is logged
// and the frame goes on.
#include <functional>

namespace nv1 {

enum class FramePhase {
  PlatformInput,
  EventDispatch,
  Start,
  Update,
  TaskContinuations,
  Animation,
  LateUpdate,
  UILayout,
  Render,
  EndOfFrame,
};

class Engine {
 public:
  using HookId = int;

  static HookId AddFramePhaseHook(FramePhase phase, std::function<void()> hook);
  static void RemoveFramePhaseHook(HookId id);
  // A module's one hook of a phase: adds it in place of the hook `slot` names (if that one is
  // still there), so installing a module twice, or again after a reset, keeps one hook.
  static void ReplaceFramePhaseHook(HookId& slot, FramePhase phase, std::function<void()> hook);

  // Runs one frame; elapsedSeconds is the time since the previous one (the fixed step in
  // headless runs and tests). Calling it during a frame is misuse (InvalidOperationError).
  static void RunFrame(double elapsedSeconds);
  static bool InFrame();

  // End of a run, after the quit notification: parked coroutines are destroyed, then every
  // scene's objects get OnDisable and OnDestroy and are freed.
  static void Shutdown();

  // Every engine facade back to its start state: scenes (objects destroyed with their
  // callbacks), scheduler, time, hooks, tasks, application and screen state.
  static void ResetForTests();

 private:
  static void RunHooks(FramePhase phase);
};

}  // namespace nv1
