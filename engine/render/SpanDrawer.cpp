#include "engine/render/SpanDrawer.h"

// The block path's vectors pass between inline helpers of this file only, so how vectors are
// passed between functions built for different instruction sets does not matter here.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace nv1 {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are packed with R in the low byte");

constexpr int64_t kSubpixel = 16;
// Vertices further out than this (in pixels) are not drawn: nothing on a screen is that big,
// and it keeps the edge arithmetic inside 64 bits.
constexpr double kFarPixels = double(1 << 22);
// Texture coordinates are stepped in 16.16 fixed point (texels).
constexpr double kFixedOne = 65536.0;
constexpr double kFixedLimit = 1e12;
constexpr uint32_t kLanes = 0x00FF00FF;  // R and B; G and A after a shift by 8
constexpr int kRowsAhead = 2;
constexpr int kPixelsPerLine = 16;  // of a 64-byte cache line

// A premultiplied vertex colour, 256 = 1 in every channel.
struct Tint {
  uint32_t r = 256, g = 256, b = 256, a = 256;
  bool IsIdentity() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};

Tint TintOf(const Color& c) {
  const float a = Clamp01(c.a);
  auto q = [](float v) { return uint32_t(std::lround(Clamp01(v) * 256.0f)); };
  return {q(c.r * a), q(c.g * a), q(c.b * a), q(a)};
}

// b weighted f / 256 against a, in all four channels at once.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
  const uint32_t g = 256 - f;
  const uint32_t rb = (((a & kLanes) * g + (b & kLanes) * f) >> 8) & kLanes;
  const uint32_t ag = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f) & ~kLanes;
  return rb | ag;
}

inline uint32_t AddSaturate(uint32_t a, uint32_t b) {
  uint32_t rb = (a & kLanes) + (b & kLanes);
  uint32_t ag = ((a >> 8) & kLanes) + ((b >> 8) & kLanes);
  rb |= ((rb >> 8) & 0x00010001u) * 0xFFu;
  ag |= ((ag >> 8) & 0x00010001u) * 0xFFu;
  return (rb & kLanes) | ((ag & kLanes) << 8);
}

// Every channel times k / 255, rounded.
inline uint32_t Scale255(uint32_t d, uint32_t k) {
  uint32_t rb = (d & kLanes) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  uint32_t ag = ((d >> 8) & kLanes) * k + 0x00800080u;
  ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
  return rb | ag;
}

inline uint32_t Modulate(uint32_t p, const Tint& m) {
  return (((p & 0xFF) * m.r + 128) >> 8) | ((((p >> 8) & 0xFF) * m.g + 128) >> 8) << 8 |
         ((((p >> 16) & 0xFF) * m.b + 128) >> 8) << 16 | (((p >> 24) * m.a + 128) >> 8) << 24;
}

inline uint32_t PremultiplyPixel(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255 || a == 0) return a == 0 ? 0 : p;
  return (Scale255(p, a) & 0x00FFFFFFu) | (a << 24);
}

template <SpanBlend Blend>
inline void Put(uint32_t* d, uint32_t s) {
  if constexpr (Blend == SpanBlend::Over) {
    const uint32_t sa = s >> 24;
    if (sa == 0) return;
    *d = sa == 255 ? s : AddSaturate(s, Scale255(*d, 255 - sa));
  } else {
    if ((s & 0x00FFFFFFu) == 0) return;
    *d = AddSaturate(s & 0x00FFFFFFu, *d);
  }
}

template <bool Repeat>
inline int Wrap(int64_t i, int n) {
  if constexpr (Repeat) {
    const int64_t r = i % n;
    return int(r < 0 ? r + n : r);
  } else {
    return int(i < 0 ? 0 : (i >= n ? n - 1 : i));
  }
}

// How a texture's texels read: premultiplied already, straight, or straight through a colour
// transform.
enum class TexelColour { Premultiplied, Straight, Transformed };

template <bool Bilinear, bool Repeat, bool SkipClear>
inline uint32_t SampleRaw(const SpanTexture& t, int64_t u, int64_t v) {
  if constexpr (Bilinear) {
    u -= 0x8000;
    v -= 0x8000;
    const int64_t ui = u >> 16, vi = v >> 16;
    const uint32_t fu = uint32_t(u >> 8) & 0xFF, fv = uint32_t(v >> 8) & 0xFF;
    const int x0 = Wrap<Repeat>(ui, t.width), x1 = Wrap<Repeat>(ui + 1, t.width);
    const uint32_t* r0 = t.texels + size_t(Wrap<Repeat>(vi, t.height)) * size_t(t.stride);
    const uint32_t* r1 = t.texels + size_t(Wrap<Repeat>(vi + 1, t.height)) * size_t(t.stride);
    const uint32_t p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
    // Clear texels around sprites are common: four of them filter to nothing.
    if constexpr (SkipClear) {
      if (((p00 | p10 | p01 | p11) >> 24) == 0) return 0;
    }
    return Lerp(Lerp(p00, p10, fu), Lerp(p01, p11, fu), fv);
  } else {
    return t.texels[size_t(Wrap<Repeat>(v >> 16, t.height)) * size_t(t.stride) + size_t(Wrap<Repeat>(u >> 16, t.width))];
  }
}

inline uint32_t Transform(uint32_t p, const SpanColourTransform& t) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    const int32_t value = (int32_t((p >> (8 * c)) & 0xFF) * t.mul[c] + t.offset[c] + 128) >> 8;
    out |= uint32_t(std::clamp(value, 0, 255)) << (8 * c);
  }
  return out;
}

template <bool Bilinear, bool Repeat, TexelColour Colour>
inline uint32_t Sample(const SpanTexture& t, int64_t u, int64_t v) {
  if constexpr (Colour == TexelColour::Premultiplied) {
    return SampleRaw<Bilinear, Repeat, true>(t, u, v);
  } else if constexpr (Colour == TexelColour::Straight) {
    return PremultiplyPixel(SampleRaw<Bilinear, Repeat, true>(t, u, v));
  } else {
    return PremultiplyPixel(Transform(SampleRaw<Bilinear, Repeat, false>(t, u, v), *t.transform));
  }
}

// One plane a + dx * x + dy * y over the triangle, in pixels.
struct Plane {
  double at0 = 0, dx = 0, dy = 0;  // value at the first vertex and its gradient
  double x0 = 0, y0 = 0;
  double At(double x, double y) const { return at0 + dx * (x - x0) + dy * (y - y0); }
};

struct Setup {
  std::array<double, 3> x{}, y{};
  double det = 0;
  Plane PlaneOf(double v0, double v1, double v2) const {
    Plane p;
    p.at0 = v0;
    p.x0 = x[0];
    p.y0 = y[0];
    p.dx = ((v1 - v0) * (y[2] - y[0]) - (v2 - v0) * (y[1] - y[0])) / det;
    p.dy = ((v2 - v0) * (x[1] - x[0]) - (v1 - v0) * (x[2] - x[0])) / det;
    return p;
  }
};

int64_t ToFixed(double v) { return int64_t(std::llround(std::clamp(v * kFixedOne, -kFixedLimit, kFixedLimit))); }

struct RowState {
  uint32_t* out = nullptr;
  int count = 0;
  int64_t u = 0, v = 0, du = 0, dv = 0;                 // texels, 16.16
  std::array<int64_t, 4> colour{}, colourStep{};         // premultiplied tint channels, 256 = 1, 16.16
};

template <bool Textured, bool Bilinear, bool Repeat, TexelColour Colour, bool Gouraud, SpanBlend Blend>
void DrawRow(const RowState& row, const SpanTexture* texture, const Tint& tint, uint32_t flat) {
  uint32_t* out = row.out;
  int64_t u = row.u, v = row.v;
  std::array<int64_t, 4> colour = row.colour;
  const bool identity = tint.IsIdentity();
  for (int i = 0; i < row.count; ++i, ++out) {
    uint32_t s;
    if constexpr (Gouraud) {
      auto channel = [](int64_t c) { return uint32_t(std::clamp<int64_t>((c + 0x8000) >> 16, 0, 256)); };
      Tint m{channel(colour[0]), channel(colour[1]), channel(colour[2]), channel(colour[3])};
      m.r = std::min(m.r, m.a);
      m.g = std::min(m.g, m.a);
      m.b = std::min(m.b, m.a);
      for (int c = 0; c < 4; ++c) colour[size_t(c)] += row.colourStep[size_t(c)];
      if constexpr (Textured) {
        s = Modulate(Sample<Bilinear, Repeat, Colour>(*texture, u, v), m);
      } else {
        s = Modulate(0xFFFFFFFFu, m);
      }
    } else if constexpr (Textured) {
      s = Sample<Bilinear, Repeat, Colour>(*texture, u, v);
      if (!identity) s = Modulate(s, tint);
    } else {
      s = flat;
    }
    if constexpr (Textured) {
      u += row.du;
      v += row.dv;
    }
    Put<Blend>(out, s);
  }
}

// The textured rows with one colour (nearly every sprite, glyph and image) are drawn in blocks
// (SpanDrawerBlocks.inl), built twice on x86-64: for the baseline instruction set and for AVX2,
// picked by what the processor has. Both give the same bytes as the per-pixel path.
namespace portable {
#include "engine/render/SpanDrawerBlocks.inl"
}  // namespace portable
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define NV1_SPAN_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
#include "engine/render/SpanDrawerBlocks.inl"
}  // namespace avx2
#pragma GCC pop_options
#endif

bool HasAvx2() {
#ifdef NV1_SPAN_AVX2
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

bool blocksEnabled = true;

template <bool Bilinear, bool Repeat, TexelColour Colour, SpanBlend Blend>
void DrawRowBlocks(const RowState& row, const SpanTexture* texture, const Tint& tint, uint32_t flat) {
  if (!blocksEnabled) return DrawRow<true, Bilinear, Repeat, Colour, false, Blend>(row, texture, tint, flat);
#ifdef NV1_SPAN_AVX2
  if (HasAvx2()) return avx2::DrawRowBlocks<Bilinear, Repeat, Colour, Blend>(row, texture, tint, flat);
#endif
  portable::DrawRowBlocks<Bilinear, Repeat, Colour, Blend>(row, texture, tint, flat);
}

using RowFunction = void (*)(const RowState&, const SpanTexture*, const Tint&, uint32_t);

template <bool Bilinear, bool Repeat, bool Gouraud, SpanBlend Blend>
RowFunction PickStraight(const SpanTexture& t) {
  if constexpr (Gouraud) {
    if (t.transform) return DrawRow<true, Bilinear, Repeat, TexelColour::Transformed, Gouraud, Blend>;
    return t.premultiplied ? DrawRow<true, Bilinear, Repeat, TexelColour::Premultiplied, Gouraud, Blend>
                           : DrawRow<true, Bilinear, Repeat, TexelColour::Straight, Gouraud, Blend>;
  } else {
    if (t.transform) return DrawRowBlocks<Bilinear, Repeat, TexelColour::Transformed, Blend>;
    return t.premultiplied ? DrawRowBlocks<Bilinear, Repeat, TexelColour::Premultiplied, Blend>
                           : DrawRowBlocks<Bilinear, Repeat, TexelColour::Straight, Blend>;
  }
}

template <bool Gouraud, SpanBlend Blend>
RowFunction PickTextured(const SpanTexture& t) {
  if (t.bilinear) {
    return t.repeat ? PickStraight<true, true, Gouraud, Blend>(t) : PickStraight<true, false, Gouraud, Blend>(t);
  }
  return t.repeat ? PickStraight<false, true, Gouraud, Blend>(t) : PickStraight<false, false, Gouraud, Blend>(t);
}

template <SpanBlend Blend>
RowFunction Pick(const SpanTexture* t, bool gouraud) {
  if (!t) {
    return gouraud ? DrawRow<false, false, false, TexelColour::Premultiplied, true, Blend>
                   : DrawRow<false, false, false, TexelColour::Premultiplied, false, Blend>;
  }
  return gouraud ? PickTextured<true, Blend>(*t) : PickTextured<false, Blend>(*t);
}

int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }  // d > 0

// One edge's half-plane as a function of the pixel column at a given row: a pixel centre is
// inside when step * column + (base + perRow * rowCentre) >= 0.
struct Edge {
  int64_t step = 0, base = 0, perRow = 0;
};

Edge EdgeOf(int64_t px, int64_t py, int64_t qx, int64_t qy) {
  // E(x, y) = (qx - px) * (y - py) - (qy - py) * (x - px), positive inside.
  const int64_t a = -(qy - py), b = qx - px;
  // Ties go to the edge's left or top side only, so neighbours never both draw a pixel.
  const bool topLeft = a > 0 || (a == 0 && b > 0);
  Edge e;
  e.step = a * kSubpixel;
  e.perRow = b;
  e.base = a * (kSubpixel / 2) - a * px - b * py - (topLeft ? 0 : 1);
  return e;
}

}  // namespace

void SetSpanBlocksEnabled(bool enabled) { blocksEnabled = enabled; }

SpanColourTransform SpanColourTransform::From(Color mul, Color offset) {
  SpanColourTransform t;
  const float m[4] = {mul.r, mul.g, mul.b, mul.a}, o[4] = {offset.r, offset.g, offset.b, offset.a};
  for (int c = 0; c < 4; ++c) {
    // Multipliers beyond 0..16 and offsets beyond -2..2 saturate every texel anyway.
    t.mul[c] = int32_t(std::lround(std::clamp(m[c], 0.0f, 16.0f) * 256.0f));
    t.offset[c] = int32_t(std::lround(std::clamp(o[c], -2.0f, 2.0f) * 255.0f * 256.0f));
  }
  return t;
}

void DrawSpanTriangle(const PixelSurface& target, const RectInt& clip, const SpanTexture* texture,
                      const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, SpanBlend blend, SpanRows rows) {
  if (clip.width <= 0 || clip.height <= 0) return;
  if (texture && (!texture->texels || texture->width < 1 || texture->height < 1)) return;
  const DrawVertex* v[3] = {&a, &b, &c};
  std::array<int64_t, 3> sx{}, sy{};
  for (int i = 0; i < 3; ++i) {
    const Vector2 p = v[i]->position;
    if (!(std::fabs(p.x) < kFarPixels) || !(std::fabs(p.y) < kFarPixels)) return;
    sx[size_t(i)] = std::llround(double(p.x) * kSubpixel);
    sy[size_t(i)] = std::llround(double(p.y) * kSubpixel);
  }
  int64_t area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(v[1], v[2]);
    std::swap(sx[1], sx[2]);
    std::swap(sy[1], sy[2]);
  }
  const Edge edges[3] = {EdgeOf(sx[0], sy[0], sx[1], sy[1]), EdgeOf(sx[1], sy[1], sx[2], sy[2]),
                         EdgeOf(sx[2], sy[2], sx[0], sy[0])};

  Setup setup;
  for (size_t i = 0; i < 3; ++i) {
    setup.x[i] = double(sx[i]) / kSubpixel;
    setup.y[i] = double(sy[i]) / kSubpixel;
  }
  setup.det = (setup.x[1] - setup.x[0]) * (setup.y[2] - setup.y[0]) - (setup.x[2] - setup.x[0]) * (setup.y[1] - setup.y[0]);

  Plane pu, pv;
  if (texture) {
    const double w = texture->width, h = texture->height;
    pu = setup.PlaneOf(v[0]->uv.x * w, v[1]->uv.x * w, v[2]->uv.x * w);
    pv = setup.PlaneOf(v[0]->uv.y * h, v[1]->uv.y * h, v[2]->uv.y * h);
  }
  const bool gouraud = !(v[0]->color == v[1]->color) || !(v[0]->color == v[2]->color);
  const Tint tint = TintOf(v[0]->color);
  std::array<Plane, 4> colourPlanes;
  if (gouraud) {
    std::array<Tint, 3> t{TintOf(v[0]->color), TintOf(v[1]->color), TintOf(v[2]->color)};
    colourPlanes[0] = setup.PlaneOf(t[0].r, t[1].r, t[2].r);
    colourPlanes[1] = setup.PlaneOf(t[0].g, t[1].g, t[2].g);
    colourPlanes[2] = setup.PlaneOf(t[0].b, t[1].b, t[2].b);
    colourPlanes[3] = setup.PlaneOf(t[0].a, t[1].a, t[2].a);
  } else if (tint.a == 0 && !texture) {
    return;
  }
  const uint32_t flat = Modulate(0xFFFFFFFFu, tint);
  // A texel-for-pixel draw (glyphs, interface images at their native size) is a copy: filtering
  // it at a fractional offset would only blur it, so it samples the nearest texel.
  SpanTexture sampled;
  if (texture) {
    sampled = *texture;
    if (sampled.stride < sampled.width) sampled.stride = sampled.width;
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-3; };
    if (sampled.bilinear && near(std::fabs(pu.dx), 1) && near(pu.dy, 0) && near(pv.dx, 0) && near(std::fabs(pv.dy), 1))
      sampled.bilinear = false;
    texture = &sampled;
  }
  const RowFunction drawRow = blend == SpanBlend::Over ? Pick<SpanBlend::Over>(texture, gouraud)
                                                       : Pick<SpanBlend::Add>(texture, gouraud);

  const int64_t minY = std::min({sy[0], sy[1], sy[2]}), maxY = std::max({sy[0], sy[1], sy[2]});
  const int64_t minX = std::min({sx[0], sx[1], sx[2]}), maxX = std::max({sx[0], sx[1], sx[2]});
  const int64_t rowFirst = std::max<int64_t>(clip.y, FloorDiv(minY, kSubpixel));
  const int64_t rowLast = std::min<int64_t>(int64_t(clip.y) + clip.height - 1, FloorDiv(maxY, kSubpixel));
  const int64_t colFirst = std::max<int64_t>(clip.x, FloorDiv(minX, kSubpixel));
  const int64_t colLast = std::min<int64_t>(int64_t(clip.x) + clip.width - 1, FloorDiv(maxX, kSubpixel));
  if (colFirst > colLast) return;

  RowState row;
  if (texture) {
    row.du = ToFixed(pu.dx);
    row.dv = ToFixed(pv.dx);
  }
  if (gouraud) {
    for (size_t ch = 0; ch < 4; ++ch) row.colourStep[ch] = ToFixed(colourPlanes[ch].dx);
  }
  const bool someRows = rows.count > 1;
  for (int64_t y = rowFirst; y <= rowLast; ++y) {
    if (someRows && (y / kSpanRowGroup) % rows.count != rows.index) {
      y = (y / kSpanRowGroup + 1) * kSpanRowGroup - 1;  // on to the next group
      continue;
    }
    const int64_t centreY = y * kSubpixel + kSubpixel / 2;
    int64_t lo = colFirst, hi = colLast;
    for (const Edge& e : edges) {
      const int64_t k = e.base + e.perRow * centreY;
      if (e.step > 0) lo = std::max(lo, -FloorDiv(k, e.step));
      else if (e.step < 0) hi = std::min(hi, FloorDiv(k, -e.step));
      else if (k < 0) hi = lo - 1;
    }
    if (lo > hi) continue;
    const double px = double(lo) + 0.5, py = double(y) + 0.5;
    row.out = target.pixels + size_t(y) * size_t(target.width) + size_t(lo);
    row.count = int(hi - lo + 1);
    if (texture) {
      row.u = ToFixed(pu.At(px, py));
      row.v = ToFixed(pv.At(px, py));
    }
    if (gouraud) {
      for (size_t ch = 0; ch < 4; ++ch) row.colour[ch] = ToFixed(colourPlanes[ch].At(px, py));
    }
    // Rows of the target lie far apart, so the processor does not fetch them ahead by itself:
    // the same columns two rows down are asked for while this row is drawn.
    if (y + kRowsAhead <= rowLast) {
      const uint32_t* ahead = row.out + size_t(kRowsAhead) * size_t(target.width);
      for (int i = 0; i < row.count; i += kPixelsPerLine) __builtin_prefetch(ahead + i, 1);
      __builtin_prefetch(ahead + row.count - 1, 1);
    }
    drawRow(row, texture, tint, flat);
  }
}

}  // namespace nv1
