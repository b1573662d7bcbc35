/*
 * Connects a scene object to sprite drawing. Bounds and drawing build the quad from the same
 * sprite, material, property block and flips, so the box follows clips and shears; a change to the
 * inputs of one must be made in the other.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/assets/Reflector.h"
#include "engine/render/SpriteAssetTraits.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteDrawing.h"

namespace nv1 {

Bounds SpriteRenderer::bounds() const {
  if (!sprite_) return EmptyBoundsAtObject();
  // What is drawn: the quad after the material's vertex changes (a flash shear, a clip).
  SpriteQuad quad = BuildSpriteQuad(*sprite_, EffectiveMaterial(), &propertyBlock(), flipX_, flipY_);
  const Affine2D world = transform()->LocalToWorldMatrix();
  const float z = transform()->position().z;
  if (!quad.visible) return EmptyBoundsAtObject();
  Bounds b;
  Vector2 first = world.Apply(quad.local[0]);
  // Starts the box at a real corner, so that growing it does not pull in an unrelated centre. All
  // four corners are added because rotation can make any of them the extreme.
  b.center = {first.x, first.y, z};
  for (const Vector2& p : quad.local) {
    Vector2 w = world.Apply(p);
    b.Encapsulate(Vector3{w.x, w.y, z});
  }
  return b;
}

void SpriteRenderer::Draw(RenderDevice& device, const Affine2D& worldToDevice) const {
  if (!sprite_) return;
  // The right-hand matrix applies first: local to world, then world to device.
  DrawSprite(device, *sprite_, worldToDevice * transform()->LocalToWorldMatrix(), color_, EffectiveMaterial(),
             &propertyBlock(), flipX_, flipY_);
}

void SpriteRenderer::Reflect(Reflector& r) {
  Renderer::Reflect(r);
  r.Field("sprite", sprite_);
  r.Field("color", color_);
  r.Field("flipX", flipX_);
  r.Field("flipY", flipY_);
}

}  // namespace nv1
