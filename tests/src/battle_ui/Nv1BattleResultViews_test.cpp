// The victory and defeat modals on their real templates from the package: their texts, rank
// letters and reward groups, the stacked lay-out, the reveal's steps and sounds on unscaled
// time, the close that waits for the presentation, the defeat tip's width by language, and
// golden images of the victory modal in English and Arabic.
#include <gtest/gtest.h>

#include <cmath>

#include "src/battle_ui/Nv1BattleFailedViewController.h"
#include "src/battle_ui/Nv1BattleWinViewController.h"
#include "BattleModalFixture.h"

namespace nv1::game {
namespace {

// Shares one way of making the victory modal. The close callback counts into closed_, so a test
// can tell an ignored tap (still 0) from a close (1).
class Nv1BattleResultViewsTest : public testing::BattleModalTest {
 protected:
  // Without levels the time ranks 0 and the damage and the total rank 1. The damage is fixed at
  // 321. A failed Initialize is reported with EXPECT, because a gtest ASSERT can't stand in a
  // function that returns a value.
  Nv1BattleWinViewController* Win(int cp, int money, float time = 125.9f, int levels[3] = nullptr) {
    auto* win = Create<Nv1BattleWinViewController>("Nv1BattleWinView");
    const int l[3] = {levels ? levels[0] : 0, levels ? levels[1] : 1, levels ? levels[2] : 1};
    EXPECT_TRUE(win->Initialize(time, 321, l[0], l[1], l[2], cp, money, [this] { ++closed_; }));
    return win;
  }
};

// These are static functions, so plain TEST is enough and no modal is built.
TEST(Nv1BattleWinViewFormat, TimesRanksAndRewardsReadTheSameInEveryLanguage) {
  struct TimeCase {
    float seconds;
    const char* text;
  };
  // The time is cut to whole seconds and neither part is padded: 125.9 becomes 125, that is 2
  // minutes and 5 seconds. 59.99 must stay at 59, since rounding would give a full minute.
  // Negative and NaN times read as zero.
  for (const TimeCase& c : {TimeCase{125.9f, "2`5``"}, TimeCase{59.99f, "0`59``"}, TimeCase{600, "10`0``"},
                            TimeCase{-3, "0`0``"}, TimeCase{std::nanf(""), "0`0``"}})
    EXPECT_EQ(Nv1BattleWinViewController::FormatBattleTime(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(Nv1BattleWinViewController::ResolveRankSpriteName(0), "result_s");
  EXPECT_EQ(Nv1BattleWinViewController::ResolveRankSpriteName(1), "result_a");
  EXPECT_EQ(Nv1BattleWinViewController::ResolveRankSpriteName(2), "result_b");
  EXPECT_EQ(Nv1BattleWinViewController::ResolveRankSpriteName(3), "result_c");
  // A level below the range takes the lowest letter, the same as 3, and not the best one.
  EXPECT_EQ(Nv1BattleWinViewController::ResolveRankSpriteName(-1), "result_c");
  EXPECT_EQ(Nv1BattleWinViewController::FormatRewardValue(250), "+ 250");
  // Groups of three digits get a comma. The values stand on both sides of the cases that matter:
  // 250 has none, 100000 has one, 999999999 has two.
  EXPECT_EQ(Nv1BattleWinViewController::FormatRewardValue(1500), "+ 1,500");
  EXPECT_EQ(Nv1BattleWinViewController::FormatRewardValue(999999999), "+ 999,999,999");
  EXPECT_EQ(Nv1BattleWinViewController::FormatRewardValue(100000), "+ 100,000");
}

TEST_F(Nv1BattleResultViewsTest, TheVictoryShowsItsTextsRanksAndOnlyTheRewardsAboveZero) {
  // Three different levels, in the order time, damage, total, so that two swapped badges would
  // show up as wrong letters below.
  int levels[3] = {0, 2, 3};
  Nv1BattleWinViewController* win = Win(0, 250, 125.9f, levels);
  EXPECT_EQ(TextOf(win, "TimeTitle"), "Battle time");
  EXPECT_EQ(TextOf(win, "TimeValue"), "2`5``");
  EXPECT_EQ(TextOf(win, "HurtValue"), "321");
  EXPECT_EQ(SpriteOf(win, "ResultTitle"), "result_win");
  EXPECT_EQ(SpriteOf(win, "TimeRank"), "result_s");
  EXPECT_EQ(SpriteOf(win, "HurtRank"), "result_b");
  EXPECT_EQ(SpriteOf(win, "TotalRank"), "result_c");
  // The rank badges keep the template's sizes (rows 47, the total 141), and their pictures are
  // drawn at least that large, so none is shown scaled up.
  for (const auto& [name, size] : {std::pair{"TimeRank", 47.0f}, {"HurtRank", 47.0f}, {"TotalRank", 141.0f}}) {
    auto* rank = Find(win, name);
    EXPECT_EQ(rank->rectTransform()->sizeDelta(), (Vector2{size, size})) << name;
    // The sprite is checked before its rect is read, because a badge without a picture would
    // otherwise crash the test instead of failing it.
    const auto& sprite = rank->GetComponent<Image>()->sprite();
    ASSERT_TRUE(sprite) << name;
    EXPECT_GE(sprite->rect().width, size) << name;
    EXPECT_GE(sprite->rect().height, size) << name;
  }
  // A reward of 0 hides its whole group, and its text stays unfilled as well, which the CpValue
  // check shows.
  EXPECT_FALSE(Find(win, "CpGroup")->activeSelf());
  ASSERT_TRUE(Find(win, "MoneyGroup")->activeSelf());
  EXPECT_EQ(TextOf(win, "MoneyValue"), "+ 250");
  EXPECT_EQ(TextOf(win, "CpValue"), "");
  RectTransform* money = Find(win, "MoneyGroup")->rectTransform();
  EXPECT_EQ(money->anchoredPosition().x, 0);  // alone, centred
  // The hidden CP group adds neither width nor spacing, so the root is exactly as large as the
  // money group.
  EXPECT_EQ(Find(win, "RewardRoot")->rectTransform()->sizeDelta(), money->sizeDelta());
  // The root reaches 23.485916 beyond its parent on every side.
  EXPECT_NEAR(win->rectTransform()->sizeDelta().x, 46.971832f, 1e-4);
}

// Every picture of the victory (both rewards shown) and of the defeat is drawn at least as large
// as the modal shows it on a 2340 x 1080 screen.
TEST_F(Nv1BattleResultViewsTest, NoPictureOfTheVictoryOrTheDefeatIsShownScaledUp) {
  // Comparing with an empty list, rather than checking a flag, makes a failure print the pictures
  // concerned.
  EXPECT_EQ(PicturesShownLarger(Win(40, 1500)), std::vector<std::string>{});
  auto* failed = Create<Nv1BattleFailedViewController>("Nv1BattleFailedView");
  ASSERT_TRUE(failed->Initialize([] {}));
  EXPECT_EQ(PicturesShownLarger(failed), std::vector<std::string>{});
}

TEST_F(Nv1BattleResultViewsTest, TheVictoryStacksItsGroupsTopDownWithTheirSpacings) {
  Nv1BattleWinViewController* win = Win(40, 1500);
  // Positions run downwards as negative y, so the sign is turned to get a distance from the top
  // that grows from group to group.
  auto top = [&](const char* name) { return -Find(win, name)->rectTransform()->anchoredPosition().y; };
  auto height = [&](const char* name) { return Find(win, name)->rectTransform()->rect().height; };
  EXPECT_NEAR(top("TitleGroup"), 105.686615f, 1e-3);
  // Each expected top is built from the measured top and height of the group before it, so the
  // test pins the spacings and doesn't depend on how tall the fonts make a row.
  EXPECT_NEAR(top("TimeRow"), 105.686615f + height("TitleGroup") + 18.788733f, 1e-3);
  EXPECT_NEAR(top("HurtRow"), top("TimeRow") + height("TimeRow") + 14.091549f, 1e-3);
  EXPECT_NEAR(top("TotalGroup"), top("HurtRow") + height("HurtRow") + 18.788733f, 1e-3);
  EXPECT_NEAR(top("RewardRoot"), top("TotalGroup") + height("TotalGroup") + 18.788733f, 1e-3);
  // A row: title, value and rank left to right with their spacings, centred as a whole.
  RectTransform* title = Find(win, "TimeTitle")->rectTransform();
  RectTransform* value = Find(win, "TimeValue")->rectTransform();
  RectTransform* rank = Find(win, "TimeRank")->rectTransform();
  // The parts are placed by their centres, so an edge lies half a width to either side of the
  // position.
  const float titleLeft = title->anchoredPosition().x - title->sizeDelta().x / 2;
  const float valueLeft = value->anchoredPosition().x - value->sizeDelta().x / 2;
  const float rankRight = rank->anchoredPosition().x + rank->sizeDelta().x / 2;
  EXPECT_NEAR(valueLeft - (titleLeft + title->sizeDelta().x), 18.788733f, 1e-3);
  // The row is centred when its left end is as far below zero as its right end is above it.
  EXPECT_NEAR(titleLeft, -rankRight, 1e-3);
  EXPECT_GT(title->sizeDelta().x, 50);  // sized to its words
  // Both rewards: CP on the left, 89.24648 before the money.
  RectTransform* cp = Find(win, "CpGroup")->rectTransform();
  RectTransform* money = Find(win, "MoneyGroup")->rectTransform();
  EXPECT_EQ(TextOf(win, "MoneyValue"), "+ 1,500");
  // The gap is measured from the right edge of CP to the left edge of the money, so the widths of
  // the two amounts don't affect it.
  EXPECT_NEAR((money->anchoredPosition().x - money->sizeDelta().x / 2) - (cp->anchoredPosition().x + cp->sizeDelta().x / 2),
              89.24648f, 1e-3);
}

TEST_F(Nv1BattleResultViewsTest, TheRevealTakesTheSameFramesAtEveryTimeScaleAndPlaysItsSoundsInOrder) {
  Timing timings[2];
  const float scales[2] = {1.0f, 0.3f};
  for (int i = 0; i < 2; ++i) {
    Time::SetTimeScale(scales[i]);
    // The recorder keeps earlier sounds, so it is emptied for each pass; otherwise the second
    // would also list those of the first.
    recorder_->ClearRecords();
    Nv1BattleWinViewController* win = Win(40, 1500);
    win->Show();
    // The proof that this tap was ignored comes after the reveal, where closed_ is still 0.
    Tap(win);  // too early: ignored
    timings[i] = RunReveal(win);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_105", "sound_105", "sound_104"})) << scales[i];
    EXPECT_EQ(Find(win, "MoneyGroup")->GetComponent<CanvasGroup>()->alpha(), 1);
    EXPECT_EQ(win->GetComponent<CanvasGroup>()->alpha(), 0.7f);
    EXPECT_EQ(closed_, 0);
    Tap(win);
    EXPECT_EQ(closed_, 1);
    StepFrames(1);
    // Resetting the count lets the 0 and the 1 expected above hold in the second pass too.
    closed_ = 0;
  }
  // Exact equality in frames: a reveal on scaled time would need more than three times as many
  // frames at 0.3.
  EXPECT_EQ(timings[0].closeEnabled, timings[1].closeEnabled);
  EXPECT_EQ(timings[0].ended, timings[1].ended);
  // The close works from the total rank (2.8 to 3.2 s), the rewards end it at about 4 s.
  EXPECT_GE(timings[0].closeEnabled, 2.8 * 60);
  EXPECT_LE(timings[0].closeEnabled, 3.3 * 60);
  EXPECT_GE(timings[0].ended, 3.9 * 60);
  EXPECT_LE(timings[0].ended, 4.2 * 60);
}

TEST_F(Nv1BattleResultViewsTest, WithoutRewardsTheLastStepRevealsNothingAndStillEnds) {
  Nv1BattleWinViewController* win = Win(0, 0);
  EXPECT_EQ(Find(win, "RewardRoot")->rectTransform()->sizeDelta(), (Vector2{0, 0}));
  win->Show();
  const Timing t = RunReveal(win);
  EXPECT_GT(t.ended, 0);
  // 222 frames at most, less than the 234 a victory with rewards takes at least, so no time is
  // spent on rewards that aren't there.
  EXPECT_LE(t.ended, 3.7 * 60);  // the shake's 0.1 s only
}

TEST_F(Nv1BattleResultViewsTest, TheDefeatPlaysItsSoundPopsItsPanelAndOnlyThenCloses) {
  auto* failed = Create<Nv1BattleFailedViewController>("Nv1BattleFailedView");
  ASSERT_TRUE(failed->Initialize([this] { ++closed_; }));
  EXPECT_EQ(SpriteOf(failed, "Panel"), "plate_gang_3");
  EXPECT_EQ(SpriteOf(failed, "FailedTitle"), "result_failed");
  failed->Show();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_103"}));
  RectTransform* panel = Find(failed, "Panel")->rectTransform();
  // Read before a frame has run: Show itself sets the small starting scale, so the panel doesn't
  // flash up at full size.
  EXPECT_FLOAT_EQ(panel->localScale().x, 0.1f);
  const Timing t = RunReveal(failed);
  // Unlike the victory, which can be closed before its rewards are done, the defeat opens its
  // close in the same frame as it ends.
  EXPECT_EQ(t.closeEnabled, t.ended);
  EXPECT_NEAR(t.ended, 0.7 * 60, 2);
  // Compared exactly, because the pop must land on 1 and not just near it.
  EXPECT_EQ(panel->localScale().x, 1);
  EXPECT_EQ(Find(failed, "Mask")->GetComponent<CanvasGroup>()->alpha(), 0.7f);
  Tap(failed);
  EXPECT_EQ(closed_, 1);
}

TEST_F(Nv1BattleResultViewsTest, TheDefeatTipSpansNineTenthsOfThePanelAndEightTenthsInArabic) {
  struct Case {
    Qx_Language_Type language;
    float ratio;
  };
  for (const Case& c : {Case{Qx_Language_Type::English, 0.9f}, Case{Qx_Language_Type::Arabic, 0.8f}}) {
    // The language is chosen before the modal is built and filled, since Initialize sets the text
    // and its width.
    UseLanguage(c.language);
    auto* failed = Create<Nv1BattleFailedViewController>("Nv1BattleFailedView");
    ASSERT_TRUE(failed->Initialize([] {}));
    const Rect panel = Find(failed, "Panel")->rectTransform()->rect();
    RectTransform* tip = Find(failed, "FailedTips")->rectTransform();
    EXPECT_NEAR(tip->sizeDelta().x, panel.width * c.ratio, 1e-3);
    EXPECT_GT(tip->sizeDelta().y, 0);
    EXPECT_EQ(tip->pivot(), (Vector2{0.5f, 1}));
    const float title = Find(failed, "FailedTitle")->rectTransform()->rect().height;
    const float top = panel.height * 0.1f + title;
    // The tip is centred in the space below the title, then the whole distance is multiplied by
    // 0.8. With a panel 500 high, a title of 100 and a tip of 50, top is 150, the free space is
    // 300, and y is -0.8 x (150 + 150) = -240.
    EXPECT_NEAR(tip->anchoredPosition().y, -0.8f * (top + (panel.height - top - tip->sizeDelta().y) / 2), 1e-3);
    Object::DestroyImmediate(failed->sceneObject());
  }
}

// The parameter pairs a language with the suffix that names both the test and its golden image.
class Nv1BattleWinViewGoldenTest : public Nv1BattleResultViewsTest,
                                   public ::testing::WithParamInterface<std::pair<Qx_Language_Type, const char*>> {};

TEST_P(Nv1BattleWinViewGoldenTest, TheRevealedVictory) {
  UseLanguage(GetParam().first);
  int levels[3] = {0, 1, 1};
  Nv1BattleWinViewController* win = Win(1250, 12800, 125.9f, levels);
  win->Show();
  // The picture is taken after the reveal has ended, so it doesn't catch a half-faded group.
  RunReveal(win);
  StepFrames(2);
  testing::ExpectScreenMatchesGolden(std::string("battle_win_") + GetParam().second);
}

// The last argument names the tests by suffix, EN and AR, instead of by index.
INSTANTIATE_TEST_SUITE_P(Languages, Nv1BattleWinViewGoldenTest,
                         ::testing::Values(std::pair{Qx_Language_Type::English, "EN"},
                                           std::pair{Qx_Language_Type::Arabic, "AR"}),
                         [](const auto& info) { return std::string(info.param.second); });

}  // namespace
}  // namespace nv1::game
