#include "src/city/Nv1TalentViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/city/Nv1TalentDetailsView.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/ui/Nv1PointerTipsView.h"
#include "support/GoldenImage.h"
#include "support/SaveFile.h"
#include "tests/src/city/TalentFixture.h"

namespace nv1::game {
namespace {

using State = Nv1TalentPointState;

class TalentScreenTest : public testing::TalentFixture {
 protected:
  std::string CpText() const { return talent_->cpText->text(); }
  bool CpRed() const { return talent_->cpText->color().g == 0; }
  bool HpRed() const { return talent_->hpText->color().r == 1; }
  bool DialogShown() const { return talent_->dialogView->IsVisible(); }
  bool ConfirmShown() const { return talent_->confirmButton->sceneObject()->activeSelf(); }
  std::shared_ptr<TalentPoint> TalentOf(int id) const { return Point(id) ? Point(id)->TalentPoint() : nullptr; }
};

// The barmaid's first page as the table lays it out: each line between the two points it joins,
// centred between their cells, as long as they are apart and turned toward the second; and the
// tree the breadth-first walk from the start point makes.
TEST_F(TalentScreenTest, TheBarmaidsFirstPageIsLinkedAndWalkedAsItsTableSays) {
  OpenMapWithCp(0, true);
  ASSERT_TRUE(OpenTalent(Barmaid));
  ASSERT_EQ(talent_->CurrentPageIndex(), 0);
  struct Line {
    const char* name;
    Vector2 centre;
    float length, degrees;
  };
  const Line lines[] = {
      {"Line_101_102", {210, 285}, 220, 0},  {"Line_102_105", {430, 285}, 220, 0},
      {"Line_102_103", {320, 185}, 200, -90}, {"Line_103_104", {430, 85}, 220, 0},
      {"Line_105_107", {650, 285}, 220, 0},  {"Line_106_105", {540, 385}, 200, -90},
      {"Line_107_108", {815, 285}, 110, 0},
  };
  ASSERT_EQ(talent_->LineObjects().size(), std::size(lines));
  for (size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(lines[i].name);
    SceneObject* line = talent_->LineObjects()[i].get();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name(), lines[i].name);
    const RectTransform* rect = line->GetComponent<RectTransform>();
    EXPECT_NEAR(rect->anchoredPosition().x, lines[i].centre.x, 1e-3);
    EXPECT_NEAR(rect->anchoredPosition().y, lines[i].centre.y, 1e-3);
    EXPECT_NEAR(rect->sizeDelta().x, lines[i].length, 1e-3);
    EXPECT_NEAR(rect->sizeDelta().y, Nv1TalentViewController::LineThickness, 1e-6);
    EXPECT_NEAR(rect->localRotation(), lines[i].degrees, 1e-3);
    EXPECT_TRUE(line->activeSelf());
  }
  const std::pair<int, int> parents[] = {{101, 0},   {102, 101}, {103, 102}, {104, 103},
                                         {105, 102}, {106, 105}, {107, 105}, {108, 107}};
  for (auto [child, parent] : parents) {
    SCOPED_TRACE(child);
    std::shared_ptr<TalentPoint> found = talent_->ParentOf(TalentOf(child));
    EXPECT_EQ(found ? found->talentId : 0, parent);
    EXPECT_EQ(Point(child)->sceneObject()->name(), "TalentPoint_" + std::to_string(child));
    const Vector2 centre = Nv1TalentViewController::GetPointCenter(TalentOf(child)->pos);
    EXPECT_EQ(Point(child)->rectTransform()->anchoredPosition(), centre);
  }
  EXPECT_EQ(Nv1TalentViewController::GetPointCenter({7, 4}), (Vector2{870, 485}));
}

// The nearest neighbour rule on a small page: the nearer of two points to the right wins, a tie
// goes to the earlier point of the page, a link down never goes up.
TEST_F(TalentScreenTest, ANeighbourIsTheNearestPointRightInTheRowOrBelowInTheColumn) {
  auto point = [](int id, float x, float y) {
    auto p = std::make_shared<TalentPoint>();
    p->talentId = id;
    p->pos = {x, y};
    return p;
  };
  const auto source = point(1, 1, 2), right6 = point(2, 6, 2), right3 = point(3, 3, 2), above = point(4, 1, 4),
             below3 = point(5, 1, 0), below1 = point(6, 1, 1), otherRow = point(7, 2, 3), tieA = point(8, 5, 4),
             tieB = point(9, 5, 4), tieSource = point(10, 4, 4);
  const std::vector<std::shared_ptr<TalentPoint>> page = {nullptr, source, right6, right3, above, below3,
                                                          below1,  otherRow, tieA, tieB, tieSource};
  struct Case {
    const char* name;
    std::shared_ptr<TalentPoint> from;
    Vector2 direction;
    std::shared_ptr<TalentPoint> expected;
  };
  const Case cases[] = {
      {"right: column 3 before column 6", source, {1, 0}, right3},
      {"down: the nearest smaller y, never the one above", source, {0, -1}, below1},
      {"a tie goes to the earlier point", tieSource, {1, 0}, tieA},
      {"nothing to the right", right6, {1, 0}, nullptr},
      {"nothing below", tieSource, {0, -1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Nv1TalentViewController::FindNearestPoint(page, c.from, c.direction), c.expected);
  }
}

// The preview, choice and take-back states on the barmaid's first page, step by step, with the
// CP and HP texts: 22 CP buys the start point (10) and the next one (12) exactly, but not the
// skill after them (40).
TEST_F(TalentScreenTest, PointsArePreviewedChosenTakenBackAndPaidAsTheCpAllows) {
  OpenMapWithCp(22, true);
  ASSERT_TRUE(OpenTalent(Barmaid));
  const float baseHp = Hero(Barmaid)->maxHp;
  struct Step {
    const char* name;
    int tap;  // 0: confirm
    std::vector<std::pair<int, State>> states;
    std::string cp;
    bool cpRed, hpRed, dialog, confirmShown;
    float hpBonus;
  };
  const Step steps[] = {
      {"at first only the start point is open", -1,
       {{101, State::Normal}, {102, State::Unopen}, {103, State::Unopen}}, "22", false, false, false, false, 0},
      {"a closed point only shows itself", 102, {{102, State::Unopen}}, "22", false, false, false, false, 0},
      {"a first tap previews", 101, {{101, State::Preview}, {102, State::Unopen}}, "22", false, false, false, false, 0},
      {"a second tap chooses and opens the next", 101, {{101, State::Confirm}, {102, State::Normal}}, "12", true, true,
       false, true, 20},
      {"the next is previewed", 102, {{102, State::Preview}}, "12", true, true, false, true, 20},
      {"a price of exactly the free CP is taken", 102, {{102, State::Confirm}, {103, State::Normal}, {105, State::Normal}},
       "0", true, true, false, true, 20},
      {"no take-back under a chosen point", 101, {{101, State::Confirm}, {102, State::Confirm}}, "0", true, true, false,
       true, 20},
      {"the skill is previewed", 105, {{105, State::Preview}, {102, State::Confirm}}, "0", true, true, false, true, 20},
      {"one CP too few opens the dialog and keeps the preview", 105, {{105, State::Preview}}, "0", true, true, true, true,
       20},
      {"the child comes back first", 102, {{102, State::Preview}, {101, State::Confirm}, {105, State::Unopen}}, "12",
       true, true, true, true, 20},
      {"then the parent", 101, {{101, State::Preview}, {102, State::Unopen}}, "22", false, false, true, false, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.tap > 0) TapPoint(s.tap);
    for (auto [id, state] : s.states) EXPECT_EQ(StateOf(id), state) << id;
    EXPECT_EQ(CpText(), s.cp);
    EXPECT_EQ(CpRed(), s.cpRed);
    EXPECT_EQ(HpRed(), s.hpRed);
    EXPECT_EQ(DialogShown(), s.dialog);
    EXPECT_EQ(ConfirmShown(), s.confirmShown);
    EXPECT_FLOAT_EQ(Hero(Barmaid)->maxHp, baseHp + s.hpBonus);
  }
  EXPECT_EQ(talent_->dialogView->costText->text(), "40") << "the dialog asks for the point's price";
  talent_->dialogView->yesButton->onClick().Invoke();
  EXPECT_EQ(talentBankRequests_, std::vector<Nv1BankCurrencyType>{Nv1BankCurrencyType::Cp});
}

// A hero or page change drops what was only chosen: the stats and the CP text come back to the
// learned state. A confirm learns every chosen point, spends their price and saves.
TEST_F(TalentScreenTest, AChangeOfHeroDropsTheChoicesAndAConfirmLearnsThemAndSaves) {
  OpenMapWithCp(30, true, [](GameData& save) { save.GetHeroById(1)->isJoin = true; });
  ASSERT_TRUE(OpenTalent(Barmaid));
  const float baseHp = Hero(Barmaid)->maxHp;
  TapPoint(101);
  TapPoint(101);
  ASSERT_EQ(StateOf(101), State::Confirm);
  talent_->HandleNextHeroClicked();
  ASSERT_NE(talent_->CurrentHero()->charId, Barmaid);
  EXPECT_FLOAT_EQ(Hero(Barmaid)->maxHp, baseHp);
  EXPECT_EQ(CpText(), "30");
  talent_->HandlePreviousHeroClicked();
  ASSERT_EQ(talent_->CurrentHero()->charId, Barmaid);
  EXPECT_EQ(StateOf(101), State::Normal);

  TapPoint(101);
  TapPoint(101);
  TapPoint(102);
  TapPoint(102);
  talent_->confirmButton->onClick().Invoke();
  EXPECT_EQ(StateOf(101), State::Learned);
  EXPECT_EQ(StateOf(102), State::Learned);
  EXPECT_EQ(Save().cp(), 8);
  EXPECT_EQ(Save().lastTpHeroId, Barmaid);
  EXPECT_FALSE(ConfirmShown());
  EXPECT_FLOAT_EQ(Hero(Barmaid)->maxHp, baseHp + 20);
  std::string json, error;
  bool legacy = false;
  ASSERT_TRUE(nv1::testing::DecodeSaveFile(data_.path() / "Nv1VireoSave" / "gunsaveslot", json, legacy, error)) << error;
  EXPECT_NE(json.find("\"cp\":8"), std::string::npos) << json;
  // A learned point only shows itself.
  TapPoint(101);
  EXPECT_EQ(StateOf(101), State::Learned);
  EXPECT_EQ(talent_->detailsView->propertyValueText->text(), "+20");
}

// Learning a page's end point opens the next page's button and queues the new-page notice; on
// the last page neither happens.
TEST_F(TalentScreenTest, TheEndPointOpensTheNextPageExceptOnTheLast) {
  for (int page : {0, 4}) {
    SCOPED_TRACE(page);
    TearDown();
    SetUp();
    OpenMapWithCp(5000, true, [page](GameData& save) {
      auto hero = save.GetHeroById(3);
      for (int p = 0; p < page; ++p)
        for (auto& point : hero->talentPageArray[p]) point->isLearn = true;
      for (auto& point : hero->talentPageArray[page])
        if (point->talentType != 2 && point->talentId % 100 != 6) point->isLearn = true;
      hero->lastTPPageIndex = page;
    });
    ASSERT_TRUE(OpenTalent(Barmaid));
    ASSERT_EQ(talent_->CurrentPageIndex(), page);
    const int end = (page + 1) * 100 + 8;
    TapPoint(end);
    TapPoint(end);
    ASSERT_EQ(StateOf(end), State::Confirm);
    EXPECT_FALSE(talent_->nextPageButton->sceneObject()->activeSelf());
    auto newPageNotices = [] {
      int n = 0;
      for (const auto& request : Save().PendingReadyViews())
        n += request->message &&
             request->message->message == QxGameLocaleString::GetLocaleString("STR_NEW_SKILL_STAGE");
      return n;
    };
    const int before = newPageNotices();
    talent_->confirmButton->onClick().Invoke();
    EXPECT_EQ(talent_->nextPageButton->sceneObject()->activeSelf(), page == 0);
    EXPECT_EQ(newPageNotices() - before, page == 0 ? 1 : 0);
    if (page == 0) {
      talent_->HandleNextPageClicked();
      EXPECT_EQ(talent_->CurrentPageIndex(), 1);
      EXPECT_EQ(Hero(Barmaid)->lastTPPageIndex, 1);
      EXPECT_EQ(talent_->pageText->text(), "Page 2");
      EXPECT_TRUE(talent_->previousPageButton->sceneObject()->activeSelf());
    }
  }
}

// Until the first training is done only the barmaid can spend CP: the boxer's points show their
// details and nothing is chosen, so the training can always be paid.
TEST_F(TalentScreenTest, BeforeTheFirstTrainingOnlyTheBarmaidsPointsCanBeChosen) {
  OpenMapWithCp(22, false);
  ASSERT_TRUE(OpenTalent(Boxer));
  EXPECT_FALSE(talent_->TutorialPointer());
  int start = 0;
  for (const auto& view : talent_->PointViews())
    if (!start && view->State() == State::Normal) start = view->TalentPoint()->talentId;
  ASSERT_NE(start, 0) << "the boxer has an open point";
  TapPoint(start);
  TapPoint(start);
  EXPECT_EQ(StateOf(start), State::Normal);
  EXPECT_TRUE(talent_->detailsView->propertyRoot->activeSelf() || talent_->detailsView->skillRoot->activeSelf());
  EXPECT_EQ(CpText(), "22");
  EXPECT_FALSE(ConfirmShown());
}

// The first training: the CP hint (a tap anywhere), the start point hint, the confirm hint with
// the mask; the confirm sets both tutorial bits on disk and tells the player to fight on.
TEST_F(TalentScreenTest, TheFirstTrainingLeadsFromTheCpToTheStartPointToConfirm) {
  OpenMapWithCp(17, false);
  ASSERT_TRUE(OpenTalent(Barmaid));
  Nv1PointerTipsView* pointer = talent_->TutorialPointer();
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->tipsText->text(), QxGameLocaleString::GetLocaleString("TEACH_USER_PWR"));
  pointer->screenButton->onClick().Invoke();
  StepFrames(1);
  pointer = talent_->TutorialPointer();
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->tipsText->text(), QxGameLocaleString::GetLocaleString("TEACH_LEARN_SKILL"));
  EXPECT_FALSE(talent_->tutorialConfirmMask->activeSelf());
  TapPoint(101);
  EXPECT_EQ(talent_->TutorialPointer(), pointer) << "a preview keeps the hint";
  TapPoint(101);
  StepFrames(1);
  pointer = talent_->TutorialPointer();
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->tipsText->text(), QxGameLocaleString::GetLocaleString("TEACH_CONFIRM_LEARN_SKILL"));
  EXPECT_TRUE(talent_->tutorialConfirmMask->activeSelf());
  EXPECT_EQ(talent_->tutorialConfirmMask->transform()->GetSiblingIndex(),
            static_cast<int>(talent_->tutorialConfirmMask->transform()->parent()->childCount()) - 1);

  talent_->confirmButton->onClick().Invoke();
  StepFrames(1);
  EXPECT_FALSE(talent_->TutorialPointer());
  EXPECT_FALSE(talent_->tutorialConfirmMask->activeSelf());
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(talent_->dialogView->messageText->text(), QxGameLocaleString::GetLocaleString("TEACH_NEXT_BATTLE"));
  std::string json, error;
  bool legacy = false;
  ASSERT_TRUE(nv1::testing::DecodeSaveFile(data_.path() / "Nv1VireoSave" / "gunsaveslot", json, legacy, error)) << error;
  const nlohmann::json save = nlohmann::json::parse(json);
  EXPECT_EQ(save.value("tutorial_record", 0) & 3, 3);
  EXPECT_EQ(save.value("cp", -1), 7);
  EXPECT_EQ(save.value("lastTpHeroId", 0), Barmaid);
}

TEST_F(TalentScreenTest, IntegerTextsFillTheirPlaceholderAndLeaveOtherBracesAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "3"},         {"Page %d", "Page 3"}, {"Page {0}", "Page 3"}, {"%i/5", "3/5"},
      {"Page", "Page"}, {"{1} {0} {", "{1} 3 {"}, {"{0}{0}", "33"},
  };
  for (auto [format, expected] : cases) EXPECT_EQ(Nv1TalentViewController::FormatIntegerText(format, 3), expected) << format;
}

// A page with two chosen points, as a player sees it in English and in Arabic.
TEST_F(TalentScreenTest, APageWithTwoChosenPointsLooksAsDrawnInEnglishAndArabic) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    TearDown();
    SetUp();
    OpenMapWithCp(60, true, nullptr, language);
    ASSERT_TRUE(OpenTalent(Barmaid));
    for (int id : {101, 101, 102, 102, 105}) TapPoint(id);
    StepFrames(40);
    const std::filesystem::path png = data_.path() / "talent.png";
    Screenshot(png);
    nv1::testing::ExpectMatchesGolden(png.string(), std::string("city/talent_") + language + ".png");
  }
}

// The four stat badges are shown at their pictures' sizes (Arabic's critical-hit badge, which
// names the stat with two words, is wider) and each value stands clear to the right of its badge.
TEST_F(TalentScreenTest, EachStatBadgeIsShownWholeWithItsValueBesideIt) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    TearDown();
    SetUp();
    OpenMapWithCp(60, true, nullptr, language);
    Nv1TalentViewController* screen = OpenTalent(Barmaid);
    ASSERT_NE(screen, nullptr);
    const Text* values[] = {screen->hpText.get(), screen->attackText.get(), screen->defenceText.get(),
                            screen->criticalText.get()};
    auto span = [](const RectTransform* rect) {
      float left = 1e9f, right = -1e9f;
      for (const Vector3& corner : rect->GetWorldCorners()) left = std::min(left, corner.x), right = std::max(right, corner.x);
      return std::pair{left, right};
    };
    for (size_t i = 0; i < 4; ++i) {
      const Image* badge = screen->propertyTitleImages[i].get();
      ASSERT_TRUE(badge && badge->sprite()) << i;
      EXPECT_NEAR(badge->rectTransform()->sizeDelta().x, badge->NativeSize().x, 0.5f) << i;
      EXPECT_NEAR(badge->rectTransform()->sizeDelta().y, badge->NativeSize().y, 0.5f) << i;
      EXPECT_LT(span(badge->rectTransform()).second, span(values[i]->rectTransform()).first) << i;
    }
  }
}

}  // namespace
}  // namespace nv1::game

namespace nv1::game {
namespace {

// The crossing bar's training button opens the real screen on the hero last trained; leaving it
// saves that hero and frees the map.
TEST_F(TalentScreenTest, TheTrainingButtonOpensTheScreenOnTheHeroLastTrainedAndBackFreesTheMap) {
  OpenMapWithCp(5, true, [](GameData& save) { save.lastTpHeroId = 3; });
  Tap(PixelCentreOf(city_->CrossingMenuView()->ButtonOf(Nv1CrossingMenuButton::Train)->rectTransform()));
  auto* screen = dynamic_cast<Nv1TalentViewController*>(city_->ActiveTalentView());
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->IsInitialized());
  EXPECT_EQ(screen->CurrentHero()->charId, Barmaid);
  EXPECT_TRUE(city_->HasMainMenuModal());
  StepFrames(40);
  screen->HandleNextHeroClicked();
  const int shown = screen->CurrentHero()->charId;
  screen->backButton->onClick().Invoke();
  StepFrames(1);
  EXPECT_EQ(city_->ActiveTalentView(), nullptr);
  EXPECT_FALSE(city_->HasMainMenuModal());
  EXPECT_EQ(Save().lastTpHeroId, shown);
}

}  // namespace
}  // namespace nv1::game

namespace nv1::game {
namespace {

// Previous and next hero skip the heroes outside the gang and wrap round the roster; with nobody
// else in the gang both only play their sound.
TEST_F(TalentScreenTest, PreviousAndNextHeroGoRoundTheGangOnly) {
  struct Case {
    const char* name;
    std::vector<int> joinedRosterPlaces;  // places in the roster
    int previous, next;                   // roster places shown after each button
  };
  const Case cases[] = {
      {"first and third joined", {0, 2}, 2, 2},
      {"only the first joined", {0}, 0, 0},
      {"first, second and last joined", {0, 1, 7}, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    OpenMapWithCp(0, true, [&c](GameData& save) {
      for (auto& hero : save.heroArray) hero->isJoin = false;
      for (int place : c.joinedRosterPlaces) save.heroArray[place]->isJoin = true;
    });
    const auto& heroes = Save().heroArray;
    ASSERT_TRUE(OpenTalent(heroes[0]->charId));
    const int sounds = PlaysOf("sound_902");
    talent_->HandlePreviousHeroClicked();
    EXPECT_EQ(talent_->CurrentHero(), heroes[c.previous]);
    talent_->HandleNextHeroClicked();
    talent_->HandleNextHeroClicked();
    EXPECT_EQ(talent_->CurrentHero(), heroes[c.next]);
    EXPECT_EQ(PlaysOf("sound_902") - sounds, 3);
  }
}

}  // namespace
}  // namespace nv1::game

namespace nv1::game {
namespace {

// The HP text rounds half to the even neighbour; the page text takes "%d" or "{0}" alike.
TEST_F(TalentScreenTest, TheHeaderRoundsHpHalfToEvenAndNumbersThePage) {
  OpenMapWithCp(0, true);
  ASSERT_TRUE(OpenTalent(Barmaid));
  for (auto [hp, text] : {std::pair<float, const char*>{102.5f, "102"}, {103.5f, "104"}, {99.4f, "99"}}) {
    Hero(Barmaid)->maxHp = hp;
    TapPoint(101);  // without CP each tap only previews, refreshing the header and not the stats
    EXPECT_EQ(talent_->hpText->text(), text) << hp;
  }
  EXPECT_EQ(talent_->pageText->text(), "Page 1");
}

// A page whose start point is missing says so and is still shown: only points beside a learned
// one are open, and nothing crashes on the way.
TEST_F(TalentScreenTest, APageWithoutItsStartPointIsShownWithOnlyThePointsBesideLearnedOnesOpen) {
  OpenMapWithCp(100, true, [](GameData& save) {
    auto& page = save.GetHeroById(3)->talentPageArray[0];
    page[0]->talentType = 0;  // 101 is no longer the start
    page[0]->isLearn = false;
    page[2]->isLearn = true;  // 103
  });
  ASSERT_TRUE(OpenTalent(Barmaid));
  bool logged = false;
  for (const std::string& message : log_->Messages(LogLevel::Error))
    logged |= message.find("[Nv1TalentViewController] 英雄 3 的第 1 页天赋缺少起点。") == 0;
  EXPECT_TRUE(logged);
  EXPECT_EQ(StateOf(101), State::Unopen);
  EXPECT_EQ(StateOf(103), State::Learned);
  EXPECT_EQ(StateOf(102), State::Normal) << "beside the learned 103";
  EXPECT_EQ(StateOf(104), State::Normal);
  EXPECT_EQ(talent_->ParentOf(TalentOf(102)), nullptr);
  TapPoint(102);
  TapPoint(102);
  EXPECT_EQ(StateOf(102), State::Confirm);
  EXPECT_EQ(StateOf(101), State::Normal) << "opened by the chosen 102";
  TapPoint(102);
  EXPECT_EQ(StateOf(102), State::Preview) << "no tree, so nothing hangs from it";
}

}  // namespace
}  // namespace nv1::game
