/*
 * Checks that the adapter fits an orthographic camera so that the design width exactly spans the
 * camera's viewport on any screen shape. The size is the design width divided by the viewport's
 * aspect ratio and halved, and the camera is centred so that the world origin falls on the lower
 * left corner of the view. Tests set the screen and its insets, build a camera, and step a frame
 * when a later change has to be noticed. The full-screen mode ignores the insets, while the
 * one-sided mode narrows the viewport by them.
 */
#include "src/ui/Nv1CameraAdapter.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

class Nv1CameraAdapterTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Nv1SafeAreaService::ResetForTests();
  }
  void TearDown() override {
    Nv1SafeAreaService::ResetForTests();
    EngineFixture::TearDown();
  }
  // The object stays inactive until the mode is set, so the adapter's first fit on activation
  // already uses the requested mode.
  static Nv1CameraAdapter* MakeAdapter(Nv1CameraViewportMode mode) {
    SceneObject* o = SceneObject::Create("Main Camera");
    o->SetActive(false);
    o->transform()->SetPosition({0, 0, -10});
    o->AddComponent<Camera>();
    auto* adapter = o->AddComponent<Nv1CameraAdapter>();
    adapter->SetViewportMode(mode);
    o->SetActive(true);
    return adapter;
  }
  static Camera* CameraOf(Nv1CameraAdapter* a) { return a->GetComponent<Camera>(); }
};

TEST_F(Nv1CameraAdapterTest, TheDesignWidthFillsTheVisibleWidth) {
  Screen::SetSize(2400, 1080);
  Screen::SetSafeAreaInsets(100, 0);
  Camera* full = CameraOf(MakeAdapter(Nv1CameraViewportMode::FullScreen));
  // The aspect ratio is 2400 / 1080 = 2.222, so 1334 units of width need a height of 600.3 and a
  // half height of 300.15.
  const float fullSize = 1334.0f / (2400.0f / 1080.0f) / 2;
  EXPECT_FLOAT_EQ(full->orthographicSize(), fullSize);
  EXPECT_EQ(full->rect(), (Rect{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(full->transform()->position().x, 667);
  EXPECT_FLOAT_EQ(full->transform()->position().y, fullSize);
  // The adapter moves only x and y. The depth given in MakeAdapter must survive, or the camera
  // could end up in the plane it draws.
  EXPECT_FLOAT_EQ(full->transform()->position().z, -10);

  Camera* oneSided = CameraOf(MakeAdapter(Nv1CameraViewportMode::OneSidedHorizontalSafeArea));
  const Rect r = oneSided->rect();
  EXPECT_FLOAT_EQ(r.x, 100.0f / 2400.0f);
  EXPECT_FLOAT_EQ(r.width, 1 - 100.0f / 2400.0f);
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_FLOAT_EQ(r.height, 1);
  // The viewport is 2300 pixels wide after the inset, so the ratio drops to 2.13 and the half
  // height rises to about 313.2.
  EXPECT_FLOAT_EQ(oneSided->orthographicSize(), 1334.0f / (2300.0f / 1080.0f) / 2);
}

TEST_F(Nv1CameraAdapterTest, ItRefitsWhenTheScreenOrTheNotchChanges) {
  Screen::SetSize(1334, 750);
  Nv1CameraAdapter* full = MakeAdapter(Nv1CameraViewportMode::FullScreen);
  Nv1CameraAdapter* oneSided = MakeAdapter(Nv1CameraViewportMode::OneSidedHorizontalSafeArea);
  EXPECT_FLOAT_EQ(CameraOf(full)->orthographicSize(), 375);

  // A notch on the right: the one-sided camera loses the strip at its right edge on the next
  // frame's poll; the full-screen one ignores it.
  Screen::SetSafeAreaInsets(0, 134);
  StepFrames();
  EXPECT_EQ(CameraOf(full)->rect(), (Rect{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(CameraOf(oneSided)->rect().x, 0);
  EXPECT_FLOAT_EQ(CameraOf(oneSided)->rect().width, 1200.0f / 1334.0f);
  // 1334 - 134 leaves 1200 pixels, a ratio of 1.6, so the size grows from 375 to 416.875 to keep
  // all 1334 units in view.
  EXPECT_FLOAT_EQ(CameraOf(oneSided)->orthographicSize(), 1334.0f / (1200.0f / 750.0f) / 2);

  Screen::SetSize(2000, 1000);
  StepFrames();
  EXPECT_FLOAT_EQ(CameraOf(full)->orthographicSize(), 1334.0f / 2 / 2);
  EXPECT_FLOAT_EQ(CameraOf(full)->transform()->position().y, 1334.0f / 2 / 2);

  // A notch wider than the screen leaves one pixel.
  Screen::SetSize(100, 50);
  Screen::SetSafeAreaInsets(0, 500);
  StepFrames();
  // The width is clamped to one pixel, 0.01 of this 100-pixel screen, which keeps the aspect ratio
  // above zero for the division.
  EXPECT_NEAR(CameraOf(oneSided)->rect().width, 1.0f / 100.0f, 1e-6);
}

TEST_F(Nv1CameraAdapterTest, AnUnsetDesignSizeFallsBackToTheBattleCanvas) {
  Screen::SetSize(1334, 750);
  Nv1CameraAdapter* adapter = MakeAdapter(Nv1CameraViewportMode::FullScreen);
  adapter->SetDesignSize(0, -1);
  adapter->ApplyAdapter();
  EXPECT_FLOAT_EQ(CameraOf(adapter)->orthographicSize(), 375);
  EXPECT_FLOAT_EQ(adapter->transform()->position().x, 667);
  adapter->SetDesignSize(1136, 640);
  adapter->ApplyAdapter();
  // 1136 / 1.7787 / 2 is about 319.3, not the 320 that half the design height would give: the
  // width alone sets the size.
  EXPECT_FLOAT_EQ(CameraOf(adapter)->orthographicSize(), 1136.0f / (1334.0f / 750.0f) / 2);
  EXPECT_FLOAT_EQ(adapter->transform()->position().x, 568);
}

}  // namespace
}  // namespace nv1::game
