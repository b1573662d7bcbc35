#pragma once
// The selection highlight of an item slot (gang and shop): an object with a rectangle and an
// image whose template position, size and colour are its base look, shown or hidden, and its
// halo, which shrinks from 1.4 times its size onto the base rectangle while fading in over the
// given time (Nv1UIHaloAnimationUtility), on the slot's routines. At most one halo runs; a new
// one, a show or a hide cancels it, and every cancel puts the base look back.
#include <memory>
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace nv1 {
class Component;
class Image;
class RectTransform;
class SceneObject;
}  // namespace nv1

namespace nv1::game {

class Nv1ItemSlotHighlight {
 public:
  // Takes the rectangle, image and base look of `root`; what it lacks ("RectTransform",
  // "Image", "RectTransform 与 Image"), or "" when complete. A null root lacks nothing: the
  // slot logs it among its missing references.
  std::string Capture(SceneObject* root);
  bool IsComplete() const { return root_ && rect_ && image_; }
  bool IsShown() const;

  // Cancels the halo, puts the base look back and shows or hides the highlight.
  void SetShown(bool shown);
  // Shows the highlight and plays the halo on `host`'s routines (at once complete when the host
  // is not active); only with a complete highlight.
  void PlayHalo(Component& host, float duration);
  // Cancels the halo and puts the base look back.
  void Stop();

 private:
  void Cancel();
  void RestoreBaseLook();
  Task<void> PlayHaloAsync(std::shared_ptr<CancellationTokenSource> source, float duration);

  Ref<SceneObject> root_;
  Ref<RectTransform> rect_;
  Ref<Image> image_;
  Color baseColor_{1, 1, 1, 1};
  Vector2 basePosition_;
  Vector2 baseSize_;
  std::shared_ptr<CancellationTokenSource> cancellation_;
};

}  // namespace nv1::game
