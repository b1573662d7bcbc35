/*
 * Checks that a single install call makes component types findable by name and hooks rendering and
 * animation into the frame. The fixture clears the static state of the registry, pipeline, UI and
 * animator before each test, so what a test finds comes from its own install. A hook added twice
 * would show as a second render or a doubled animation step within one frame.
 */
#include "engine/EngineModules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/UISystem.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

struct Gauge : Component {
  NV1_COMPONENT(Gauge)
 public:
  float value = 0;
  void Reflect(Reflector& r) override { r.Field("value", value); }
};

class EngineModulesTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ComponentRegistry::ResetForTests();
    RenderPipeline::ResetForTests();
    UISystem::ResetForTests();
    Animator::ResetForTests();
  }
  void TearDown() override {
    // The test's device is a local of its body and is already destroyed here, so the static
    // pointer to it has to go before the resets run.
    RenderDevice::SetCurrent(nullptr);
    Animator::ResetForTests();
    UISystem::ResetForTests();
    RenderPipeline::ResetForTests();
    EngineFixture::TearDown();
  }
};

TEST_F(EngineModulesTest, RegistersEveryModulesComponentTypes) {
  EngineModules::Install();
  for (const char* name : {"SpriteRenderer", "SortingGroup", "LineRenderer", "Camera", "Animator", "Canvas", "Text",
                           "Button", "ScrollRect", "EventSystem"})
    EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
}

// Installed twice, and again after an engine reset, each phase's work still runs once a frame:
// one frame renders once, and an animator at 1 unit per second moves one frame's time.
TEST_F(EngineModulesTest, InstallingAgainKeepsOneHookPerPhase) {
  NullRenderDevice device(64, 32);
  RenderDevice::SetCurrent(&device);
  for (bool resetBetween : {false, true}) {
    SCOPED_TRACE(resetBetween ? "after an engine reset" : "installed twice");
    if (resetBetween) Engine::ResetForTests();
    EngineModules::Install();
    EngineModules::Install();
    SceneObject* root = SceneObject::Create("root");
    Gauge* gauge = root->AddComponent<Gauge>();
    auto ramp = std::make_shared<AnimationClip>("ramp", 10.0f, false, 60.0f);
    // The empty path binds to the animator's own object, and the field name is the one Reflect
    // gives. The value equals the clip time in seconds.
    ramp->AddCurve({"", "Gauge", "value"}, AnimationCurve({{0, 0}, {10, 10}}, CurveInterpolation::Linear));
    Animator* animator = root->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(std::make_shared<AnimatorController>("ctrl", std::vector{ramp}));

    // Both checks measure the second frame against this one, so renders counted in the earlier
    // pass don't matter.
    StepFrames(1);
    const int rendered = RenderPipeline::renderedFrames();
    const float afterOne = gauge->value;
    StepFrames(1);
    EXPECT_EQ(RenderPipeline::renderedFrames(), rendered + 1);
    EXPECT_NEAR(gauge->value - afterOne, kFrameSeconds, 1e-4);
  }
}

}  // namespace
}  // namespace nv1
