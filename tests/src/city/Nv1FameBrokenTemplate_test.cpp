// The fame screen's template and the unlock popup's with each reference removed in turn, for
// the screen, its row and entry templates and the popup: each goes on without a crash and says
// so with its tag; a screen whose row template is broken lists no row, so nothing it shows can
// be selected, pointed at or ticked.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/city/Nv1FamePropertyEntryView.h"
#include "src/city/Nv1FameUnlockPopupController.h"
#include "support/BrokenTemplate.h"
#include "tests/src/city/FameFixture.h"

namespace nv1::game {
namespace {

class FameBrokenTemplateTest : public testing::FameFixture {
 protected:
  void SetUp() override {
    FameFixture::SetUp();
    // The tutorial's visit, where every opened row would get a hand.
    OpenMapWithTitles({.opened = {1, 2}, .tutorialLearned = false});
    parent_ = city_->MainMenuDesignRoot()->sceneObject();
  }
  template <class C>
  void ExpectEveryRemovalHandled(const std::string& templateName, const std::string& tag,
                                 std::function<void(C&, SceneObject* copy)> drive) {
    std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(templateName);
    ASSERT_TRUE(prefab) << templateName;
    SceneObject* copyRoot = nullptr;
    const int tried = nv1::testing::ForEachReferenceRemoved<C>(
        *prefab, parent_,
        [&](SceneObject* copy) {
          copyRoot = copy;
          return copy->GetComponentInChildren<C>(true);
        },
        [&](C& widget, const std::string& removed) {
          SCOPED_TRACE(tag + " without " + removed);
          log_->Clear();
          drive(widget, copyRoot);
          StepFrames(2);
          bool logged = false;
          for (const std::string& message : log_->Messages(LogLevel::Error)) logged |= message.rfind(tag, 0) == 0;
          EXPECT_TRUE(logged) << "nothing logged";
        });
    EXPECT_GT(tried, 0) << tag;
  }

  SceneObject* parent_ = nullptr;
};

TEST_F(FameBrokenTemplateTest, TheScreenWithAnyReferenceMissingStaysInertAndSaysSo) {
  ExpectEveryRemovalHandled<Nv1FameViewController>(
      "Nv1FameView", "[Nv1FameViewController]", [&](Nv1FameViewController& fame, SceneObject*) {
        int closed = 0;
        EXPECT_FALSE(fame.Initialize([&] { ++closed; }));
        fame.HandleItemClicked(Title(2), nullptr);
        fame.HandleTutorialDialogClicked();
        fame.ScrollToAchievement(Title(2));
        EXPECT_TRUE(fame.ItemViews().empty());
        EXPECT_EQ(fame.EquippedAchievement(), nullptr);
        EXPECT_FALSE(Save().IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME));
        EXPECT_EQ(closed, 0);
      });
}

TEST_F(FameBrokenTemplateTest, ABrokenRowTemplateListsNoRowAndTheScreenGoesOn) {
  ExpectEveryRemovalHandled<Nv1FameItemView>(
      "Nv1FameView", "[Nv1FameItemView]", [&](Nv1FameItemView& rowTemplate, SceneObject* copy) {
        auto* fame = copy->GetComponent<Nv1FameViewController>();
        ASSERT_TRUE(fame);
        ASSERT_TRUE(fame->Initialize(nullptr)) << "the screen itself is whole";
        EXPECT_TRUE(fame->ItemViews().empty());
        // A tap that claims to come from a row outside the list changes nothing.
        fame->HandleItemClicked(Title(2), &rowTemplate);
        EXPECT_EQ(fame->SelectedAchievement(), nullptr);
        EXPECT_EQ(fame->EquippedAchievement(), nullptr);
        EXPECT_FALSE(fame->IsTutorialDialogShown());
        EXPECT_FALSE(Save().IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME));
        fame->ScrollToAchievement(Title(2));
        StepFrames(1);
        SceneObject* content = fame->contentRoot->sceneObject();
        EXPECT_EQ(content->childCount(), 0u) << "the failed rows are gone";
        // The row's own operations on the broken row do not crash either.
        rowTemplate.SetEquipped(true);
        rowTemplate.SetSelected(true, true);
        rowTemplate.SetTutorialPointer(true);
      });
}

TEST_F(FameBrokenTemplateTest, ABrokenEntryTemplateLeavesTheRowsWithoutBonuses) {
  ExpectEveryRemovalHandled<Nv1FamePropertyEntryView>(
      "Nv1FameView", "[Nv1FamePropertyEntryView]", [&](Nv1FamePropertyEntryView& entryTemplate, SceneObject* copy) {
        const QxAchievementBufferEntry bonus(HERO_PRO_TYPE::HERO_PRO_AP, 5, false);
        EXPECT_FALSE(entryTemplate.Initialize(&bonus));
        EXPECT_FALSE(entryTemplate.Initialize(nullptr));
        auto* fame = copy->GetComponent<Nv1FameViewController>();
        ASSERT_TRUE(fame && fame->Initialize(nullptr));
        ASSERT_EQ(fame->ItemViews().size(), QxDataManager::ShareDataManager()->achievementArray.size());
        Nv1FameItemView* row = fame->FindItemView(Title(1));  // HP and ATK bonuses
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->propertyRoot->sceneObject()->activeSelf());
        EXPECT_TRUE(row->bufferDetailsText->sceneObject()->activeSelf());
      });
}

TEST_F(FameBrokenTemplateTest, ThePopupWithAnyReferenceMissingSaysSoAndStaysUnattached) {
  ExpectEveryRemovalHandled<Nv1FameUnlockPopupController>(
      "Nv1FameUnlockPopup", "[Nv1FameUnlockPopupController]", [&](Nv1FameUnlockPopupController& popup, SceneObject*) {
        int closed = 0;
        EXPECT_FALSE(popup.Initialize(Title(1), [&] { ++closed; }));
        if (popup.screenButton) popup.screenButton->onClick().Invoke();
        EXPECT_EQ(closed, 0) << "a popup that did not set up is not attached to taps";
      });
  // A whole popup without its title says so too.
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab("Nv1FameUnlockPopup");
  ASSERT_TRUE(prefab);
  log_->Clear();
  SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), parent_);
  EXPECT_FALSE(copy->GetComponent<Nv1FameUnlockPopupController>()->Initialize(nullptr, nullptr));
  EXPECT_EQ(log_->Messages(LogLevel::Error),
            std::vector<std::string>{"[Nv1FameUnlockPopupController] prefab 引用或威名数据不完整。"});
  Object::DestroyImmediate(copy);
}

}  // namespace
}  // namespace nv1::game
