/*
 * Asks the current event system about one pointer, chosen by finger id or as the mouse.
 */
#include "src/ui/Nv1UIInputUtility.h"

#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"

namespace nv1::game {

bool Nv1UIInputUtility::IsPrimaryPointerOverUi() {
  EventSystem* events = EventSystem::current();
  if (!events) return false;
  // The lookup takes the touch's finger id, which need not equal its index 0 in the touch list.
  if (Input::touchCount() > 0) return events->IsPointerOverGameObject(Input::GetTouch(0).fingerId);
  return events->IsPointerOverGameObject(EventSystem::kMousePointerId);
}

bool Nv1UIInputUtility::IsTouchPointerOverUi(int fingerId) {
  EventSystem* events = EventSystem::current();
  return events && events->IsPointerOverGameObject(fingerId);
}

}  // namespace nv1::game
