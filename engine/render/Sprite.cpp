/*
 * Builds sprites from checked arguments and maps points of their rect into local space and texture
 * space. Both factories end in the same checks, so the mapping methods divide by the scale and the
 * texture's size without testing them again. Local points are measured in units from the pivot,
 * which therefore lands on the local origin.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Errors.h"

namespace nv1 {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot01, float pixelsPerUnit,
                                       Vector4 border) {
  if (!texture) throw ArgumentNullError("Sprite.Create needs a texture");
  // Written as a negation so that NaN is refused too.
  if (!(pixelsPerUnit > 0)) throw ArgumentError("Sprite pixels per unit must be positive");
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.xMax() > float(texture->width()) ||
      rect.yMax() > float(texture->height())) {
    throw ArgumentError("Sprite rect lies outside its texture " + texture->name());
  }
  std::shared_ptr<Sprite> sprite(new Sprite());
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  // Stored in pixels: 0.5 across a rect 64 wide becomes 32.
  sprite->pivot_ = {pivot01.x * rect.width, pivot01.y * rect.height};
  sprite->pixelsPerUnit_ = pixelsPerUnit;
  sprite->border_ = border;
  sprite->name_ = sprite->texture_->name();
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  if (!texture) throw ArgumentNullError("Sprite.Create needs a texture");
  // Measured before the call below moves the texture away.
  Rect whole(0, 0, float(texture->width()), float(texture->height()));
  return Create(std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit);
}

Vector2 Sprite::LocalPoint(Vector2 rect01) const {
  return {(rect01.x * rect_.width - pivot_.x) / pixelsPerUnit_, (rect01.y * rect_.height - pivot_.y) / pixelsPerUnit_};
}

Vector2 Sprite::UV(Vector2 rect01) const {
  const float tw = float(texture_->width()), th = float(texture_->height());
  // V is flipped because the rect counts upwards: in a texture 100 high, the top of a rect at y
  // 20, 30 high, gets 1 - 50/100 = 0.5.
  return {(rect_.x + rect01.x * rect_.width) / tw, 1.0f - (rect_.y + rect01.y * rect_.height) / th};
}

Bounds Sprite::bounds() const {
  Vector2 lo = LocalPoint({0, 0}), hi = LocalPoint({1, 1});
  Bounds b;
  b.SetMinMax({lo.x, lo.y, 0}, {hi.x, hi.y, 0});
  return b;
}

}  // namespace nv1
