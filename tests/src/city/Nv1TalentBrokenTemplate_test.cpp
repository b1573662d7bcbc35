// The talent screen's template with each reference removed in turn, for the screen, its details
// panel and its point: each operation runs without a crash and the removal is logged with the
// widget's tag; a screen that could not open does nothing afterwards.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/city/Nv1TalentDetailsView.h"
#include "tests/src/city/BrokenTemplateChecks.h"
#include "tests/src/city/TalentFixture.h"

namespace nv1::game {
namespace {

using State = Nv1TalentPointState;

class TalentBrokenTemplateTest : public testing::BrokenTemplateChecks<testing::TalentFixture> {
 protected:
  void SetUp() override {
    BrokenTemplateChecks::SetUp();
    OpenMapWithCp(50, false);
    UseTemplate(Nv1TalentViewController::TemplateName);
  }
};

TEST_F(TalentBrokenTemplateTest, TheScreenWithAnyReferenceMissingStaysInertAndSaysSo) {
  const int cp = Save().cp();
  ExpectEveryRemovalHandled<Nv1TalentViewController>("[Nv1TalentViewController]", [&](Nv1TalentViewController& talent) {
    int closed = 0;
    EXPECT_FALSE(talent.Initialize(Hero(Barmaid), [&] { ++closed; }, nullptr));
    talent.HandleNextHeroClicked();
    talent.HandlePreviousHeroClicked();
    talent.HandleNextPageClicked();
    talent.HandlePreviousPageClicked();
    talent.HandleTalentPointClicked(nullptr);
    talent.HandleConfirmClicked();
    talent.HandleBankClicked();
    talent.HandleBackClicked();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(talent.PointViews().empty());
    EXPECT_FALSE(talent.TutorialPointer());
  });
  EXPECT_EQ(Save().cp(), cp);
}

TEST_F(TalentBrokenTemplateTest, TheDetailsPanelAndThePointWithAnyReferenceMissingGoOnWithoutIt) {
  auto hero = Hero(Barmaid);
  auto stat = hero->talentPageArray[0][0];
  auto skill = hero->talentPageArray[0][4];
  ASSERT_EQ(skill->bufferType, TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL);
  ExpectEveryRemovalHandled<Nv1TalentDetailsView>("[Nv1TalentDetailsView]", [&](Nv1TalentDetailsView& details) {
    EXPECT_FALSE(details.Initialize());
    details.ShowInitialTip("tip");
    details.ShowTalent(stat);
    details.ShowTalent(skill);
  });
  auto effect = QxUtility::QxLoadFlashGoPrefab(Nv1TalentViewController::TalentUnlockEffectName);
  ASSERT_TRUE(effect);
  ExpectEveryRemovalHandled<Nv1TalentPointView>("[Nv1TalentPointView]", [&](Nv1TalentPointView& point) {
    point.sceneObject()->SetActive(true);
    point.Initialize(nullptr, hero->talentPageArray[0][7]);
    for (State state : {State::Unopen, State::Normal, State::Preview, State::Confirm, State::Learned})
      point.SetState(state);
    point.PlayUnlockEffect(effect.get());
    point.HandlePointClicked();
  });
}

// The unlock effect plays inside the point for its own length and goes; a second one replaces
// the first at once.
TEST_F(TalentBrokenTemplateTest, TheUnlockEffectPlaysForItsLengthAndANewOneReplacesIt) {
  ASSERT_TRUE(OpenTalent(Barmaid));
  auto effect = QxUtility::QxLoadFlashGoPrefab(Nv1TalentViewController::TalentUnlockEffectName);
  ASSERT_TRUE(effect);
  Nv1TalentPointView* point = Point(102);
  point->PlayUnlockEffect(effect.get());
  Ref<SceneObject> first(point->UnlockEffectObject());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name().rfind("TalentUnlockEffect_102", 0), 0u) << first->name();
  point->PlayUnlockEffect(effect.get());
  StepFrames(1);
  EXPECT_FALSE(first) << "the first effect is gone at once";
  Ref<SceneObject> second(point->UnlockEffectObject());
  ASSERT_TRUE(second);
  EXPECT_TRUE(RunUntil([&] { return !second; }, 120)) << "the effect ends by itself";
  EXPECT_FALSE(point->UnlockEffectObject());
}

}  // namespace
}  // namespace nv1::game
