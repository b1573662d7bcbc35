#pragma once
// Draws a sprite at its object's transform, tinted by a colour, through its material.
// Serialized, besides the renderer's own: "sprite" (a package path), "color", "flipX", "flipY".
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace nv1 {

class SpriteRenderer final : public Renderer {
  NV1_COMPONENT(SpriteRenderer)

 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool v) { flipX_ = v; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool v) { flipY_ = v; }

  Bounds bounds() const override;
  bool HasContent() const override { return sprite_ != nullptr; }
  void Draw(RenderDevice& device, const Affine2D& worldToDevice) const override;
  void Reflect(Reflector& r) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace nv1
