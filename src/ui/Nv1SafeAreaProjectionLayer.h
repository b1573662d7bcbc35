#pragma once
// Keeps an interface root clear of the notch: the root (this component's own rectangle) is
// squeezed to the width the notch leaves free when it is wider, and moved half the notch
// away from it. It fits when enabled and at every safe-area change, from the canvas units of
// the last canvas poll, so its owner polls with its canvas first. While disabled the root
// keeps its last fit.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/ui/Nv1StaticEvent.h"

namespace nv1 {
class RectTransform;
}

namespace nv1::game {

class Nv1SafeAreaProjectionLayer final : public Component {
  NV1_COMPONENT(Nv1SafeAreaProjectionLayer)

 public:
  Nv1SafeAreaProjectionLayer() { SkipFrameCallbacks(); }

  void ApplyProjectedViewportFit();

  // Enabled layers; a notch backdrop shows only while there is one.
  static int ActiveProjectedLayerCount() { return activeProjectedLayerCount; }
  static Nv1StaticEvent OnProjectedLayerCountChanged;
  static void ResetForTests();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static int activeProjectedLayerCount;
  Ref<RectTransform> projectionRoot;
};

}  // namespace nv1::game
