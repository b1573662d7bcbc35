// What the animation runtime draws, on the software device, against golden images: a three-level
// tree driven by its real clip (the body mirrored and shearing, the head tinted and lit), and a
// loading animation frozen on its command-stop frame by its stop controller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "src/anim/AnimFixturePackage.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/Nv1FlashTimelineStopController.h"

namespace nv1::game {
namespace {

class AnimationGoldenTest : public testing::AnimFixtureTest {
 protected:
  void SetUp() override {
    AnimFixtureTest::SetUp();
    device_ = SoftwareRenderDevice::Create(200, 160);
    RenderDevice::SetCurrent(device_.get());
    SceneObject* camObject = SceneObject::Create("Main Camera");
    camObject->transform()->SetLocalPosition({0, 30, -10});
    auto* camera = camObject->AddComponent<Camera>();
    camera->SetOrthographicSize(80);  // one world unit per pixel
    camera->SetBackgroundColor(Color(0.15f, 0.15f, 0.2f, 1));
    camera->SetMainCamera(true);
  }
  void TearDown() override {
    RenderPipeline::ResetForTests();
    RenderDevice::SetCurrent(nullptr);
    device_.reset();
    AnimFixtureTest::TearDown();
  }
  // Renders the frame and compares it with tests/fixtures/anim/<name>.png (NV1_UPDATE_GOLDEN
  // writes it).
  std::shared_ptr<Texture> ExpectGolden(const std::string& name) {
    const std::string out = ::testing::TempDir() + "/nv1_" + name + ".png";
    RenderPipeline::RequestScreenshot(out);
    RenderPipeline::RenderFrame();
    auto actual = Texture::LoadFile(out);
    const std::string golden = std::string(NV1_FIXTURES_DIR) + "/anim/" + name + ".png";
    if (std::getenv("NV1_UPDATE_GOLDEN")) std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
    auto expected = Texture::LoadFile(golden);
    EXPECT_TRUE(expected) << golden;
    if (!expected) return actual;
    ImageCompareResult result = CompareImages(*actual, *expected);
    if (!result.matches && result.diff) result.diff->SavePng(::testing::TempDir() + "/nv1_" + name + "_diff.png");
    EXPECT_TRUE(result.matches) << result.Describe() << " (actual: " << out << ")";
    return actual;
  }
  std::unique_ptr<SoftwareRenderDevice> device_;
};

TEST_F(AnimationGoldenTest, MirroredShearedTintedTreeFromItsClip) {
  auto tree = Load("mov_fixture_tree");
  SceneObject* left = Instantiate(*tree, nullptr);
  left->transform()->SetLocalPosition({-50, 0, 0});
  StepFrames(10, 0.05);
  SceneObject* right = Instantiate(*tree, nullptr);
  right->transform()->SetLocalPosition({50, 0, 0});
  StepFrames(1, 0.05);  // the left at frame 11 (body sheared by 0.55, head at 45 % green and blue), the right at 1
  auto actual = ExpectGolden("golden_tree");
  // The head of the left instance: (224, 176, 128) x (1, 0.45, 0.45) + (0.22, 0, 0).
  const Color32 head = actual->GetPixel(100 - 50 + 22, 80 - (35 - 30));  // world (-27.5, 35)
  EXPECT_NEAR(head.r, 255, 3);
  EXPECT_NEAR(head.g, 79, 3);
  EXPECT_NEAR(head.b, 58, 3);
}

TEST_F(AnimationGoldenTest, LoadingAnimationFrozenOnItsStopFrame) {
  auto loading = Load("mov_loading");
  SceneObject* instance = Instantiate(*loading, nullptr);
  auto* controller = instance->AddComponent<Nv1FlashTimelineStopController>();
  controller->Initialize(nullptr, nullptr);
  StepFrames(40, 0.05);  // two seconds: long past frame 12
  EXPECT_TRUE(controller->isStopped());
  EXPECT_EQ(instance->GetComponent<Nv1FlashTimelineEventState>()->CurrentFrameIndex(), 12);
  EXPECT_EQ(instance->GetComponent<Animator>()->speed(), 0);
  ExpectGolden("golden_loading_stop");
}

}  // namespace
}  // namespace nv1::game
