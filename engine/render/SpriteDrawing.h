#pragma once
// How sprites and other meshes reach the device through a material: the shader's vertex
// changes (the flash residual 2x2, the HP bar's clip) happen in sprite-local space, then the
// local -> target matrix places the quad, then the shader's blend passes draw it. The flash
// colour pair gives colour = texel x "_ColorMul" + "_ColorOffset" and alpha = texel alpha x
// mul.a + offset.a, clamped, with offsets in 0..1 units (negative ones darken or fade). An
// offset that only adds light is a second, additive pass of the sprite's alpha silhouette; a
// darkening or alpha offset draws the texture through the device's colour transform.
#include <array>
#include <span>

#include "engine/core/Math.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

namespace nv1 {

// A sprite's quad in sprite-local units after the material's vertex changes, corners in the
// order bottom-left, bottom-right, top-right, top-left. `visible` is false when a clip leaves
// nothing.
struct SpriteQuad {
  std::array<Vector2, 4> local;
  std::array<Vector2, 4> uv;
  bool visible = true;
};

SpriteQuad BuildSpriteQuad(const Sprite& sprite, const Material* material, const MaterialPropertyBlock* block,
                           bool flipX = false, bool flipY = false);

// Draws vertices already in target pixels with the material's blend passes. The vertex
// colours are multiplied by the material's colour and, for the flash shader, by "_ColorMul".
void SubmitWithMaterial(RenderDevice& device, const Texture* texture, std::span<const DrawVertex> vertices,
                        std::span<const int> indices, const Material* material, const MaterialPropertyBlock* block);

void DrawSprite(RenderDevice& device, const Sprite& sprite, const Affine2D& localToTarget, Color color,
                const Material* material, const MaterialPropertyBlock* block, bool flipX = false, bool flipY = false);

}  // namespace nv1
