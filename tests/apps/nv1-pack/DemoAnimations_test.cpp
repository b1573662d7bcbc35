// The demo's generated animations on the game's own runtime, from the package the build makes:
// the actor player times a character's attack by the collision frames and the clip the
// generator baked, and a hero's skin swaps every part and moves the parts whose anchors differ.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EngineModules.h"
#include "engine/render/SpriteRenderer.h"
#include "src/anim/Nv1FlashAvatarRuntimeUtility.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/anim/QxFlashNodeState.h"
#include "src/startup/Nv1GameComponents.h"
#include "support/EngineFixture.h"
#include "support/QuillboxTestService.h"

namespace nv1::game {
namespace {

// Length in seconds of one clip frame, 20 to the second. The attack test steps by exactly this, so
// its steps can be counted against FrameCount().
constexpr double kSourceFrame = 0.05;

// Brings up the engine, the game's components and the demo package, then one actor to play actions
// on. The actor is made last in SetUp and dropped first in TearDown, so the service and the
// package manager outlive it.
class DemoAnimationsTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    EngineModules::Install();
    Nv1GameComponents::Register();
    Nv1FlashAvatarRuntimeUtility::ResetForTests();
    service_ = testing::StartQuillboxService(NV1_DEMO_PACKAGE);
    actor_ = std::make_unique<QxActorFlashGo>(nullptr, "hero_1", Vector3{300, 200, 0}, Vector3{1, 1, 1}, 1000, true);
  }
  void TearDown() override {
    actor_.reset();
    Nv1FlashAvatarRuntimeUtility::ResetForTests();
    QxUtility::Configure(nullptr);
    service_.reset();
    PackageManager::ResetForTests();
    EngineFixture::TearDown();
  }
  // A prefab that fails to load is recorded with EXPECT, because ASSERT needs a function returning
  // void; the call then still goes on to Make.
  QxActorFlashGoActionPtr Action(const std::string& name, bool loop) {
    auto prefab = QxUtility::QxLoadFlashGoPrefab(name);
    EXPECT_TRUE(prefab) << name;
    return QxActorFlashGoAction::Make(name, prefab, loop, 1, 10);
  }
  // Gives an empty string when there is no current action or it has no object, so a loop waiting
  // on a name ends instead of reading null.
  std::string CurrentKey() const {
    const auto* current = actor_->currentActionInstance();
    return current && current->ActionObject ? current->ActionObject->name() : "";
  }

  std::shared_ptr<Nv1QuillboxService> service_;
  std::unique_ptr<QxActorFlashGo> actor_;
};

TEST_F(DemoAnimationsTest, AttacksLandOnTheirCollisionFramesAndEndByTheirClips) {
  for (const char* name : {"mov_atk_1_char1", "mov_atk_3_char7", "mov_atk_1_char3", "mov_skill_2_char7", "mov_atk_1_char9",
                           "mov_atk_2_char132"}) {
    SCOPED_TRACE(name);
    auto attack = Action(name, false);
    const auto* timeline = attack->Template()->GetComponent<Nv1FlashTimelineEventState>();
    ASSERT_TRUE(timeline);
    const std::vector<QxActorFlashGoActionPtr> sequence = {attack, Action("mov_stand_char1", true)};
    actor_->PlaySequence(sequence, true);
    // A clip of 12 frames, for example, must announce 12 x 0.05 = 0.6 seconds.
    EXPECT_FLOAT_EQ(actor_->CurrentActionExpectedDurationSeconds(), float(timeline->FrameCount()) * 0.05f);
    std::vector<int> landed;
    int index = 0, frame = 0, framesPlayed = 0;
    // The limit of 100 steps turns an attack that never hands over into failed checks below
    // instead of an endless loop.
    while (CurrentKey() == name && framesPlayed < 100) {
      StepFrames(1, kSourceFrame);
      ++framesPlayed;
      while (actor_->TryConsumeCurrentActionCollision(index, frame)) landed.push_back(frame);
    }
    EXPECT_EQ(int(landed.size()), timeline->CollisionFrameCount());
    EXPECT_FALSE(landed.empty());
    // Collisions are drained after each step, so they are listed in the order they were handed
    // out; equal neighbours still count as sorted.
    EXPECT_TRUE(std::is_sorted(landed.begin(), landed.end()));
    // The next action starts once the clip's frames have all been shown.
    EXPECT_EQ(framesPlayed, timeline->FrameCount());
    EXPECT_EQ(CurrentKey(), "mov_stand_char1");
  }
}

TEST_F(DemoAnimationsTest, ASkinSwapsEveryPartAndMovesTheOnesWhoseAnchorsDiffer) {
  ASSERT_TRUE(Nv1FlashAvatarRuntimeUtility::PreloadSpriteAnchorCatalog());
  const std::vector<QxActorFlashGoActionPtr> stand = {Action("mov_stand_char2", true)};
  actor_->PlaySequence(stand, true);
  StepFrames(1, kSourceFrame);
  actor_->SetBodyAvatar(1);
  const SceneObject* instance = actor_->currentActionInstance()->ActionObject.get();
  int swapped = 0, moved = 0;
  for (SpriteRenderer* renderer : instance->GetComponentsInChildren<SpriteRenderer>(true)) {
    // The suffix matches the avatar number given to SetBodyAvatar, so a part left on its base
    // sprite fails here by name.
    EXPECT_TRUE(renderer->sprite()->name().ends_with("+1")) << renderer->sprite()->name();
    ++swapped;
    const auto* node = renderer->sceneObject()->GetComponent<QxFlashNodeState>();
    ASSERT_TRUE(node);
    // Either offset being nonzero counts the part once, whichever axis it moved along.
    if (node->RuntimeAvatarLocalM03Offset() != 0 || node->RuntimeAvatarLocalM13Offset() != 0) ++moved;
  }
  EXPECT_GE(swapped, 8);
  EXPECT_GE(moved, 1) << "the skin's rifle is longer than the base pistol";
}

}  // namespace
}  // namespace nv1::game
