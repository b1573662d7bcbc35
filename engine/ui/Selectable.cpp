/*
 * Turns pointer events, property changes and canvas group permission into a visual state and fades
 * the target graphic to its colour. Handlers and setters change a field, then call Evaluate, which
 * works the state out afresh and hands it to ShowState. Enabled controls also sit in one shared
 * list, which RefreshAll walks to catch changes that went through no setter, by comparing the
 * fresh state with the one last shown.
 */
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace nv1 {
namespace {

std::vector<Ref<Selectable>>& Enabled() {
  static std::vector<Ref<Selectable>> list;
  return list;
}

}  // namespace

void Selectable::SetInteractable(bool v) {
  if (v == interactable_) return;
  interactable_ = v;
  // A press held at this moment is dropped: made interactable again with the pointer still inside,
  // the control comes back highlighted, not pressed.
  if (!v) pointerDown_ = false;
  Evaluate(false);
}

void Selectable::SetTransition(Transition t) {
  transition_ = t;
  Evaluate(true);
}

void Selectable::SetColors(const ColorBlock& c) {
  colors_ = c;
  Evaluate(false);
}

void Selectable::SetTargetGraphic(Graphic* g) {
  targetGraphic_ = g;
  Evaluate(true);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(sceneObject()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the priority. A press dragged off the control shows as normal, and
  // as pressed again if the pointer returns while pointerDown_ still holds.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isActiveAndEnabled() && pointerInside_ && pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ShowState(SelectionState state, bool instant) {
  // Recorded before the early return, so a control that draws no tint still counts as up to date
  // and RefreshAll does not evaluate it again on each call.
  shown_ = state;
  if (!isActiveAndEnabled() || transition_ != Transition::ColorTint || !targetGraphic_) return;
  Color c = colors_.normalColor;
  switch (state) {
    case SelectionState::Normal: c = colors_.normalColor; break;
    case SelectionState::Highlighted: c = colors_.highlightedColor; break;
    case SelectionState::Pressed: c = colors_.pressedColor; break;
    case SelectionState::Disabled: c = colors_.disabledColor; break;
  }
  targetGraphic_->CrossFadeColor(c * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
}

void Selectable::Evaluate(bool instant) { ShowState(currentSelectionState(), instant); }

void Selectable::OnEnable() {
  Enabled().emplace_back(this);
  Evaluate(true);
}

void Selectable::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<Selectable>& r) { return !r || r.get() == this; });
  pointerInside_ = false;
  pointerDown_ = false;
  // A disabled control leaves its graphic untinted.
  if (Graphic* g = targetGraphic_.get()) g->CrossFadeColor(Color::White(), 0, true, true);
}

void Selectable::OnPointerDown(PointerEventData&) {
  pointerDown_ = true;
  Evaluate(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  Evaluate(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  Evaluate(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  Evaluate(false);
}

void Selectable::RefreshAll() {
  // A copy, since a fade that led to OnEnable or OnDisable would change the shared list under the
  // loop.
  const std::vector<Ref<Selectable>> list = Enabled();
  for (const Ref<Selectable>& r : list) {
    Selectable* s = r.get();
    if (s && s->currentSelectionState() != s->shown_) s->Evaluate(false);
  }
}

void ColorBlock::Reflect(Reflector& r) {
  r.Field("normalColor", normalColor);
  r.Field("highlightedColor", highlightedColor);
  r.Field("pressedColor", pressedColor);
  r.Field("disabledColor", disabledColor);
  r.Field("colorMultiplier", colorMultiplier);
  r.Field("fadeDuration", fadeDuration);
}

void Selectable::Reflect(Reflector& r) {
  r.Field("interactable", interactable_);
  r.Field("transition", transition_, kTransitionMembers);
  r.Field("colors", colors_);
  r.Field("targetGraphic", targetGraphic_);
}

}  // namespace nv1
