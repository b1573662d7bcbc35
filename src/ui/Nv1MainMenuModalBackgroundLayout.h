#pragma once
// Fits a city screen's full-screen background (or a popup's transparent input layer) onto the
// safe viewport the main menu supplies, whatever the device's aspect and notch, and tells how
// far the screen travels to enter from below the visible area. The background must be a direct
// child of the component's own rectangle.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace nv1 {
class RectTransform;
}

namespace nv1::game {

class Nv1MainMenuModalBackgroundLayout final : public Component {
  NV1_COMPONENT(Nv1MainMenuModalBackgroundLayout)
 public:
  Ref<RectTransform> backgroundRect;  // set in the template

  // Stores the component's own rectangle as the root and the viewport; the static contract's
  // result (logged when it fails).
  bool Initialize(RectTransform* safeViewport);
  bool ValidateStaticContract();
  // Refits the background onto the viewport; false (nothing logged) when a reference is missing.
  bool RefreshLayout();
  // Background height + |background anchored y|; 0 without a background.
  float GetRequiredVerticalSlideDistance() const;

  void Reflect(Reflector& r) override;

 private:
  Ref<RectTransform> modalRootRect;
  Ref<RectTransform> safeViewportRect;
  std::array<Vector3, 4> safeViewportWorldCorners{};
};

}  // namespace nv1::game
