/*
 * Turns queued mouse and touch events into input state that stays fixed for a frame. The Queue
 * functions only record; BeginFrame, hooked to the platform input phase, clears the last frame's
 * edges and applies the events in order. A pointer that has gone down or up in this frame has its
 * later events deferred, so that short taps are not lost. The mouse and one chosen finger both
 * feed the primary pointer, while every finger also has its own entry in the touch list.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"

namespace nv1 {
namespace {

constexpr int kMouse = -1;  // the mouse's pointer id beside the finger ids

struct Event {
  PointerEventKind kind;
  int pointer;  // kMouse or a finger id
  Vector2 position;
  bool cancel = false;
};

struct InputState {
  std::vector<Event> queue;
  // Events held over to the next frame, where they are applied ahead of newly queued ones.
  std::vector<Event> deferred;
  // The primary pointer.
  bool down = false, held = false, up = false;
  Vector2 position;
  // The finger that drives the primary pointer, if any.
  std::optional<int> primaryFinger;
  std::vector<Touch> touches;
};

InputState& State() {
  static InputState state;
  return state;
}

// Skips touches that have ended, which stay listed until the next frame, so a finger id used again
// is not matched to its old entry.
Touch* FindTouch(InputState& s, int finger) {
  for (Touch& t : s.touches)
    if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

// Applies one event unless its pointer already changed state this frame; returns false to
// defer it.
bool Apply(InputState& s, const Event& e, std::set<int>& changed) {
  // A press and release queued together are spread over two frames: the press applies now and the
  // release waits, so callers see down in one frame and up in the next.
  if (changed.count(e.pointer)) {
    // A move after this frame's change waits too, so the order of a pointer's events holds.
    return false;
  }
  bool drivesPrimary = e.pointer == kMouse || (s.primaryFinger && *s.primaryFinger == e.pointer);
  if (e.pointer != kMouse) {
    Touch* t = FindTouch(s, e.pointer);
    switch (e.kind) {
      case PointerEventKind::Down:
        if (t) return true;  // a repeated press of a finger that is down
        s.touches.push_back({e.pointer, e.position, {}, TouchPhase::Began});
        changed.insert(e.pointer);
        // A finger takes over the primary pointer only when nothing holds it; further fingers are
        // tracked as touches alone.
        if (!s.held && !s.primaryFinger) {
          s.primaryFinger = e.pointer;
          drivesPrimary = true;
        }
        break;
      case PointerEventKind::Move:
        if (!t) return true;
        // Adds up over the frame: moves from x 10 to 14 and then to 17 leave a delta of 7.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        break;
      case PointerEventKind::Up:
        if (!t) return true;
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = e.cancel ? TouchPhase::Canceled : TouchPhase::Ended;
        changed.insert(e.pointer);
        break;
    }
    if (!drivesPrimary) return true;
  }
  switch (e.kind) {
    case PointerEventKind::Down:
      if (s.held) return true;
      s.held = true;
      s.down = true;
      s.position = e.position;
      // Marks the mouse id even when a finger caused the change, so mouse events later in this
      // frame wait as well.
      changed.insert(kMouse);
      break;
    case PointerEventKind::Move:
      s.position = e.position;
      break;
    case PointerEventKind::Up:
      if (!s.held) return true;
      s.held = false;
      s.up = true;
      s.position = e.position;
      // Frees the primary role, so the next finger to go down can claim it.
      if (e.pointer != kMouse) s.primaryFinger.reset();
      changed.insert(kMouse);
      break;
  }
  return true;
}

}  // namespace

bool Input::GetPointerDown() { return State().down; }
bool Input::GetPointer() { return State().held; }
bool Input::GetPointerUp() { return State().up; }
Vector2 Input::pointerPosition() { return State().position; }
int Input::touchCount() { return static_cast<int>(State().touches.size()); }
const std::vector<Touch>& Input::touches() { return State().touches; }

Touch Input::GetTouch(int index) {
  const auto& t = State().touches;
  if (index < 0 || index >= static_cast<int>(t.size()))
    throw ArgumentOutOfRangeError("Touch index " + std::to_string(index) + " is out of range.");
  return t[static_cast<size_t>(index)];
}

void Input::QueueMouse(PointerEventKind kind, Vector2 position) { State().queue.push_back({kind, kMouse, position}); }

void Input::QueueTouch(PointerEventKind kind, int fingerId, Vector2 position) {
  State().queue.push_back({kind, fingerId, position});
}

// Queues the releases rather than applying them, so they take effect in the next BeginFrame. A
// touch that has ended by then is ignored by Apply.
void Input::QueueCancelAll() {
  InputState& s = State();
  for (const Touch& t : s.touches) s.queue.push_back({PointerEventKind::Up, t.fingerId, t.position, true});
  // Needed only when the mouse holds the primary pointer; if a finger does, cancelling that finger
  // releases it.
  if (s.held && !s.primaryFinger) s.queue.push_back({PointerEventKind::Up, kMouse, s.position, true});
}

// Must run once per frame before input is read, since the down and up flags last from one call to
// the next.
void Input::BeginFrame() {
  InputState& s = State();
  // Last frame's edges end; lifted fingers leave the list.
  s.down = false;
  s.up = false;
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  s.touches.end());
  // Survivors start out stationary with no movement, and this frame's events then change that.
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Older deferred events go first, which keeps each pointer's events in the order they were
  // queued.
  std::vector<Event> pending = std::move(s.deferred);
  s.deferred.clear();
  pending.insert(pending.end(), s.queue.begin(), s.queue.end());
  s.queue.clear();
  std::set<int> changed;
  for (const Event& e : pending) {
    if (!Apply(s, e, changed)) {
      s.deferred.push_back(e);
      changed.insert(e.pointer);
    }
  }
}

void Input::InstallFrameHook() { Engine::AddFramePhaseHook(FramePhase::PlatformInput, [] { BeginFrame(); }); }

void Input::ResetForTests() { State() = InputState{}; }

}  // namespace nv1
