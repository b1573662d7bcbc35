/*
 * Turns a sprite into a four-corner quad, lets the material's shader kind alter it, and submits it
 * to the device in one or two passes. Vertex changes are made in local space before the target
 * matrix is applied; colour changes wait until submission. Property block and material are
 * consulted at both stages, so the same pair must be passed to each. Meshes that are not sprites
 * can enter at the submission step with their own vertices.
 */
#include "engine/render/SpriteDrawing.h"

#include <algorithm>
#include <vector>

namespace nv1 {
namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2, which relies on the corners
// running round the quad in order.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// A null material, or one without a shader, draws as the default sprite shader.
ShaderKind KindOf(const Material* material) {
  return material && material->shader() ? material->shader()->kind() : ShaderKind::SpritesDefault;
}

float ResolveFloat(const Material& material, int id, const MaterialPropertyBlock* block) {
  return material.ResolveFloat(id, block, ShaderIds::DefaultFloat(id));
}

Vector4 ResolveVector(const Material& material, int id, const MaterialPropertyBlock* block) {
  return material.ResolveVector(id, block, ShaderIds::DefaultVector(id));
}

}  // namespace

SpriteQuad BuildSpriteQuad(const Sprite& sprite, const Material* material, const MaterialPropertyBlock* block,
                           bool flipX, bool flipY) {
  SpriteQuad quad;
  const Vector2 corners01[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    Vector2 c = corners01[i];
    quad.local[size_t(i)] = sprite.LocalPoint(c);
    // Flipping mirrors only the texture coordinates, so the quad keeps its place even when the
    // pivot is off centre.
    quad.uv[size_t(i)] = sprite.UV({flipX ? 1 - c.x : c.x, flipY ? 1 - c.y : c.y});
  }
  const ShaderKind kind = KindOf(material);
  if (kind == ShaderKind::HpBarClip && material) {
    // The block's value wins over the material's; with neither set, the quad stays whole.
    const float* clip = block ? block->FindFloat(ShaderIds::ClipRightLocalX()) : nullptr;
    if (!clip) clip = material->values().FindFloat(ShaderIds::ClipRightLocalX());
    if (clip) {
      // Copied out because the loop below overwrites the right corners.
      const float left = quad.local[0].x, right = quad.local[1].x;
      if (*clip <= left) {
        quad.visible = false;
      } else if (*clip < right) {
        // The kept share of the width: with edges at -1 and 1, a clip at 0 gives t = 0.5, and a U
        // range of 0.2 to 0.6 then ends at 0.4. Cutting U by the same share keeps the picture from
        // being squeezed.
        const float t = (*clip - left) / (right - left);
        for (int i : {1, 2}) {
          // Each right corner is interpolated from the left corner on its own edge: 1 from 0 at
          // the bottom, 2 from 3 at the top. Starting from the quad's own U values makes this hold
          // for a flipped sprite as well.
          int from = i == 1 ? 0 : 3;
          quad.local[size_t(i)].x = *clip;
          quad.uv[size_t(i)].x = quad.uv[size_t(from)].x + (quad.uv[size_t(i)].x - quad.uv[size_t(from)].x) * t;
        }
      }
    }
  } else if (kind == ShaderKind::FlashSprite && material) {
    const float a00 = ResolveFloat(*material, ShaderIds::AffineM00(), block);
    const float a01 = ResolveFloat(*material, ShaderIds::AffineM01(), block);
    const float a03 = ResolveFloat(*material, ShaderIds::AffineM03(), block);
    const float a10 = ResolveFloat(*material, ShaderIds::AffineM10(), block);
    const float a11 = ResolveFloat(*material, ShaderIds::AffineM11(), block);
    const float a13 = ResolveFloat(*material, ShaderIds::AffineM13(), block);
    // Passed column by column, with the translation pair last.
    const Affine2D residual{a00, a10, a01, a11, a03, a13};
    for (auto& p : quad.local) p = residual.Apply(p);
  }
  return quad;
}

void SubmitWithMaterial(RenderDevice& device, const Texture* texture, std::span<const DrawVertex> vertices,
                        std::span<const int> indices, const Material* material, const MaterialPropertyBlock* block) {
  // Kept between calls to reuse its capacity. All calls share it, so they must not overlap.
  static std::vector<DrawVertex> pass;
  const ShaderKind kind = KindOf(material);
  const Color materialColor = material ? Color::FromVector4(ResolveVector(*material, ShaderIds::Color(), block))
                                       : Color::White();
  Color mul = materialColor;
  Color offset = Color::Clear();
  if (kind == ShaderKind::FlashSprite && material) {
    mul = mul * Color::FromVector4(ResolveVector(*material, ShaderIds::ColorMul(), block));
    offset = Color::FromVector4(ResolveVector(*material, ShaderIds::ColorOffset(), block));
  }
  // An additive pass can only brighten and leaves alpha alone, so a negative channel or any alpha
  // offset needs the device's colour transform.
  const bool darkensOrFades = offset.r < 0 || offset.g < 0 || offset.b < 0 || offset.a != 0;
  if (kind == ShaderKind::FlashSprite && darkensOrFades && texture && !vertices.empty()) {
    // Quads carry one vertex colour: fold it into the multiplier of the texel transform.
    const Color transformMul = vertices[0].color * mul;
    device.DrawColorTransformed(*texture, vertices, indices, transformMul, offset);
    return;
  }
  pass.assign(vertices.begin(), vertices.end());
  for (DrawVertex& v : pass) {
    Color c = v.color * mul;
    v.color = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
  }

  BlendMode blend = BlendMode::Alpha;
  TextureVariant variant = TextureVariant::Normal;
  // Either the shader or the texture can call for premultiplied blending, independently of the
  // grey variant chosen next.
  if (kind == ShaderKind::PremultipliedRawImage || (texture && texture->premultiplied())) blend = BlendMode::Premultiplied;
  if (kind == ShaderKind::UIGrey) variant = TextureVariant::Grey;
  device.DrawGeometry(texture, variant, pass, indices, blend);

  if (kind == ShaderKind::FlashSprite && (offset.r > 0 || offset.g > 0 || offset.b > 0)) {
    // Light added inside the sprite's shape, fading with the sprite's own alpha.
    for (size_t i = 0; i < pass.size(); ++i) {
      // Positions and UVs are reused from the first pass, and so is its clamped alpha: an offset
      // of (0.5, 0, 0) on a vertex of alpha 0.8 gives (0.5, 0, 0, 0.8).
      pass[i].color = {Clamp01(offset.r), Clamp01(offset.g), Clamp01(offset.b), pass[i].color.a};
    }
    device.DrawGeometry(texture, texture ? TextureVariant::Silhouette : TextureVariant::Normal, pass, indices,
                        BlendMode::Additive);
  }
}

void DrawSprite(RenderDevice& device, const Sprite& sprite, const Affine2D& localToTarget, Color color,
                const Material* material, const MaterialPropertyBlock* block, bool flipX, bool flipY) {
  SpriteQuad quad = BuildSpriteQuad(sprite, material, block, flipX, flipY);
  if (!quad.visible) return;
  DrawVertex vertices[4];
  // All four vertices get the same colour, as the colour-transform path expects.
  for (size_t i = 0; i < 4; ++i) vertices[i] = {localToTarget.Apply(quad.local[i]), color, quad.uv[i]};
  SubmitWithMaterial(device, sprite.texture().get(), vertices, kQuadIndices, material, block);
}

}  // namespace nv1
