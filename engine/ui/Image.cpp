/*
 * Turns a sprite and its display settings into textured rectangles and reports the image's sizes
 * to layout. Setters mark the vertices dirty only on a real change, and the layout too where the
 * setting calls for it. OnPopulateMesh picks the drawing path: plain Graphic drawing without a
 * sprite, PopulateSliced for a sliced sprite with borders, otherwise one rectangle from
 * DrawingRect, cropped when filled. pixelsPerUnit links both sides, converting sprite pixels to
 * canvas units for native size, minimum size and border widths.
 */
#include "engine/render/SpriteAssetTraits.h"
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/Image.h"

#include <array>

#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace nv1 {

namespace {

// Assigns only when the value differs and reports whether it did, so setting the same value again
// causes no rebuild.
template <class T>
bool Change(T& field, T value) {
  if (field == value) return false;
  field = std::move(value);
  return true;
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  // Shared pointers compare by address, so passing the same sprite object again counts as no
  // change even if its contents differ.
  if (Change(sprite_, std::move(sprite))) {
    SetVerticesDirty();
    SetLayoutDirty();
  }
}
void Image::SetType(ImageType t) {
  // Layout is involved because minWidth and minHeight are nonzero only for the sliced type.
  if (Change(type_, t)) {
    SetVerticesDirty();
    SetLayoutDirty();
  }
}
void Image::SetPreserveAspect(bool v) {
  if (Change(preserveAspect_, v)) {
    SetVerticesDirty();
    SetLayoutDirty();
  }
}
void Image::SetFillCenter(bool v) {
  if (Change(fillCenter_, v)) SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
  if (Change(fillMethod_, m)) SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
  if (Change(fillOrigin_, origin)) SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
  // Clamping comes before the comparison, so asking for 1.5 on a full image changes nothing.
  if (Change(fillAmount_, Clamp01(amount))) SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
  const float spritePpu = sprite_ ? sprite_->pixelsPerUnit() : 100.0f;
  const Canvas* c = canvas();
  const float reference = c ? c->referencePixelsPerUnit() : Canvas::kDefaultReferencePixelsPerUnit;
  // A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels
  // cover 32 canvas units. A reference of zero or less is replaced by the default, as it could not
  // serve as a divisor.
  return reference > 0 ? spritePpu / reference : spritePpu / Canvas::kDefaultReferencePixelsPerUnit;
}

Vector2 Image::NativeSize() const {
  if (!sprite_) return {0, 0};
  return sprite_->rect().size() / pixelsPerUnit();
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite_ || !rt) return;
  // With both anchors at one point the size delta is the rectangle's actual size, not a difference
  // from the anchored area.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(NativeSize());
}

float Image::minWidth() const {
  if (!sprite_ || type_ != ImageType::Sliced) return 0;
  // Left and right borders together: 10 and 6 pixels at 2 pixels per unit ask for 8 units, the
  // width at which the corners just meet unshrunk.
  return (sprite_->border().x + sprite_->border().z) / pixelsPerUnit();
}

float Image::minHeight() const {
  if (!sprite_ || type_ != ImageType::Sliced) return 0;
  return (sprite_->border().y + sprite_->border().w) / pixelsPerUnit();
}

Rect Image::DrawingRect() const {
  Rect r = rectTransform()->rect();
  if (!preserveAspect_ || !sprite_ || r.width <= 0 || r.height <= 0) return r;
  const Vector2 size = sprite_->rect().size();
  if (size.x <= 0 || size.y <= 0) return r;
  const float spriteRatio = size.x / size.y;
  const Vector2 pivot = rectTransform()->pivot();
  // The rectangle is wider than the sprite's shape, so height limits the fit. A square sprite in
  // 200 by 100 becomes 100 wide, and a pivot of 0.5 moves it right by 50.
  if (r.width / r.height > spriteRatio) {
    const float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::OnPopulateMesh(UIMesh& mesh) {
  if (!rectTransform()) return;
  if (!sprite_) {
    Graphic::OnPopulateMesh(mesh);
    return;
  }
  const std::shared_ptr<Texture>& texture = sprite_->texture();
  const Vector4 border = sprite_->border();
  const bool hasBorder = border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;
  // A sliced sprite without borders falls through and is drawn as one rectangle, where
  // preserveAspect applies; the nine slices use the full rectangle.
  if (type_ == ImageType::Sliced && hasBorder) {
    PopulateSliced(mesh, rectTransform()->rect());
    return;
  }
  Rect r = DrawingRect();
  Vector2 min01{0, 0}, max01{1, 1};
  if (type_ == ImageType::Filled) {
    const float f = fillAmount_;
    if (f <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal) {
      // Geometry and texture are cropped by the same fraction, so the sprite is cut, not squeezed.
      // At width 100, amount 0.25 and origin 1, x moves by 75 and u starts at 0.75. The right edge
      // must be read before the width is overwritten.
      const float w = r.width * f;
      if (fillOrigin_ == 1) {
        r.x = r.xMax() - w;
        min01.x = 1 - f;
      } else {
        max01.x = f;
      }
      r.width = w;
    } else {
      const float h = r.height * f;
      if (fillOrigin_ == 1) {
        r.y = r.yMax() - h;
        min01.y = 1 - f;
      } else {
        max01.y = f;
      }
      r.height = h;
    }
  }
  mesh.AddRect(texture, r, sprite_->UV(min01), sprite_->UV(max01), color_);
}

void Image::PopulateSliced(UIMesh& mesh, const Rect& r) const {
  const Sprite& s = *sprite_;
  const Vector4 px = s.border();  // left, bottom, right, top in sprite pixels
  const float ppu = pixelsPerUnit();
  float left = px.x / ppu, bottom = px.y / ppu, right = px.z / ppu, top = px.w / ppu;
  // Borders wider than the rectangle shrink together so the corners meet.
  if (const float sum = left + right; sum > 0 && r.width < sum) {
    // Left 30 and right 10 in a width of 20 become 15 and 5, keeping their proportion.
    left *= r.width / sum;
    right *= r.width / sum;
  }
  if (const float sum = bottom + top; sum > 0 && r.height < sum) {
    bottom *= r.height / sum;
    top *= r.height / sum;
  }
  const Vector2 size = s.rect().size();
  const std::array<float, 4> xs{r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
  const std::array<float, 4> ys{r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
  // Texture cuts stay at the sprite's own borders even when the drawn borders shrink, so a
  // squeezed corner still shows its whole picture.
  const std::array<float, 4> us{0, px.x / size.x, 1 - px.z / size.x, 1};
  const std::array<float, 4> vs{0, px.y / size.y, 1 - px.w / size.y, 1};
  for (size_t j = 0; j < 3; ++j) {
    for (size_t i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter_) continue;
      // Skips slices with no area, such as the column of a zero border or a middle used up by the
      // borders.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      mesh.AddRect(s.texture(), Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]), s.UV({us[i], vs[j]}),
                   s.UV({us[i + 1], vs[j + 1]}), color_);
    }
  }
}

void Image::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.Field("sprite", sprite_);
  r.Field("type", type_, kImageTypeMembers);
  r.Field("preserveAspect", preserveAspect_);
  r.Field("fillCenter", fillCenter_);
  r.Field("fillMethod", fillMethod_, kFillMethodMembers);
  r.Field("fillOrigin", fillOrigin_);
  r.Field("fillAmount", fillAmount_);
}

}  // namespace nv1
