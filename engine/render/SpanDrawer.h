#pragma once
// The software device's rasteriser: affine textured triangles drawn span by span into RGBA8
// pixels (one uint32_t a pixel, bytes R, G, B, A in memory order).
//
// Coverage: a pixel is drawn when its centre lies inside the triangle. Vertices snap to a
// sixteenth of a pixel, and a centre exactly on an edge belongs only to the triangle on the
// edge's left or top side, so the two triangles of a quad draw every pixel of it exactly once.
//
// Colour: every draw works in premultiplied colour. The source texel is premultiplied after
// sampling when the texture holds straight colour (so bilinear filtering blends straight
// colours, as GPUs do with such textures), the vertex colour is straight and is premultiplied
// here, their product is the source, and it goes over the target (src + dst * (1 - src alpha))
// or is added to its colour channels (the target's alpha stays).
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace nv1 {

struct PixelSurface {
  uint32_t* pixels = nullptr;  // rows top to bottom, width pixels a row
  int width = 0;
  int height = 0;
};

// colour = texel x mul + offset per channel (alpha too), clamped, applied to straight texels
// before they are premultiplied. Fixed point: mul 256 = 1, offset 256 * 255 = 1.
struct SpanColourTransform {
  int32_t mul[4] = {256, 256, 256, 256};
  int32_t offset[4] = {0, 0, 0, 0};
  static SpanColourTransform From(Color mul, Color offset);
};

struct SpanTexture {
  // Texel (x, y) is texels[y * stride + x], rows top to bottom. With `pad` 1 the texels are
  // framed by one texel on every side (x and y from -1 to width or height) holding what clamping
  // or wrapping would read there, so filtering next to the edges needs neither.
  const uint32_t* texels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  int pad = 0;
  bool premultiplied = false;  // else straight colour
  bool bilinear = false;  // else nearest texel
  bool repeat = false;    // else clamped to the edge texels
  // Straight texels through this transform (then premultiplied); null for none.
  const SpanColourTransform* transform = nullptr;
};

enum class SpanBlend { Over, Add };

// Which rows of the target a draw touches: those in groups of kSpanRowGroup rows whose group
// number modulo `count` is `index`. Drawers on several threads split a target this way, each
// taking every count-th group, so work spreads evenly whatever part of the target is busy;
// every pixel comes out as one drawer alone would make it.
constexpr int kSpanRowGroup = 8;
struct SpanRows {
  int count = 1;
  int index = 0;
};

// Draws one triangle inside clip, which must lie inside the target. A null texture draws the
// vertex colours alone. Triangles with a non-finite or far-off vertex are skipped.
void DrawSpanTriangle(const PixelSurface& target, const RectInt& clip, const SpanTexture* texture,
                      const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, SpanBlend blend,
                      SpanRows rows = {});

// Rows with one colour are drawn in blocks of pixels, a vector at a time; the per-pixel path
// gives the same bytes. Tests switch blocks off to compare the two (on by default).
void SetSpanBlocksEnabled(bool enabled);

// RGBA8 bytes in memory order to a packed pixel and back.
inline constexpr uint32_t PackPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

}  // namespace nv1
