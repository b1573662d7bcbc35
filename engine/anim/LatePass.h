#pragma once
// A late pass for components that are brought up to date only when something changed: one
// loop, after the components' LateUpdate pass, over the members queued since the last pass (a
// member queues itself, or its children, when an input moved). Members take no per-frame
// callback, so one that nothing changed costs nothing. Like a component's first LateUpdate, a
// member that became live after this frame's start phase waits for the next frame's pass.
// Members queued during the pass (children of one just refreshed) are handled in the same pass.
//
// The pass plugs itself into the engine's start and LateUpdate phases whenever its queue fills
// from empty (so again after an engine reset, which leaves no member live).
#include <cstddef>
#include <cstdint>

namespace nv1 {

class LatePass {
 public:
  class Member {
   public:
    virtual ~Member();

   protected:
    Member() = default;
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;
    // Live: enabled on an object active in a scene. Only live members are queued.
    virtual bool IsLiveForLatePass() const = 0;
    // Brings the member up to date in the pass of that frame.
    virtual void RefreshInLatePass(int frameCount) = 0;

   private:
    friend class LatePass;
    int slot_ = -1;  // place in the queue, -1 when not queued
    bool started_ = false;
    uint32_t liveSinceStartPhase_ = 0;
  };

  // The member became live: it counts as started from the next start phase on.
  static void NoteLive(Member& member);
  // At most once until the pass; nothing when the member is not live.
  static void Queue(Member& member);
  // A member that stops being live or goes away leaves the queue (its destructor does this).
  static void Dequeue(Member& member);
  static void Run();
  // Members waiting for the pass.
  static size_t QueuedCount();
};

}  // namespace nv1
