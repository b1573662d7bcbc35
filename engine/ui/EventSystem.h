#pragma once
// Turns the pointers of each frame into interface events, in the frame's event-dispatch phase.
// The current event system (the first one enabled) does the work; without one, interface
// elements get no events and nothing counts as under a pointer.
//
// One gesture at a time: the first pointer pressed owns it until it is released, and presses
// of other pointers meanwhile are ignored (they get no events at all). For the owner:
//   press    enter (for touches) and pointer down, sent up from the object under the pointer
//            to the first handler; the press object is that handler, else the first click
//            handler above the hit; the drag object is the first drag handler above the hit,
//            which gets InitializePotentialDrag
//   move     once the pointer is pixelDragThreshold pixels or more from where it was pressed,
//            begin drag goes to the drag object; from then on every move sends it drag; a
//            press object other than the drag object gets pointer up then, and no click
//            follows a drag in any case
//   release  pointer up to the press object; click when the press object is the click
//            handler above what is under the pointer now; after a drag, drop to the first drop
//            handler above what is under the pointer, then end drag to the drag object
// A press or drag object whose handlers are disabled or destroyed during the gesture drops
// out of it for good. The mouse (pointer id -1) hovers: it gets enter and exit whenever it
// moves between objects; a touch only while it is down. A pointer missing from a frame has
// gone: its gesture is cancelled (up and end drag, no click, no drop) and it exits everything.
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace nv1 {

// One pointer's state in a frame, as the input layer reports it.
struct PointerSample {
  int pointerId = -1;
  Vector2 position;        // screen pixels, origin bottom-left
  bool pressed = false;    // went down this frame
  bool released = false;   // came up this frame
  bool held = false;       // is down now
  bool operator==(const PointerSample&) const = default;
};

class EventSystem final : public Component {
  NV1_COMPONENT(EventSystem)

 public:
  static constexpr int kMousePointerId = -1;
  static constexpr int kDefaultDragThreshold = 10;

  using PointerSource = std::function<std::vector<PointerSample>()>;

  EventSystem() { SkipFrameCallbacks(); }

  static EventSystem* current();

  void Reflect(Reflector& r) override;
  int pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  // Whether the pointer (the mouse by default, or a finger id) was over an interface element
  // when its events were last processed; a touch that went up this frame still answers.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
  // The data of a pointer seen this frame (or the mouse's last), or null.
  const PointerEventData* GetPointerData(int pointerId) const;

  static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);

  // Where the pointers come from each frame; by default the engine's input: the touches when
  // fingers are down (a cancelled touch vanishes, which cancels its gesture), else the mouse.
  static void SetPointerSource(PointerSource source);
  static std::vector<PointerSample> PointersFromInput();
  // One frame of pointers.
  void Process(const std::vector<PointerSample>& pointers);
  // The frame's dispatch: the current event system processes the source's pointers.
  static void ProcessCurrent();
  static void ResetForTests();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Press(PointerEventData& data);
  void Release(PointerEventData& data, bool delivered);
  void Drag(PointerEventData& data);
  void DropStaleGestureObjects(PointerEventData& data);
  static void EnterAndExit(PointerEventData& data, SceneObject* target);
  void EndGesture(PointerEventData& data);

  int dragThreshold_ = kDefaultDragThreshold;
  std::map<int, PointerEventData> pointers_;
  std::set<int> ignoredPresses_;
  int gesturePointer_ = 0;
  bool hasGesture_ = false;
};

}  // namespace nv1
