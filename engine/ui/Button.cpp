/*
 * Turns a click on an active, interactable button into a call of its listeners.
 */
#include "engine/ui/Button.h"

namespace nv1 {

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke();
}

}  // namespace nv1
