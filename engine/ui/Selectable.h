#pragma once
// Base of interactive controls: whether it is interactable (its own flag and every canvas
// group above it), its visual state from the pointer (normal, highlighted while a pointer is
// over it, pressed while pressed and over it, disabled when not interactable), and the
// transition that shows the state on its target graphic: none, or a colour tint faded on
// unscaled time. State changes that come from canvas groups are picked up by the interface's
// frame step.
#include <vector>

#include "engine/assets/Reflector.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Graphic.h"

namespace nv1 {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  bool operator==(const ColorBlock&) const = default;
  void Reflect(Reflector& r);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 4 };

  void Reflect(Reflector& r) override;
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  Transition transition() const { return transition_; }
  void SetTransition(Transition t);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* g);

  bool IsInteractable() const;
  SelectionState currentSelectionState() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

  // Re-evaluates every enabled selectable and fades those whose state changed.
  static void RefreshAll();

 protected:
  Selectable() { SkipFrameCallbacks(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Evaluate(bool instant);
  void ShowState(SelectionState state, bool instant);

  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Ref<Graphic> targetGraphic_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  SelectionState shown_ = SelectionState::Normal;
};

}  // namespace nv1
