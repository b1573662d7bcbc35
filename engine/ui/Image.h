#pragma once
// Draws a sprite in its rectangle:
//   Simple   the whole sprite stretched over the rectangle (or fitted inside it, keeping the
//            sprite's aspect, with preserveAspect; the spare room is split by the pivot)
//   Sliced   nine slices by the sprite's borders: corners keep their size, edges and centre
//            stretch; borders shrink when the rectangle is smaller than both together
//   Filled   a part of the sprite, fillAmount (0..1) of it, from the fill origin: horizontal
//            fills grow from the left (origin 0) or the right (1), vertical ones from the
//            bottom (0) or the top (1)
// Without a sprite it draws its rectangle in plain colour.
//
// Native size: the sprite's pixel size times the canvas's reference pixels per unit divided by
// the sprite's own pixels per unit; it is also the image's preferred size in layouts.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace nv1 {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };

class Image final : public Graphic, public ILayoutElement {
  NV1_COMPONENT(Image)

 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  ImageType type() const { return type_; }
  void SetType(ImageType t);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v);
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool v);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  void Reflect(Reflector& r) override;
  // Sprite pixels per canvas unit.
  float pixelsPerUnit() const;
  // The sprite's native size in canvas units ((0, 0) without a sprite).
  Vector2 NativeSize() const;
  // Anchors collapse onto the minimum anchor and the size becomes the native size.
  void SetNativeSize() override;

  float minWidth() const override;
  float preferredWidth() const override { return NativeSize().x; }
  float flexibleWidth() const override { return -1; }
  float minHeight() const override;
  float preferredHeight() const override { return NativeSize().y; }
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(UIMesh& mesh) override;

 private:
  Rect DrawingRect() const;
  void PopulateSliced(UIMesh& mesh, const Rect& r) const;

  std::shared_ptr<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
};

}  // namespace nv1
