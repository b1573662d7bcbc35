/*
 * Draws the same textured quad twice, once with span blocks enabled and once without, and requires
 * identical pixels for each combination of filter, wrap, colour kind, blend, tint and shape.
 * FramedTexture builds the seeded source image and the span that points into it, Quad places the
 * corners, and Draw puts two triangles on a copy of a shared noisy background. The block switch
 * outlives a draw, so it is set before each one.
 */
#include "engine/render/SpanDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace nv1 {
namespace {

// A texture framed by one texel of what clamping or wrapping reads there, as the software
// device keeps them, with clear, half-clear and opaque texels.
struct FramedTexture {
  int width, height;
  std::vector<uint32_t> texels;
  // Points into texels, so it is valid only while this object lives; a copied struct would still
  // point at the first one's buffer.
  SpanTexture span;
  FramedTexture(int w, int h, bool repeat, bool premultiplied, uint32_t seed) : width(w), height(h) {
    std::mt19937 random(seed);
    std::vector<uint32_t> inner(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int dx = 2 * x - w, dy = 2 * y - h;
        // For 48 x 40 the limit is 1440: the corner (0, 0) gives 48 x 48 + 40 x 40 = 3904 and is
        // clear, the middle gives 0 and is not.
        const bool clear = dx * dx + dy * dy > w * h * 3 / 4;  // a disc: clear corners
        uint8_t a = clear ? 0 : uint8_t(random() % 4 == 0 ? random() % 256 : 255);
        uint8_t r = uint8_t(random()), g = uint8_t(random()), b = uint8_t(random());
        // Premultiplied colour may not exceed its alpha: at alpha 128 a red of 200 becomes 100.
        // Straight texels keep random colour even where alpha is 0.
        if (premultiplied) r = uint8_t(r * a / 255), g = uint8_t(g * a / 255), b = uint8_t(b * a / 255);
        inner[size_t(y) * size_t(w) + size_t(x)] = PackPixel(r, g, b, a);
      }
    }
    const int stride = w + 2;
    texels.resize(size_t(stride) * size_t(h + 2));
    auto at = [&](int x, int y) {
      // The second modulo brings a negative index back into range: with n 48, -1 becomes 47 when
      // repeating and 0 when clamping.
      auto wrap = [repeat](int i, int n) { return repeat ? (i % n + n) % n : std::clamp(i, 0, n - 1); };
      return inner[size_t(wrap(y, h)) * size_t(w) + size_t(wrap(x, w))];
    };
    for (int y = -1; y <= h; ++y)
      for (int x = -1; x <= w; ++x) texels[size_t(y + 1) * size_t(stride) + size_t(x + 1)] = at(x, y);
    // Texel (0, 0) lies one row and one column into the buffer, so reads at -1 and at width or
    // height land in the frame.
    span.texels = texels.data() + stride + 1;
    span.width = w;
    span.height = h;
    span.stride = stride;
    span.pad = 1;
    span.premultiplied = premultiplied;
    span.repeat = repeat;
  }
};

// A quad of size w x h turned by `degrees` about its centre (cx, cy), uv 0..uvScale.
std::vector<DrawVertex> Quad(float cx, float cy, float w, float h, float degrees, float uvScale, Color colour) {
  const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
  std::vector<DrawVertex> out;
  const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (const auto& k : corners) {
    const float x = k[0] * w, y = k[1] * h;
    // The uv comes from the corner before turning, so the image turns with the quad. A uvScale of
    // 2.7 puts the far corner at 2.7, well past the texture's edge.
    out.push_back({{cx + c * x - s * y, cy + s * x + c * y}, colour, {(k[0] + 0.5f) * uvScale, (k[1] + 0.5f) * uvScale}});
  }
  return out;
}

std::vector<uint32_t> Draw(const std::vector<uint32_t>& background, int width, int height, const RectInt& clip,
                           const SpanTexture& texture, const std::vector<DrawVertex>& quad, SpanBlend blend) {
  // Works on a copy, so both runs of a comparison start from the same background.
  std::vector<uint32_t> pixels = background;
  const PixelSurface target{pixels.data(), width, height};
  DrawSpanTriangle(target, clip, &texture, quad[0], quad[1], quad[2], blend);
  DrawSpanTriangle(target, clip, &texture, quad[0], quad[2], quad[3], blend);
  return pixels;
}

class SpanDrawerTest : public ::testing::Test {
 protected:
  // The test's last switch leaves blocks disabled, which would carry over into later tests of the
  // same process.
  void TearDown() override { SetSpanBlocksEnabled(true); }
};

// The block path fetches its texels by where a vector of coordinates says they lie and blends
// whole blocks in place: every kind of texture, colour and blend, turned, scaled, cut by the
// clip and running off the texture, must give the per-pixel path's bytes exactly.
TEST_F(SpanDrawerTest, BlocksGiveThePerPixelPathsBytes) {
  constexpr int kWidth = 181, kHeight = 133;
  std::mt19937 random(5);
  std::vector<uint32_t> background(size_t(kWidth) * size_t(kHeight));
  for (uint32_t& p : background) p = uint32_t(random());
  const SpanColourTransform transform = SpanColourTransform::From({0.8f, 1.3f, 0.5f, 0.9f}, {0.1f, -0.2f, 0.3f, 0.05f});
  struct Shape { const char* what; float cx, cy, w, h, degrees, uvScale; RectInt clip; };
  const Shape shapes[] = {
      {"turned and enlarged", 90, 66, 96, 96, 33, 1, {0, 0, kWidth, kHeight}},
      {"turned backwards, clipped", 60, 50, 120, 70, -71, 1, {17, 9, 101, 77}},
      {"shrunk", 40, 100, 23, 17, 12, 1, {0, 0, kWidth, kHeight}},
      {"texel for texel", 100, 60, 48, 40, 0, 1, {0, 0, kWidth, kHeight}},
      {"running off the texture", 120, 70, 150, 110, 8, 2.7f, {0, 0, kWidth, kHeight}},
      {"half off the target", 170, 5, 90, 90, 45, 1, {0, 0, kWidth, kHeight}},
  };
  const Color tints[] = {Color::White(), {0.9f, 0.4f, 0.7f, 0.6f}};
  int compared = 0;
  for (bool bilinear : {false, true})
    for (bool repeat : {false, true})
      for (int colour = 0; colour < 3; ++colour)  // premultiplied, straight, transformed
        for (SpanBlend blend : {SpanBlend::Over, SpanBlend::Add})
          for (const Color& tint : tints)
            for (const Shape& shape : shapes) {
              // The seed follows the case number, 1 to 288, so each case has its own texels and
              // gets the same ones on every run.
              FramedTexture texture(48, 40, repeat, colour == 0, uint32_t(compared + 1));
              texture.span.bilinear = bilinear;
              if (colour == 2) texture.span.transform = &transform;
              SCOPED_TRACE(std::string(shape.what) + (bilinear ? " bilinear" : " nearest") +
                           (repeat ? " repeat" : " clamp") + " colour " + std::to_string(colour) +
                           (blend == SpanBlend::Add ? " add" : " over") + (tint == Color::White() ? "" : " tinted"));
              const auto quad = Quad(shape.cx, shape.cy, shape.w, shape.h, shape.degrees, shape.uvScale, tint);
              SetSpanBlocksEnabled(true);
              const auto blocks = Draw(background, kWidth, kHeight, shape.clip, texture.span, quad, blend);
              SetSpanBlocksEnabled(false);
              const auto pixels = Draw(background, kWidth, kHeight, shape.clip, texture.span, quad, blend);
              // The first mismatch is kept as an index into the rows: 400 is reported as x 38, y
              // 2, since 400 = 2 x 181 + 38.
              size_t differing = 0, first = blocks.size();
              for (size_t i = 0; i < blocks.size(); ++i)
                if (blocks[i] != pixels[i] && differing++ == 0) first = i;
              EXPECT_EQ(differing, 0u) << "first at x " << first % kWidth << ", y " << first / kWidth;
              // Two paths that both draw nothing would also compare equal, so the picture must
              // differ from the background.
              EXPECT_NE(blocks, background) << "nothing drawn";
              ++compared;
            }
}

}  // namespace
}  // namespace nv1
