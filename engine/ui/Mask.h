#pragma once
// Clips its children, when drawn and when hit by pointer rays, to its rectangle (its
// axis-aligned extent on screen). It needs a graphic on its own object; "show mask graphic"
// off hides that graphic but it still clips and still catches rays itself.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nv1 {

class Camera;
class Graphic;

class Mask final : public Component {
  NV1_COMPONENT(Mask)

 public:
  Mask() { SkipFrameCallbacks(); }

  void Reflect(Reflector& r) override;
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool v) { showMaskGraphic_ = v; }
  Graphic* graphic() const;
  // Enabled on an active object with a graphic.
  bool MaskEnabled() const;
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const;

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace nv1
