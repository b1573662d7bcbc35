/*
 * Tells whether the mask is in force and whether a pointer position passes through it.
 */
#include "engine/assets/Reflector.h"
#include "engine/ui/Mask.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace nv1 {

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const { return isActiveAndEnabled() && graphic() != nullptr; }

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
  // A disabled mask, or one without a rectangle, filters nothing: every point passes.
  if (!isActiveAndEnabled() || !rectTransform()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(*rectTransform(), screenPoint, eventCamera);
}

void Mask::Reflect(Reflector& r) { r.Field("showMaskGraphic", showMaskGraphic_); }

}  // namespace nv1
