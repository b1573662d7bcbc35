// Canvases drawn on the software device over a world camera: hierarchy order, canvas group
// alpha, mask clipping with a hidden mask graphic, text glyphs, and the scale to the device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FixedAdvanceMeasurer.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1 {
namespace {

class CanvasDrawingTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    device = SoftwareRenderDevice::Create(200, 100);
    RenderDevice::SetCurrent(device.get());
    RenderPipeline::InstallFrameHook();
    Screen::SetSize(200, 100);
  }
  void TearDown() override {
    RenderDevice::SetCurrent(nullptr);
    UiFixture::TearDown();
  }
  // The colour at a screen point (origin bottom-left) of the last frame.
  Color At(int x, int y) {
    auto pixels = device->ReadPixels(nullptr);
    return pixels->GetPixel(x, 100 - 1 - y).ToColor();
  }
  static void ExpectColor(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.02) << where;
    EXPECT_NEAR(got.g, want.g, 0.02) << where;
    EXPECT_NEAR(got.b, want.b, 0.02) << where;
  }
  std::unique_ptr<SoftwareRenderDevice> device;
};

TEST_F(CanvasDrawingTest, GraphicsDrawInHierarchyOrderOverTheWorld) {
  // The world: green everywhere, through a camera.
  SceneObject* cam = SceneObject::Create("camera");
  cam->transform()->SetLocalPosition({0, 0, -10});
  cam->AddComponent<Camera>()->SetOrthographicSize(50);
  SceneObject* ground = SceneObject::Create("ground");
  ground->transform()->SetLocalScale({200, 100, 1});
  auto* sprite = ground->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::Create(std::make_shared<Texture>(8, 8, Color32{255, 255, 255, 255}), 8.0f));
  sprite->SetColor({0, 1, 0, 1});

  Canvas* canvas = MakeCanvas();
  MakeImage("red", canvas->sceneObject(), {0, 0, 100, 100})->SetColor({1, 0, 0, 1});
  MakeImage("blue", canvas->sceneObject(), {50, 0, 100, 50})->SetColor({0, 0, 1, 1});
  SceneObject* faded = MakeRect("faded", canvas->sceneObject(), {150, 50, 50, 50})->sceneObject();
  faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  MakeImage("white", faded, {0, 0, 50, 50});
  Image* mask = MakeImage("mask", canvas->sceneObject(), {0, 50, 20, 20});
  mask->sceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
  Image* yellow = MakeImage("yellow", mask->sceneObject(), {-50, -50, 300, 200});
  yellow->SetColor({1, 1, 0, 1});
  auto* text = MakeRect("text", canvas->sceneObject(), {100, 60, 50, 30})->sceneObject()->AddComponent<Text>();
  text->SetFont(std::make_shared<FixedAdvanceMeasurer>());
  text->SetFontSize(20);
  text->SetColor({0, 0, 0, 1});
  text->SetText("M");
  text->SetAlignment(TextAnchor::LowerLeft);

  StepFrames();
  ExpectColor(At(25, 25), {1, 0, 0, 1}, "red alone");
  ExpectColor(At(75, 25), {0, 0, 1, 1}, "blue, the later sibling, on top of red");
  ExpectColor(At(175, 25), {0, 1, 0, 1}, "the world where no graphic is");
  ExpectColor(At(175, 75), {0.5f, 1, 0.5f, 1}, "white at half alpha over the world");
  ExpectColor(At(10, 60), {1, 1, 0, 1}, "yellow inside its mask");
  ExpectColor(At(30, 60), {1, 0, 0, 1}, "yellow clipped outside its mask, the hidden mask graphic not drawn");
  // "M" at size 20 is a box from 1 to 9 across and 0 to 14.4 up from the baseline, which sits
  // 0.6 x 20 above the rectangle's bottom.
  ExpectColor(At(105, 70), {0, 0, 0, 1}, "the glyph");
  ExpectColor(At(115, 70), {0, 1, 0, 1}, "past the glyph");

  // A canvas scaled to the device: at scale 2 a 50-unit image covers 100 pixels.
  Fresh();
  RenderPipeline::InstallFrameHook();
  Screen::SetSize(200, 100);
  Canvas* scaled = MakeCanvas();
  scaled->SetScaleFactor(2);
  MakeImage("half", scaled->sceneObject(), {0, 0, 50, 50})->SetColor({1, 0, 1, 1});
  StepFrames();
  ExpectColor(At(95, 95), {1, 0, 1, 1}, "scaled image");
  ExpectColor(At(105, 95), {0, 0, 0, 1}, "outside it, the cleared screen");
}

}  // namespace
}  // namespace nv1
