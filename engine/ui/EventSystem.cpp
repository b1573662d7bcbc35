/*
 * Turns pointer samples into enter, exit, press, drag, drop and click events on scene objects.
 * ProcessCurrent passes the samples to the current event system's Process, which keeps data for
 * each pointer, raycasts its position and calls Press, Drag or Release. A single pointer owns the
 * gesture at a time, and others pressed meanwhile are ignored until they lift. Handlers may
 * destroy or disable objects in the middle of a gesture, so the gesture's targets are held as
 * references and checked again between events.
 */
#include "engine/assets/Reflector.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/ui/CanvasRaycaster.h"
#include "engine/ui/ExecuteEvents.h"

namespace nv1 {
namespace {

struct Globals {
  std::vector<Ref<EventSystem>> enabled;
  EventSystem::PointerSource source;
};

Globals& G() {
  static Globals g;
  return g;
}

// Any one of the three interfaces keeps the press alive, since Press may have chosen the object
// for its click handler alone.
bool PressHandlerAlive(const SceneObject* o) {
  return ExecuteEvents::CanHandle<IPointerDownHandler>(o) || ExecuteEvents::CanHandle<IPointerUpHandler>(o) ||
         ExecuteEvents::CanHandle<IPointerClickHandler>(o);
}

bool DragHandlerAlive(const SceneObject* o) {
  return ExecuteEvents::CanHandle<IDragHandler>(o) || ExecuteEvents::CanHandle<IBeginDragHandler>(o) ||
         ExecuteEvents::CanHandle<IEndDragHandler>(o);
}

bool Contains(const std::vector<Ref<SceneObject>>& list, const SceneObject* o) {
  return std::any_of(list.begin(), list.end(), [o](const Ref<SceneObject>& r) { return r.get() == o; });
}

// Finds the deepest object at or above both: the outer loop climbs from a, so its first match is
// the nearest. The result is null when either is null or they share no ancestor.
SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
  for (SceneObject* x = a; x; x = x->parent()) {
    for (SceneObject* y = b; y; y = y->parent()) {
      if (x == y) return x;
    }
  }
  return nullptr;
}

}  // namespace

// The event system enabled earliest wins; a later one takes over only once that one is disabled or
// gone.
EventSystem* EventSystem::current() {
  for (const Ref<EventSystem>& r : G().enabled)
    if (r) return r.get();
  return nullptr;
}

void EventSystem::OnEnable() { G().enabled.emplace_back(this); }

void EventSystem::OnDisable() {
  auto& list = G().enabled;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; }),
             list.end());
}

void EventSystem::SetPointerSource(PointerSource source) { G().source = std::move(source); }

std::vector<PointerSample> EventSystem::PointersFromInput() {
  std::vector<PointerSample> out;
  for (const Touch& t : Input::touches()) {
    // Leaving a cancelled touch out makes its pointer look vanished to Process, which then ends
    // the gesture without a click.
    if (t.phase == TouchPhase::Canceled) continue;
    const bool ended = t.phase == TouchPhase::Ended;
    // A touch that has just ended is still reported, released and no longer held, so that Process
    // sees the release.
    out.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began, ended, !ended});
  }
  // The mouse pointer is reported only when there are no touches, pressed or not, which lets it
  // hover.
  if (out.empty()) {
    out.push_back({kMousePointerId, Input::pointerPosition(), Input::GetPointerDown(), Input::GetPointerUp(),
                   Input::GetPointer()});
  }
  return out;
}

void EventSystem::ProcessCurrent() {
  EventSystem* es = current();
  if (!es) return;
  // A pointer source that has been set replaces the real input entirely.
  es->Process(G().source ? G().source() : PointersFromInput());
}

void EventSystem::ResetForTests() { G() = Globals{}; }

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
  CanvasRaycaster::RaycastAll(screenPoint, results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* data = GetPointerData(pointerId);
  return data && data->pointerCurrentRaycast.gameObject;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::EnterAndExit(PointerEventData& data, SceneObject* target) {
  if (!target || !data.pointerEnter) {
    // Reached when the pointer leaves everything, or when the entered object is null, perhaps
    // destroyed while its ancestors are still listed as hovered. The list is moved out first so
    // that exit handlers can't disturb the loop by changing it.
    std::vector<Ref<SceneObject>> hovered = std::move(data.hovered);
    data.hovered.clear();
    for (const Ref<SceneObject>& h : hovered) ExecuteEvents::Execute<IPointerExitHandler>(h.get(), data, &IPointerExitHandler::OnPointerExit);
    if (!target) {
      data.pointerEnter.reset();
      return;
    }
  }
  if (data.pointerEnter.get() == target) return;
  // Objects above both the old and the new target see no event: moving between two children of one
  // panel exits the first and enters the second, while the panel stays hovered.
  SceneObject* common = CommonRoot(data.pointerEnter.get(), target);
  for (SceneObject* t = data.pointerEnter.get(); t && t != common; t = t->parent()) {
    // The handler may destroy t. The reference then reads null and the loop ends before
    // t->parent() is reached.
    Ref<SceneObject> keep(t);
    ExecuteEvents::Execute<IPointerExitHandler>(t, data, &IPointerExitHandler::OnPointerExit);
    data.hovered.erase(std::remove_if(data.hovered.begin(), data.hovered.end(),
                                      [t](const Ref<SceneObject>& r) { return !r || r.get() == t; }),
                       data.hovered.end());
    if (!keep) break;
  }
  data.pointerEnter = target;
  for (SceneObject* t = target; t && t != common; t = t->parent()) {
    Ref<SceneObject> keep(t);
    ExecuteEvents::Execute<IPointerEnterHandler>(t, data, &IPointerEnterHandler::OnPointerEnter);
    if (!keep) break;
    if (!Contains(data.hovered, t)) data.hovered.emplace_back(t);
  }
}

void EventSystem::Press(PointerEventData& data) {
  SceneObject* over = data.pointerCurrentRaycast.gameObject.get();
  data.eligibleForClick = true;
  data.delta = {0, 0};
  data.dragging = false;
  // Set before any handler runs, so a handler can clear it during the press and have Drag start on
  // the first movement.
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  EnterAndExit(data, over);

  SceneObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data, &IPointerDownHandler::OnPointerDown);
  // With no down handler, the object that would take the click counts as pressed, which Release
  // later compares against. The object under the pointer is read from its reference again because
  // a down handler may have destroyed it.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(data.pointerCurrentRaycast.gameObject.get());
  data.pointerPress = pressed;
  data.rawPointerPress = data.pointerCurrentRaycast.gameObject;
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(data.pointerCurrentRaycast.gameObject.get());
  if (data.pointerDrag) {
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(data.pointerDrag.get(), data,
                                                            &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
}

void EventSystem::DropStaleGestureObjects(PointerEventData& data) {
  // A destroyed object reads as null already; one whose handlers went away is dropped too,
  // and neither comes back when something is enabled again later in the gesture.
  if (!data.pointerPress || !PressHandlerAlive(data.pointerPress.get())) data.pointerPress.reset();
  if (!data.pointerDrag || !DragHandlerAlive(data.pointerDrag.get())) {
    data.pointerDrag.reset();
    data.dragging = false;
  }
}

void EventSystem::Drag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  if (!data.dragging) {
    const float threshold = float(dragThreshold_);
    // Comparing squares avoids a root, and reaching the threshold is enough: with a threshold of
    // 10, a move of (6, 8) gives 100 >= 100 and starts the drag.
    const bool far = (data.pressPosition - data.position).SqrLength() >= threshold * threshold;
    if (far || !data.useDragThreshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.get(), data, &IBeginDragHandler::OnBeginDrag);
      data.dragging = true;
      // The begin handler may have removed the drag target; this then clears dragging, and the
      // next check leaves before OnDrag.
      DropStaleGestureObjects(data);
    }
  }
  if (!data.dragging) return;
  data.eligibleForClick = false;
  // When the drag belongs to another object than the press, as with a button inside a scrolling
  // area, the pressed one gets its up event now and is forgotten. An object that takes both keeps
  // its press until the release.
  if (data.pointerPress && data.pointerPress != data.pointerDrag) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
    data.pointerPress.reset();
    data.rawPointerPress.reset();
  }
  // Tested again because the up handler above may have destroyed the target.
  if (data.pointerDrag) ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
}

// Sends up, click, drop and end drag, in that order. With delivered false the click and drop are
// left out, but up and end drag still go out so that handlers can finish what they began.
void EventSystem::Release(PointerEventData& data, bool delivered) {
  SceneObject* over = data.pointerCurrentRaycast.gameObject.get();
  DropStaleGestureObjects(data);
  if (data.pointerPress)
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
  if (delivered) {
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // A click needs the handler under the release to be the object recorded at the press, and no
    // drag in between, since Drag clears eligibleForClick.
    if (data.pointerPress && data.pointerPress.get() == clickHandler && data.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, data, &IPointerClickHandler::OnPointerClick);
    }
    DropStaleGestureObjects(data);
    if (data.pointerDrag && data.dragging) {
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(data.pointerCurrentRaycast.gameObject.get(), data,
                                                    &IDropHandler::OnDrop);
    }
  }
  data.eligibleForClick = false;
  data.pointerPress.reset();
  data.rawPointerPress.reset();
  // Checked once more because the click and drop handlers may have destroyed or disabled the
  // dragged object.
  DropStaleGestureObjects(data);
  if (data.pointerDrag && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
  // Cleared after the end handler, which therefore still sees dragging as true.
  data.dragging = false;
  data.pointerDrag.reset();
}

void EventSystem::EndGesture(PointerEventData& data) {
  if (hasGesture_ && gesturePointer_ == data.pointerId) hasGesture_ = false;
}

void EventSystem::Process(const std::vector<PointerSample>& pointers) {
  // Pointers that vanished without a release (the application lost focus): their gesture is
  // cancelled without click or drop.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    const int id = it->first;
    const bool present = std::any_of(pointers.begin(), pointers.end(), [id](const PointerSample& s) { return s.pointerId == id; });
    if (present) {
      ++it;
      continue;
    }
    PointerEventData& data = it->second;
    // Ending the gesture here frees its ownership; otherwise no other pointer could ever start
    // one.
    if (hasGesture_ && gesturePointer_ == id) {
      Release(data, false);
      EndGesture(data);
    }
    EnterAndExit(data, nullptr);
    ignoredPresses_.erase(id);
    it = pointers_.erase(it);
  }

  for (const PointerSample& sample : pointers) {
    const int id = sample.pointerId;
    // Has to be read before pointers_[id] creates the entry. A new pointer has no earlier
    // position, so its delta is 0.
    const bool known = pointers_.count(id) != 0;
    PointerEventData& data = pointers_[id];
    data.pointerId = id;
    data.delta = known ? sample.position - data.position : Vector2{0, 0};
    data.position = sample.position;
    // Raycast once per sample, before any handler runs; press, release and hover below all work
    // from this result.
    data.pointerCurrentRaycast = CanvasRaycaster::RaycastFirst(sample.position);
    const bool isMouse = id == kMousePointerId;

    if (sample.pressed) {
      if (!hasGesture_ && !ignoredPresses_.count(id)) {
        hasGesture_ = true;
        gesturePointer_ = id;
        Press(data);
      } else if (!(hasGesture_ && gesturePointer_ == id)) {
        // The pointer stays ignored until its own release, even if the owning gesture ends sooner,
        // so a second finger can't take over halfway through its press.
        ignoredPresses_.insert(id);
      }
    }
    // Evaluated after the press, so a pointer pressed and released within one sample gets both
    // Press and Release.
    const bool owns = hasGesture_ && gesturePointer_ == id;
    const bool ignored = ignoredPresses_.count(id) != 0;
    if (owns) DropStaleGestureObjects(data);

    if (sample.released) {
      if (owns) {
        Release(data, true);
        EndGesture(data);
      }
      ignoredPresses_.erase(id);
      // A released mouse goes on hovering over what lies under it, while a lifted finger leaves
      // everything it had entered.
      EnterAndExit(data, isMouse ? data.pointerCurrentRaycast.gameObject.get() : nullptr);
      continue;
    }
    // The mouse hovers without a button held; other pointers enter objects only while held, and
    // ignored ones not at all.
    if (!ignored && (isMouse || sample.held)) EnterAndExit(data, data.pointerCurrentRaycast.gameObject.get());
    if (owns) Drag(data);
  }
}

void EventSystem::Reflect(Reflector& r) { r.Field("pixelDragThreshold", dragThreshold_); }

}  // namespace nv1
