#include "src/city/Nv1FameViewController.h"

#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/city/Nv1FamePropertyEntryView.h"
#include "support/GoldenImage.h"
#include "tests/src/city/FameFixture.h"

namespace nv1::game {
namespace {

class FameScreenTest : public testing::FameFixture {
 protected:
  void TapRow(int achId) {
    Nv1FameItemView* row = Row(achId);
    ASSERT_TRUE(row) << "no row for title " << achId;
    Tap(PixelCentreOf(row->rectTransform()));
  }
  std::vector<int> RowsWith(bool (Nv1FameItemView::*shown)() const) const {
    std::vector<int> ids;
    for (const auto& row : fame_->ItemViews())
      if (((*row).*shown)()) ids.push_back(row->Achievement()->achId);
    return ids;
  }
  static float Bottom(const RectTransform* rect) { return rect->GetWorldCorners()[0].y; }
  static float Top(const RectTransform* rect) { return rect->GetWorldCorners()[1].y; }
};

TEST_F(FameScreenTest, TheListLooksAsDrawnInEnglishAndArabic) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    TearDown();
    SetUp();
    OpenMapWithTitles({.opened = {1, 2, 4}, .worn = 2}, language);
    ASSERT_TRUE(OpenFame());
    const std::filesystem::path png = data_.path() / "fame.png";
    Screenshot(png);
    nv1::testing::ExpectMatchesGolden(png.string(), std::string("city/fame_") + language + ".png");
  }
}

// The tutorial's visit by taps: the hands on the opened titles, a locked title only selected,
// the first wear keeps the tutorial's end on disk at once and the worn title only once the
// player leaves.
TEST_F(FameScreenTest, TheFirstWearEndsTheTutorialAtOnceAndLeavingWritesTheWornTitle) {
  OpenMapWithTitles({.opened = {2, 4}, .tutorialLearned = false});
  ASSERT_TRUE(OpenFame());
  EXPECT_EQ(fame_->ItemViews().size(), QxDataManager::ShareDataManager()->achievementArray.size());
  EXPECT_EQ(RowsWith(&Nv1FameItemView::IsTutorialPointerShown), (std::vector<int>{2, 4}));
  EXPECT_TRUE(RowsWith(&Nv1FameItemView::IsTickShown).empty());
  EXPECT_EQ(fame_->EquippedAchievement(), nullptr);
  EXPECT_EQ(fame_->detailsText->text(), Title(2)->details) << "the first opened title is shown";
  const float mabelAtk = Hero(3)->atk;

  TapRow(3);  // locked: selected, not worn
  EXPECT_EQ(fame_->SelectedAchievement(), Title(3));
  EXPECT_EQ(fame_->detailsText->text(), Title(3)->details);
  EXPECT_TRUE(RowsWith(&Nv1FameItemView::IsTickShown).empty());
  EXPECT_EQ(RowsWith(&Nv1FameItemView::IsTutorialPointerShown), (std::vector<int>{2, 4}));
  EXPECT_FALSE(Save().IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME));

  TapRow(2);  // the first wear
  EXPECT_EQ(RowsWith(&Nv1FameItemView::IsTickShown), std::vector<int>{2});
  EXPECT_TRUE(RowsWith(&Nv1FameItemView::IsTutorialPointerShown).empty());
  ASSERT_TRUE(fame_->IsTutorialDialogShown());
  EXPECT_EQ(fame_->tutorialDialogText->text(), QxGameLocaleString::GetLocaleString("STR_TUTORIAL_FAME_DID_SELECT_FAME"));
  nlohmann::json disk = SaveOnDisk();
  EXPECT_NE(disk.value("tutorial_record", 0) & FameTutorialBit, 0) << "the tutorial's end is saved at once";
  EXPECT_EQ(disk.value("currentAchievement", -1), 0) << "the worn title waits for the screen to close";
  EXPECT_EQ(Save().currentAchievement, nullptr);

  const int buttonSounds = PlaysOf("sound_901");
  Tap({667, 375});  // anywhere closes the message
  EXPECT_FALSE(fame_->IsTutorialDialogShown());
  EXPECT_EQ(PlaysOf("sound_901"), buttonSounds + 1);

  Tap(PixelCentreOf(fame_->backButton->rectTransform()));
  EXPECT_EQ(city_->ActiveFameView(), nullptr);
  EXPECT_FALSE(fame_);
  disk = SaveOnDisk();
  EXPECT_EQ(disk.value("currentAchievement", -1), 2);
  EXPECT_NE(disk.value("tutorial_record", 0) & FameTutorialBit, 0);
  EXPECT_EQ(Save().currentAchievement, Title(2));
  EXPECT_EQ(Hero(3)->atk, mabelAtk + 3) << "the healers' title gives its attack on leaving";
}

// Leaving the tutorial's visit without wearing anything writes no title (a title the state
// already wears stays worn) and keeps the tutorial for the next visit.
TEST_F(FameScreenTest, LeavingWithoutWearingWritesNoTitle) {
  for (int worn : {0, 2}) {
    SCOPED_TRACE("worn before: " + std::to_string(worn));
    OpenMapWithTitles({.opened = {2}, .worn = worn, .tutorialLearned = false});
    ASSERT_TRUE(OpenFame());
    EXPECT_TRUE(RowsWith(&Nv1FameItemView::IsTickShown).empty());
    fame_->backButton->onClick().Invoke();
    const nlohmann::json disk = SaveOnDisk();
    EXPECT_EQ(disk.value("currentAchievement", -1), worn);
    EXPECT_EQ(disk.value("tutorial_record", 0) & FameTutorialBit, 0);
    EXPECT_EQ(city_->ActiveFameView(), nullptr);
    EndRun();
  }
}

// Taps after the tutorial, one after another on one screen: what is selected, what is worn,
// which plates grow, and the row sound every time.
TEST_F(FameScreenTest, TapsSelectAnyTitleAndWearOnlyOpenedOnes) {
  OpenMapWithTitles({.opened = {1, 2}, .worn = 1});
  ASSERT_TRUE(OpenFame());
  EXPECT_EQ(fame_->SelectedAchievement(), Title(1));
  EXPECT_EQ(RowsWith(&Nv1FameItemView::IsTickShown), std::vector<int>{1});
  struct Step {
    int tapped;
    int selected;
    int worn;
  };
  const Step steps[] = {
      {3, 3, 1},  // a locked title: selected, the worn one stays worn
      {3, 3, 1},  // the selected title again: only the sound
      {2, 2, 2},  // another opened title replaces the worn one
      {1, 1, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("tap on title " + std::to_string(step.tapped));
    const int sounds = PlaysOf("sound_203");
    Row(step.tapped)->rowButton->onClick().Invoke();
    StepFrames(15);  // the plates' 0.2 s
    EXPECT_EQ(PlaysOf("sound_203"), sounds + 1);
    EXPECT_EQ(fame_->SelectedAchievement(), Title(step.selected));
    EXPECT_EQ(fame_->EquippedAchievement(), Title(step.worn));
    EXPECT_EQ(fame_->detailsText->text(), Title(step.selected)->details);
    EXPECT_EQ(RowsWith(&Nv1FameItemView::IsTickShown), std::vector<int>{step.worn});
    for (const auto& row : fame_->ItemViews()) {
      const float scale = row->Achievement()->achId == step.selected ? 1.1f : 1.0f;
      EXPECT_FLOAT_EQ(row->plateRect->localScale().x, scale) << "title " << row->Achievement()->achId;
      if (row->IsTickShown()) EXPECT_TRUE(row->Achievement()->isOpen);
    }
  }
  EXPECT_TRUE(Save().IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME));
  EXPECT_FALSE(fame_->IsTutorialDialogShown()) << "no tutorial message after the tutorial";
}

// What a row shows of its title's bonuses: entries in their order with their title images and
// values, the effect text under them, and nothing for a bonus that truncates to zero.
TEST_F(FameScreenTest, ARowShowsItsBonusesAboveItsEffectText) {
  OpenMapWithTitles({.opened = {1, 2, 3}}, "EN", [](GameData&) {
    auto clear = [](QxAchievement& a) {
      a.addHp = a.addHpPercent = a.addAp = a.addApPercent = a.addDp = a.addDpPercent = 0;
      a.addCri = a.addCriDmg = a.addAtkSpd = 0;
    };
    QxAchievement& half = *Title(1);
    clear(half);
    half.addHp = 0.5f;
    half.bufferDetails.clear();
    QxAchievement& two = *Title(2);
    clear(two);
    two.addAp = 30;
    two.addCri = 5;
    two.bufferDetails.clear();
    QxAchievement& both = *Title(3);
    clear(both);
    both.addDpPercent = 10;
    both.bufferDetails = "Boxers: DEF +10%";
  });
  ASSERT_TRUE(OpenFame());
  struct Case {
    int title;
    std::vector<std::pair<std::string, std::string>> entries;  // title image, value
    bool effectShown;
  };
  const Case cases[] = {
      {1, {}, false},
      {2, {{"text_ap", "+ 30"}, {"text_cri", "+ 5%"}}, false},
      {3, {{"text_dp", "+ 10%"}}, true},
      {7, {}, true},  // money from battles: an effect text only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("title " + std::to_string(c.title));
    Nv1FameItemView* row = Row(c.title);
    ASSERT_TRUE(row);
    std::vector<std::pair<std::string, std::string>> shown;
    SceneObject* bonuses = row->propertyRoot->sceneObject();
    for (size_t i = 0; i < bonuses->childCount(); ++i) {
      SceneObject* child = bonuses->GetChild(i);
      auto* entry = child->GetComponent<Nv1FamePropertyEntryView>();
      if (!child->activeSelf() || !entry) continue;
      shown.emplace_back(entry->propertyImage->sprite() ? entry->propertyImage->sprite()->name() : "",
                         entry->valueText->text());
    }
    EXPECT_EQ(shown, c.entries);
    EXPECT_EQ(bonuses->activeSelf(), !c.entries.empty());
    EXPECT_EQ(row->bufferDetailsText->sceneObject()->activeSelf(), c.effectShown);
    // Both: the entries' row sits on top of the effect text, the pair centred on the row's middle.
    const float entriesHalf = c.entries.empty() ? 0 : row->propertyRoot->rect().height / 2;
    const float textHalf = c.effectShown ? row->bufferDetailsText->preferredHeight() / 2 : 0;
    EXPECT_EQ(row->propertyRoot->anchoredPosition(), (Vector2{Nv1FameItemView::SourceBufferContentX, textHalf}));
    EXPECT_EQ(row->bufferDetailsText->rectTransform()->anchoredPosition(),
              (Vector2{Nv1FameItemView::SourceBufferContentX, -entriesHalf}));
  }
}

// The list opens on the worn title: a row in the first screen leaves it at the top, a lower
// row ends at the viewport's lower edge (its selected plate, the row's lowest part), and a list
// that fits stays at the top whatever the row.
TEST_F(FameScreenTest, TheListOpensWithTheWornTitleInView) {
  struct Case {
    const char* name;
    size_t titles;  // the table cut to its first ones
    int worn;
    bool atTop;
  };
  const Case cases[] = {
      {"a row of the first screen", 22, 3, true},
      {"the last row", 22, 22, false},
      {"a row half way", 22, 9, false},
      {"a list that fits", 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenMapWithTitles({.opened = {c.worn}, .worn = c.worn}, "EN", [&](GameData&) {
      auto& titles = QxDataManager::ShareDataManager()->achievementArray;
      titles.resize(c.titles);
    });
    ASSERT_TRUE(OpenFame());
    ScrollRect& list = *fame_->achievementScrollRect;
    if (c.atTop) {
      EXPECT_NEAR(Top(fame_->contentRoot.get()), Top(list.viewport()), 0.01f);
    } else {
      EXPECT_LT(Top(list.viewport()), Top(fame_->contentRoot.get()));
      EXPECT_NEAR(Bottom(Row(c.worn)->plateRect.get()), Bottom(list.viewport()), 0.01f);
    }
    EndRun();
  }
}

// The two row animations run on unscaled time (here with the game's clock stopped): the hand
// goes 10 units left in 0.3 s and back in 0.3 s, the selected plate grows to 1.1 in 0.2 s along
// a straight line; hiding the screen puts the hand back and the plate at its target.
TEST_F(FameScreenTest, TheHandBouncesAndThePlateGrowsOnUnscaledTime) {
  OpenMapWithTitles({.opened = {2}, .tutorialLearned = false});
  ASSERT_TRUE(OpenFame());
  Time::SetTimeScale(0);
  RectTransform* hand = Row(2)->tutorialPointerImage->rectTransform();
  const float y = hand->anchoredPosition().y;
  float leftmost = 1e9f, rightmost = -1e9f;
  for (int frame = 0; frame < 72; ++frame) {  // 1.2 s: two bounces
    StepFrames(1);
    leftmost = std::min(leftmost, hand->anchoredPosition().x);
    rightmost = std::max(rightmost, hand->anchoredPosition().x);
    EXPECT_FLOAT_EQ(hand->anchoredPosition().y, y);
  }
  EXPECT_NEAR(rightmost - leftmost, Nv1FameItemView::TutorialPointerAnimationDistance, 0.01f);

  Nv1FameItemView* locked = Row(1);
  locked->rowButton->onClick().Invoke();
  StepFrames(6);  // 0.1 s of 0.2 s
  EXPECT_NEAR(locked->plateRect->localScale().x, 1.05f, 0.01f);
  fame_->sceneObject()->SetActive(false);
  EXPECT_FLOAT_EQ(locked->plateRect->localScale().x, 1.1f) << "a hidden row's plate takes its target";
  EXPECT_FLOAT_EQ(hand->anchoredPosition().x, rightmost) << "a hidden row's hand goes back to its place";
  // The base is where the template put the hand: right of the plate.
  EXPECT_GT(rightmost, Row(2)->plateRect->anchoredPosition().x + Nv1FameItemView::SourcePlateSize.x / 2);
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace nv1::game
