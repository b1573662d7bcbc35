#pragma once
// A selectable that invokes its click listeners when tapped while interactable (a tap is a
// press and a release over the button without a drag in between).
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace nv1 {

class Button final : public Selectable, public IPointerClickHandler {
  NV1_COMPONENT(Button)

 public:
  UIEvent<>& onClick() { return onClick_; }
  void OnPointerClick(PointerEventData& eventData) override;

 protected:
  void OnDestroy() override { onClick_.RemoveAllListeners(); }

 private:
  UIEvent<> onClick_;
};

}  // namespace nv1
