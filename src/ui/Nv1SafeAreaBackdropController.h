#pragma once
// An image bar over the notch strip: full height, the notch's width, at the canvas edge on the
// notch's side; shown only while the notch is wider than a hundredth of a unit and some
// projection layer is enabled.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Image;
class RectTransform;
}  // namespace nv1

namespace nv1::game {

class Nv1SafeAreaBackdropController final : public Component {
  NV1_COMPONENT(Nv1SafeAreaBackdropController)

 public:
  static constexpr float MinVisibleInsetCanvasUnits = 0.01f;

  Nv1SafeAreaBackdropController() { SkipFrameCallbacks(); }

  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<RectTransform> rectTransform_;
  Ref<Image> backdropImage;
};

}  // namespace nv1::game
