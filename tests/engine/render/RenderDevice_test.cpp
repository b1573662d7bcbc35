/*
 * Draws small scenes through the software, null and window render devices and compares pixels,
 * targets and frame counts with values worked out by hand. Most tests pass four corners and six
 * indices to DrawGeometry, then call ReadPixels, which also brings queued triangles onto the
 * target before it returns them. The render target and clip rectangle stay set on a device from
 * one call to the next, so a test that changes them puts them back before it relies on the screen.
 * The current device is shared by the whole process and has to be cleared before that device is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// Two triangles covering [x0, x1) x [y0, y1) of the target with the whole texture.
void DrawQuad(RenderDevice& device, const Texture* texture, RectInt r, Color color, BlendMode blend,
              TextureVariant variant = TextureVariant::Normal) {
  // Corners lie on whole coordinates and pixel centres at .5, so no centre falls on an outer edge
  // and the covered pixels are exactly those of the rectangle.
  float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.width), y1 = float(r.y + r.height);
  DrawVertex v[4] = {{{x0, y0}, color, {0, 0}}, {{x1, y0}, color, {1, 0}}, {{x1, y1}, color, {1, 1}},
                     {{x0, y1}, color, {0, 1}}};
  int idx[6] = {0, 1, 2, 0, 2, 3};
  device.DrawGeometry(texture, variant, v, idx, blend);
}

void ExpectNear(Color32 actual, Color32 expected, int tolerance, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
  EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

class SoftwareDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = SoftwareRenderDevice::Create(32, 32);
    RenderDevice::SetCurrent(device.get());
  }
  // The fixture's members are destroyed after TearDown, so without this the current device would
  // point at freed memory.
  void TearDown() override { RenderDevice::SetCurrent(nullptr); }
  // Reads the whole screen for one pixel, so tests that look at many pixels take one ReadPixels
  // result and keep it.
  Color32 ScreenPixel(int x, int y) { return device->ReadPixels(nullptr)->GetPixel(x, y); }
  std::unique_ptr<SoftwareRenderDevice> device;
};

// Source alpha 128 is about 0.502. Alpha blending over blue leaves 255 x 0.502 = 128 red and 255 x
// 0.498 = 127 blue. The premultiplied texture already holds 128 in red, so it must give the same
// result without a second multiplication.
TEST_F(SoftwareDeviceTest, BlendModesOverBlue) {
  auto straightRed = std::make_shared<Texture>(4, 4, Color32{255, 0, 0, 128});
  auto premultipliedRed = std::make_shared<Texture>(4, 4, Color32{128, 0, 0, 128});
  premultipliedRed->set_premultiplied(true);
  struct Case {
    const char* name;
    // Not owned: the shared pointers above keep the textures alive through the loop. Null draws
    // the plain tint.
    const Texture* texture;
    Color tint;
    BlendMode blend;
    Color32 expected;
  };
  // With half tint the alpha falls to 64, giving 64 red and 191 blue; in premultiplied mode the
  // tint's alpha must scale the colour too, or red would stay at 128. Additive adds the 128 red
  // and leaves the blue at 255.
  const Case cases[] = {
      {"alpha", straightRed.get(), Color::White(), BlendMode::Alpha, {128, 0, 127, 255}},
      {"alpha with half tint", straightRed.get(), Color(1, 1, 1, 0.5f), BlendMode::Alpha, {64, 0, 191, 255}},
      {"premultiplied", premultipliedRed.get(), Color::White(), BlendMode::Premultiplied, {128, 0, 127, 255}},
      {"premultiplied with half tint", premultipliedRed.get(), Color(1, 1, 1, 0.5f), BlendMode::Premultiplied,
       {64, 0, 191, 255}},
      {"additive", straightRed.get(), Color::White(), BlendMode::Additive, {128, 0, 255, 255}},
      {"untextured alpha", nullptr, Color(0, 1, 0, 0.5f), BlendMode::Alpha, {0, 128, 127, 255}},
      {"vertex colour multiplies texel", straightRed.get(), Color(0.5f, 1, 1, 1), BlendMode::Alpha,
       {64, 0, 127, 255}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh blue background, since blending depends on what is already there.
    device->SetRenderTarget(nullptr);
    device->Clear(Color(0, 0, 1, 1));
    DrawQuad(*device, c.texture, {0, 0, 32, 32}, c.tint, c.blend);
    ExpectNear(ScreenPixel(16, 16), c.expected, 3, c.name);
  }
}

// The silhouette takes only the texel's alpha and paints it white. Grey weighs the channels: (299
// x 200 + 587 x 100) / 1000 = 118, with no blue term because the texel's blue is 0.
TEST_F(SoftwareDeviceTest, VariantsSampleSilhouetteAndLuminance) {
  auto texture = std::make_shared<Texture>(2, 2, Color32{200, 100, 0, 255});
  device->Clear(Color::Black());
  DrawQuad(*device, texture.get(), {0, 0, 16, 32}, Color::White(), BlendMode::Alpha, TextureVariant::Silhouette);
  DrawQuad(*device, texture.get(), {16, 0, 16, 32}, Color::White(), BlendMode::Alpha, TextureVariant::Grey);
  ExpectNear(ScreenPixel(8, 8), {255, 255, 255, 255}, 2, "silhouette");
  const uint8_t lum = uint8_t((299 * 200 + 587 * 100) / 1000);
  ExpectNear(ScreenPixel(24, 8), {lum, lum, lum, 255}, 2, "grey");
}

TEST_F(SoftwareDeviceTest, ClipRectangleKeepsOutsidePixels) {
  device->Clear(Color::Black());
  device->SetClipRect(RectInt{8, 8, 8, 8});
  // Clear must obey the clip as well. Inside, the red quad covers this green, so a clear that
  // ignored the clip would show up at the two outside points.
  device->Clear(Color(0, 1, 0, 1));
  DrawQuad(*device, nullptr, {0, 0, 32, 32}, Color(1, 0, 0, 1), BlendMode::Alpha);
  device->SetClipRect(std::nullopt);
  ExpectNear(ScreenPixel(12, 12), {255, 0, 0, 255}, 0, "inside");
  ExpectNear(ScreenPixel(4, 4), {0, 0, 0, 255}, 0, "outside, before");
  ExpectNear(ScreenPixel(20, 20), {0, 0, 0, 255}, 0, "outside, after");
}

// The render texture starts out transparent, so drawing straight red at alpha 128 into it leaves
// (128, 0, 0, 128): colour already multiplied by alpha. It therefore has to be shown with
// Premultiplied; Alpha would multiply again and leave about 64 red.
TEST_F(SoftwareDeviceTest, RenderTextureHoldsPremultipliedContentAndShowsLikeDirectDrawing) {
  RenderTexture target(16, 16);
  ASSERT_TRUE(target.Create());
  auto red = std::make_shared<Texture>(2, 2, Color32{255, 0, 0, 128});
  device->SetRenderTarget(&target);
  DrawQuad(*device, red.get(), {0, 0, 16, 16}, Color::White(), BlendMode::Alpha);
  ExpectNear(device->ReadPixels(&target)->GetPixel(8, 8), {128, 0, 0, 128}, 2, "premultiplied content");

  device->SetRenderTarget(nullptr);
  device->Clear(Color(0, 0, 1, 1));
  DrawQuad(*device, &target, {0, 0, 32, 32}, Color::White(), BlendMode::Premultiplied);
  ExpectNear(ScreenPixel(16, 16), {128, 0, 127, 255}, 3, "shown premultiplied");

  // New content shows on the next draw: derived copies follow the content version.
  device->SetRenderTarget(&target);
  // The target was already drawn to the screen once, so a copy kept from that draw would still
  // show the old red.
  device->Clear(Color(0, 1, 0, 1));
  device->SetRenderTarget(nullptr);
  DrawQuad(*device, &target, {0, 0, 32, 32}, Color::White(), BlendMode::Premultiplied);
  ExpectNear(ScreenPixel(16, 16), {0, 255, 0, 255}, 1, "refreshed");

  target.Release();
  EXPECT_FALSE(target.IsCreated());
  device->SetRenderTarget(&target);  // re-created on demand
  EXPECT_TRUE(target.IsCreated());
  ExpectNear(device->ReadPixels(&target)->GetPixel(1, 1), {0, 0, 0, 0}, 0, "cleared when re-created");
}

// The device is not told of the edit: it has to notice by itself that the texture's pixels changed
// since the first draw. Opaque colours leave no rounding, hence the tolerance of 0.
TEST_F(SoftwareDeviceTest, EditedPixelsAreUploadedAgain) {
  auto texture = std::make_shared<Texture>(2, 2, Color32{255, 0, 0, 255});
  DrawQuad(*device, texture.get(), {0, 0, 32, 32}, Color::White(), BlendMode::Alpha);
  ExpectNear(ScreenPixel(5, 5), {255, 0, 0, 255}, 0, "first upload");
  texture->Fill({0, 0, 255, 255});
  DrawQuad(*device, texture.get(), {0, 0, 32, 32}, Color::White(), BlendMode::Alpha);
  ExpectNear(ScreenPixel(5, 5), {0, 0, 255, 255}, 0, "after edit");
}

// A textured quad of w x h turned by `degrees` about (cx, cy).
void DrawTurnedQuad(RenderDevice& device, const Texture* texture, float cx, float cy, float w, float h, float degrees,
                    Color color, BlendMode blend) {
  const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
  const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  DrawVertex v[4];
  for (int i = 0; i < 4; ++i) {
    const float x = corners[i][0] * w, y = corners[i][1] * h;
    // The corner is scaled, turned and then moved to the centre, while the texture coordinate
    // comes from the unturned corner, so the image turns with the quad. Corner (-0.5, -0.5) gives
    // (0, 0).
    v[i] = {{cx + c * x - s * y, cy + s * x + c * y}, color, {corners[i][0] + 0.5f, corners[i][1] + 0.5f}};
  }
  int idx[6] = {0, 1, 2, 0, 2, 3};
  device.DrawGeometry(texture, TextureVariant::Normal, v, idx, blend);
}

// Triangles wait in a queue and a busy frame is drawn by several threads: the pixels must be
// those of drawing every call at once, through clip changes, every blend and the colour
// transform, however the frame's rows are shared out.
TEST(SoftwareDeviceQueueTest, ABusyFrameComesOutAsDrawingEachCallAtOnce) {
  constexpr int kWidth = 640, kHeight = 360;
  auto disc = std::make_shared<Texture>(48, 48);
  // A colour ramp with alpha 200 inside a radius of 20 and 0 outside: (5, 24) gives 361 and is
  // drawn, (4, 24) gives 400 and is not. The largest channel value, 5 x 47 = 235, fits a byte.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      disc->SetPixel(x, y, {uint8_t(5 * x), uint8_t(5 * y), 90, uint8_t((x - 24) * (x - 24) + (y - 24) * (y - 24) < 400 ? 200 : 0)});
  disc->set_filterMode(FilterMode::Bilinear);
  auto square = std::make_shared<Texture>(8, 8, Color32{40, 200, 120, 255});
  // Draws the same scene on a new device each time, so neither the clip nor any queued work
  // carries over; the flag is the only difference between the two runs.
  auto frame = [&](bool flushEveryCall) {
    auto device = SoftwareRenderDevice::Create(kWidth, kHeight);
    device->Clear(Color(0.1f, 0.2f, 0.3f, 1));
    auto settle = [&] {
      // The pixels are thrown away: the read is there to force out the triangle just queued before
      // the next call arrives.
      if (flushEveryCall) device->ReadPixels(nullptr);
    };
    for (int i = 0; i < 240; ++i) {
      // The clip is on for the second half of every 60 calls and starts further right each time: x
      // is 27 at call 30 and 42 at call 90. A queued triangle must keep the clip that held when it
      // was issued.
      if (i % 60 == 30) device->SetClipRect(RectInt{20 + i / 4, 10, 400, 300});
      if (i % 60 == 0) device->SetClipRect(std::nullopt);
      // The remainders scatter the quads over the frame, some reaching past its edges, and are the
      // same in both runs.
      const float cx = float((i * 97) % kWidth), cy = float((i * 61) % kHeight);
      // The test for 7 comes first, so call 35 is additive although it also divides by 5.
      const BlendMode blend = i % 7 == 0 ? BlendMode::Additive : (i % 5 == 0 ? BlendMode::Premultiplied : BlendMode::Alpha);
      if (i % 11 == 0) {
        DrawVertex v[3] = {{{cx, cy}, Color::White(), {0, 0}}, {{cx + 90, cy + 10}, Color::White(), {1, 0}},
                           {{cx + 30, cy + 80}, Color::White(), {0, 1}}};
        int idx[3] = {0, 1, 2};
        // The factor 1.2 and the offset -0.1 lie outside 0 to 1, so results may need limiting, and
        // both runs must do that alike.
        device->DrawColorTransformed(*disc, v, idx, Color(0.7f, 1.2f, 0.9f, 1), Color(0.2f, 0, -0.1f, 0));
      } else {
        DrawTurnedQuad(*device, i % 3 == 0 ? square.get() : disc.get(), cx, cy, 96, 96, float(i * 13),
                       Color(1, 1, 1, i % 4 == 0 ? 0.6f : 1), blend);
      }
      settle();
    }
    return device->ReadPixels(nullptr)->pixels();
  };
  const std::vector<uint8_t> queued = frame(false), atOnce = frame(true);
  ASSERT_EQ(queued.size(), atOnce.size());
  size_t differing = 0;
  // Each unequal byte adds one, so a failure tells how far the frames differ; a single byte is
  // enough to fail.
  for (size_t i = 0; i < queued.size(); ++i) differing += queued[i] != atOnce[i];
  EXPECT_EQ(differing, 0u);
}

// A texture edited between two draws of one frame shows each draw as it was when drawn.
TEST_F(SoftwareDeviceTest, ATextureEditedBetweenQueuedDrawsShowsWhatEachDrawSaw) {
  auto texture = std::make_shared<Texture>(2, 2, Color32{255, 0, 0, 255});
  DrawQuad(*device, texture.get(), {0, 0, 16, 32}, Color::White(), BlendMode::Alpha);
  // The first quad may still be waiting in the queue here. It must be drawn with the red pixels
  // all the same, so the edit may not reach back to it.
  texture->Fill({0, 0, 255, 255});
  DrawQuad(*device, texture.get(), {16, 0, 16, 32}, Color::White(), BlendMode::Alpha);
  ExpectNear(ScreenPixel(5, 5), {255, 0, 0, 255}, 0, "drawn before the edit");
  ExpectNear(ScreenPixel(25, 5), {0, 0, 255, 255}, 0, "drawn after it");
}

// Two triangles that share an edge draw each pixel once, whatever the angle: a half-opaque
// quad turned about its centre leaves no pixel blended twice (brighter) or skipped (a hole).
TEST_F(SoftwareDeviceTest, SharedEdgesDrawEachPixelOnce) {
  // At 0 degrees the outer edges lie on whole coordinates; the other angles make them and the
  // shared diagonal cut through pixels.
  for (float degrees : {0.0f, 30.0f, 45.0f, 72.5f}) {
    device->Clear(Color::Black());
    const float r = degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    auto at = [&](float x, float y) { return Vector2{16 + cs * x - sn * y, 16 + sn * x + cs * y}; };
    const Color half(1, 1, 1, 0.5f);
    DrawVertex v[4] = {{at(-10, -10), half, {0, 0}}, {at(10, -10), half, {1, 0}}, {at(10, 10), half, {1, 1}},
                       {at(-10, 10), half, {0, 1}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    device->DrawGeometry(nullptr, TextureVariant::Normal, v, idx, BlendMode::Alpha);
    auto shot = device->ReadPixels(nullptr);
    int covered = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int value = shot->GetPixel(x, y).r;
        // One blend of half-opaque white over black gives 128, a second would give about 191, so
        // only 0 and values next to 128 are allowed.
        EXPECT_TRUE(value == 0 || std::abs(value - 128) <= 1) << degrees << " deg at " << x << "," << y;
        covered += value > 0;
      }
    EXPECT_NEAR(covered, 400, 24) << degrees << " deg";  // the quad's area in pixels
    EXPECT_EQ(shot->GetPixel(16, 16).r, 128) << degrees << " deg: the centre, on the diagonal";
  }
}

TEST_F(SoftwareDeviceTest, TexturesSampleAsTheirFilterAndWrapModesAsk) {
  // Black and white texels stretched over 16 pixels.
  auto texture = std::make_shared<Texture>(2, 1, Color32{0, 0, 0, 255});
  texture->SetPixel(1, 0, {255, 255, 255, 255});
  // Stretches the texture over a strip 16 pixels wide and 4 high and returns the red values of row
  // 2. uvRight is the texture coordinate at the far corner, so an x of 2 runs across the texture
  // twice.
  auto row = [&](Vector2 uvRight) {
    device->Clear(Color::Black());
    DrawVertex v[4] = {{{0, 0}, Color::White(), {0, 0}}, {{16, 0}, Color::White(), {uvRight.x, 0}},
                       {{16, 4}, Color::White(), {uvRight.x, uvRight.y}}, {{0, 4}, Color::White(), {0, uvRight.y}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    device->DrawGeometry(texture.get(), TextureVariant::Normal, v, idx, BlendMode::Alpha);
    auto shot = device->ReadPixels(nullptr);
    std::vector<int> values;
    for (int x = 0; x < 16; ++x) values.push_back(shot->GetPixel(x, 2).r);
    return values;
  };
  texture->set_filterMode(FilterMode::Point);
  const std::vector<int> point = row({1, 1});
  EXPECT_EQ(point, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255}));

  texture->set_filterMode(FilterMode::Bilinear);
  const std::vector<int> bilinear = row({1, 1});
  // Clamped at both ends, a ramp between the texel centres (at x = 4 and 12): pixel 8's
  // centre is 9 / 16 of the way.
  EXPECT_EQ(bilinear[0], 0);
  EXPECT_EQ(bilinear[15], 255);
  EXPECT_NEAR(bilinear[8], 255 * 9 / 16, 2);
  // The centres of pixels 4 to 11 lie between the two texel centres, so every step there rises, by
  // about 255 / 8 = 32.
  for (int x = 5; x < 12; ++x) EXPECT_GT(bilinear[size_t(x)], bilinear[size_t(x) - 1]) << x;

  // Texel for pixel, even half a pixel off, a bilinear texture is copied, not blurred: the
  // centres of pixels 4 and 5 are inside, the texels land on them whole.
  device->Clear(Color(0, 0, 1, 1));
  DrawVertex one[4] = {{{4.5f, 0}, Color::White(), {0, 0}}, {{6.5f, 0}, Color::White(), {1, 0}},
                       {{6.5f, 1}, Color::White(), {1, 1}}, {{4.5f, 1}, Color::White(), {0, 1}}};
  int quad[6] = {0, 1, 2, 0, 2, 3};
  device->DrawGeometry(texture.get(), TextureVariant::Normal, one, quad, BlendMode::Alpha);
  auto copied = device->ReadPixels(nullptr);
  // Pixel 4's centre, 4.5, lies on the left edge and is drawn; pixel 6's centre, 6.5, lies on the
  // right edge and is not, so it keeps the blue. Pixel 5's centre is half way across, where
  // ordinary bilinear sampling would give a grey of about 128 instead of white.
  EXPECT_EQ(copied->GetPixel(4, 0), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(copied->GetPixel(5, 0), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(copied->GetPixel(6, 0), (Color32{0, 0, 255, 255}));

  texture->set_filterMode(FilterMode::Point);
  texture->set_wrapMode(TextureWrapMode::Repeat);
  // Two copies over 16 pixels make 8 pixels a copy and 4 a texel.
  const std::vector<int> repeated = row({2, 1});
  EXPECT_EQ(repeated, (std::vector<int>{0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255}));
}

TEST_F(SoftwareDeviceTest, VertexColoursBlendAcrossATriangleAndOffTargetPartsAreCut) {
  device->Clear(Color::Black());
  // A horizontal gradient from red to green, reaching far outside the target on every side.
  DrawVertex v[4] = {{{-1000, -1000}, Color(1, 0, 0, 1), {0, 0}}, {{1032, -1000}, Color(0, 1, 0, 1), {0, 0}},
                     {{1032, 1000}, Color(0, 1, 0, 1), {0, 0}}, {{-1000, 1000}, Color(1, 0, 0, 1), {0, 0}}};
  int idx[6] = {0, 1, 2, 0, 2, 3};
  device->DrawGeometry(nullptr, TextureVariant::Normal, v, idx, BlendMode::Alpha);
  auto shot = device->ReadPixels(nullptr);
  // x = 16 is 1016 / 2032 of the way from red to green.
  const int green = int(255 * 1016.5f / 2032);
  // The colour is taken at the pixel's centre, x = 16.5, which is 1016.5 / 2032 of the way: green
  // is 127 and red 128. If cutting off the outside parts also moved the colours to the cut edges,
  // the values here would still be near this, but the ends would be far more saturated.
  ExpectNear(shot->GetPixel(16, 3), {uint8_t(255 - green), uint8_t(green), 0, 255}, 2, "middle");
  ExpectNear(shot->GetPixel(16, 30), shot->GetPixel(16, 3), 0, "the same down the column");
  EXPECT_LT(shot->GetPixel(0, 16).g, shot->GetPixel(31, 16).g);
}

TEST_F(SoftwareDeviceTest, StatsCountAFrame) {
  DrawQuad(*device, nullptr, {0, 0, 4, 4}, Color::White(), BlendMode::Alpha);
  DrawQuad(*device, nullptr, {0, 0, 4, 4}, Color::White(), BlendMode::Alpha);
  EXPECT_EQ(device->frameStats().drawCalls, 2);
  EXPECT_EQ(device->frameStats().triangles, 4);
  // Present ends the frame: the running counts become lastFrameStats and start again from zero.
  device->Present();
  EXPECT_EQ(device->frameStats().drawCalls, 0);
  EXPECT_EQ(device->lastFrameStats().triangles, 4);
}

TEST(SoftwareDeviceLargeTriangleTest, AFullScreenImageMapsItsTextureAcrossBothTriangles) {
  // A screen-sized quad over a half-size texture maps the texture alike across both
  // triangles (rasterisers with too little precision shift the second one at this size).
  auto device = SoftwareRenderDevice::Create(1334, 750);
  RenderDevice::SetCurrent(device.get());
  auto texture = std::make_shared<Texture>(667, 375, Color32{255, 0, 0, 255});
  // Green begins at texel 334, which is screen x = 668 at two pixels a texel.
  for (int y = 0; y < 375; ++y)
    for (int x = 334; x < 667; ++x) texture->SetPixel(x, y, {0, 255, 0, 255});
  device->Clear(Color::Black());
  DrawQuad(*device, texture.get(), {0, 0, 1334, 750}, Color::White(), BlendMode::Alpha);
  auto screen = device->ReadPixels(nullptr);
  // Points on both sides of the quad's diagonal, away from the colour edge at x = 668.
  struct Point { int x, y; bool green; };
  // The quad's diagonal runs from the top-left corner to (1334, 750). (600, 700) and (600, 40) lie
  // on opposite sides of it and must both be red, as (740, 700) and (740, 40) must both be green.
  for (Point p : {Point{40, 40, false}, Point{600, 700, false}, Point{40, 700, false}, Point{1300, 40, true},
                  Point{1300, 700, true}, Point{740, 700, true}, Point{740, 40, true}, Point{600, 40, false}}) {
    ExpectNear(screen->GetPixel(p.x, p.y), p.green ? Color32{0, 255, 0, 255} : Color32{255, 0, 0, 255}, 0,
               (std::to_string(p.x) + "," + std::to_string(p.y)).c_str());
  }
  EXPECT_EQ(device->frameStats().triangles, 2);
  // There is no fixture here to clear the current device, so it is done before the local one is
  // destroyed.
  RenderDevice::SetCurrent(nullptr);
}

// This device keeps the rules for targets: setting one creates it if needed, and releasing the one
// in use puts the device back to the screen, so it does not hold on to a released target.
TEST(NullRenderDeviceTest, KeepsTargetAndCreatesRenderTextures) {
  NullRenderDevice device(100, 50);
  RenderTexture target(8, 8);
  device.SetRenderTarget(&target);
  EXPECT_TRUE(target.IsCreated());
  EXPECT_EQ(device.renderTarget(), &target);
  target.Release();
  EXPECT_EQ(device.renderTarget(), nullptr);
  EXPECT_EQ(device.ScreenRect(), (RectInt{0, 0, 100, 50}));
}

}  // namespace
}  // namespace nv1

// The window path, on SDL's dummy video driver (no display needed).
#include <SDL.h>

namespace nv1 {
namespace {

TEST(WindowDeviceTest, DrawsReadsAndPresentsOnAWindow) {
  // SDL chooses its video driver when the subsystem starts, so the hint has to come first.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("nv1 test", 0, 0, 48, 24, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    // The inner block destroys the device before the window it draws to.
    auto device = SdlRenderDevice::CreateForWindow(window);
    EXPECT_EQ(device->ScreenRect(), (RectInt{0, 0, 48, 24}));
    device->Clear(Color(0, 0, 1, 1));
    auto red = std::make_shared<Texture>(2, 2, Color32{255, 0, 0, 255});
    DrawQuad(*device, red.get(), {0, 0, 24, 24}, Color::White(), BlendMode::Alpha);
    // Read before Present, because SDL does not promise that the back buffer keeps its content
    // afterwards.
    auto pixels = device->ReadPixels(nullptr);
    EXPECT_EQ(pixels->GetPixel(4, 4), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(pixels->GetPixel(40, 4).b, 255);
    device->Present();
    // Only the quad counts as a draw call; the clear and the read add none.
    EXPECT_EQ(device->lastFrameStats().drawCalls, 1);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The video subsystem is already shut down, so the null window has to be turned away before any
  // SDL drawing set-up could matter.
  EXPECT_THROW(SdlRenderDevice::CreateForWindow(nullptr), ArgumentNullError);
}

}  // namespace
}  // namespace nv1
