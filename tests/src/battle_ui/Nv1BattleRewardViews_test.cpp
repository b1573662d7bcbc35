// The won-item card, the arena result and the joining hero, and the pause view's two pages, on
// their real templates from the package: the card's rarity, marker, bonus rows and stacked
// lay-out, its name shrinking in steps and its crown's pulse; the arena's texts, reveal and
// refusal of a template that breaks its lay-out; the joining hero's line, preview and sounds;
// golden images of all of them in English and Arabic.
#include <gtest/gtest.h>

#include "engine/render/SpriteAssetTraits.h"
#include "src/battle_ui/Nv1ArenaViewController.h"
#include "src/battle_ui/Nv1BattlePauseViewController.h"
#include "src/ui/Nv1BattleTrophyViewController.h"
#include "src/battle_ui/Nv1NewHeroJoinViewController.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemInfo.h"
#include "BattleModalFixture.h"

namespace nv1::game {
namespace {

// All bonuses start at 0, so a test names just those it needs, as in {.ap = 12, .cri = 5}.
// Designated initialisers must follow the order of declaration.
struct Bonuses {
  int hp = 0, ap = 0, dp = 0, cri = 0, spd = 0, dmg = 0;
};

// Builds items, heroes and cards in memory, so a test depends on the package for templates,
// pictures and texts but not for game data.
class Nv1BattleRewardViewsTest : public testing::BattleModalTest {
 protected:
  // The identified flag belongs to the QxItemInfo around the item, not to the item itself; false
  // is what brings up the marker on the card.
  static std::shared_ptr<QxItemInfo> Item(const std::string& name, int stars, Bonuses b, bool identified = true,
                                          int icon = 5) {
    auto item = std::make_shared<QxItem>();
    item->itemId = 313101;
    item->name = name;
    item->starLevel = stars;
    item->iconImageId = icon;
    // Two short names differ from the item's own: spd goes to atkSpeed and dmg to cridmg.
    item->hp = b.hp, item->ap = b.ap, item->dp = b.dp, item->cri = b.cri, item->atkSpeed = b.spd, item->cridmg = b.dmg;
    return std::make_shared<QxItemInfo>(item, identified);
  }
  // Leaving out titleKey gives the card the battle's default title. Closing counts into closed_.
  Nv1BattleTrophyViewController* Trophy(std::shared_ptr<QxItemInfo> info, const std::string& titleKey = "") {
    auto* trophy = Create<Nv1BattleTrophyViewController>(Nv1BattleTrophyViewController::PrefabName);
    EXPECT_TRUE(trophy->Initialize(std::move(info), [this] { ++closed_; }, titleKey));
    return trophy;
  }
  // One id serves as both charId and aniId, so the hero's number also decides which animation is
  // looked for.
  static std::shared_ptr<QxHero> Hero(int id, const std::string& name) {
    auto hero = std::make_shared<QxHero>();
    hero->charId = hero->aniId = id;
    hero->name = name;
    return hero;
  }
  // Reads the object's own active flag, so a row counts as shown even while the card around it
  // hasn't been shown yet.
  static bool Active(Component* modal, const char* name) { return Find(modal, name)->activeSelf(); }
  static RectTransform* RectOf(Component* modal, const char* name) { return Find(modal, name)->rectTransform(); }
};

// ---- The won-item card ----

TEST_F(Nv1BattleRewardViewsTest, TheCardShowsStarsUpToThreeAndACrownFromFour) {
  struct Case {
    int stars;
    int shownStars;
    bool crown;
  };
  // The crown replaces the stars instead of joining them: 3 stars light all three, while 4 light
  // none and show the crown.
  for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 2, false}, Case{3, 3, false}, Case{4, 0, true},
                        Case{5, 0, true}}) {
    Nv1BattleTrophyViewController* trophy = Trophy(Item("Lead Pipe", c.stars, {.ap = 6}));
    int shown = 0;
    for (const char* star : {"Star1", "Star2", "Star3"}) shown += Active(trophy, star) ? 1 : 0;
    EXPECT_EQ(shown, c.shownStars) << c.stars;
    EXPECT_EQ(Active(trophy, "Crown"), c.crown) << c.stars;
    // Destroyed at once, so that cards don't pile up under the modal root from case to case.
    Object::DestroyImmediate(trophy->sceneObject());
  }
}

// Every picture of the card (stars, every bonus row; a crowned, unidentified item) is drawn at
// least as large as the card shows it on a 2340 x 1080 screen.
TEST_F(Nv1BattleRewardViewsTest, NoPictureOfTheCardIsShownScaledUp) {
  // Each bonus is above zero, so no row is hidden and all their icons and titles get measured.
  const Bonuses all{.hp = 10, .ap = 6, .dp = 3, .cri = 2, .spd = 5, .dmg = 10};
  EXPECT_EQ(PicturesShownLarger(Trophy(Item("Lead Pipe", 3, all))), std::vector<std::string>{});
  // Two cards are needed, because stars and crown never appear together; this one adds the crown
  // and the unidentified marker.
  EXPECT_EQ(PicturesShownLarger(Trophy(Item("Lead Pipe", 5, all, false))), std::vector<std::string>{});
}

TEST_F(Nv1BattleRewardViewsTest, OnlyTheBonusesAboveZeroShowStackedWithoutGaps) {
  // The two bonuses are deliberately not neighbours: row 3 between them is hidden, which is what
  // the stacking check below relies on.
  Nv1BattleTrophyViewController* trophy = Trophy(Item("Chain Whip", 2, {.ap = 12, .cri = 5}, false));
  const char* rows[] = {"PropRow1", "PropRow2", "PropRow3", "PropRow4", "PropRow5", "PropRow6"};
  const bool shown[] = {false, true, false, true, false, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Active(trophy, rows[i]), shown[i]) << rows[i];
  EXPECT_EQ(TextOf(trophy, "PropValue2"), "+12");
  // The critical bonus carries a percent sign, the attack bonus above does not.
  EXPECT_EQ(TextOf(trophy, "PropValue4"), "+5%");
  EXPECT_EQ(SpriteOf(trophy, "PropIcon2"), "bt_att_ap");
  EXPECT_EQ(SpriteOf(trophy, "PropTitle4"), "text_cri");
  RectTransform* ap = RectOf(trophy, "PropRow2");
  RectTransform* cri = RectOf(trophy, "PropRow4");
  EXPECT_EQ(ap->anchoredPosition().y, 0);
  // Row 4 starts one spacing below row 2, as if row 3 didn't exist.
  EXPECT_NEAR(cri->anchoredPosition().y, -(ap->sizeDelta().y + 4.697183f), 1e-3) << "no gap for the hidden row";
  // The row's parts left to right with their spacings, each centred on the row's height.
  RectTransform* icon = RectOf(trophy, "PropIcon2");
  RectTransform* title = RectOf(trophy, "PropTitle2");
  RectTransform* value = RectOf(trophy, "PropValue2");
  EXPECT_NEAR(title->anchoredPosition().x, icon->sizeDelta().x + 2.3485916f, 1e-3);
  // Positions here are left edges, so each part starts after the widths and gaps of those before
  // it: the icon, 2.3485916, the title, 4.697183.
  EXPECT_NEAR(value->anchoredPosition().x, icon->sizeDelta().x + 2.3485916f + title->sizeDelta().x + 4.697183f, 1e-3);
  // Half of the height left over, downwards: in a row 30 high a value 20 high would sit at -5.
  EXPECT_NEAR(value->anchoredPosition().y, -(ap->sizeDelta().y - value->sizeDelta().y) / 2, 1e-3);
  EXPECT_EQ(value->GetComponent<Text>()->fontSize(), 23);
  // The panel holds the block with its bottom padding; the marker shows for an unidentified item.
  RectTransform* block = RectOf(trophy, "Properties");
  RectTransform* panel = RectOf(trophy, "Panel");
  // Two rows but also two spacings, 9.394366 in all: the block counts one after the last row as
  // well as the one in between.
  EXPECT_NEAR(block->sizeDelta().y, ap->sizeDelta().y + cri->sizeDelta().y + 2 * 4.697183f, 1e-3);
  EXPECT_NEAR(panel->sizeDelta().x, 422.7465f, 1e-3);
  // The block hangs below the panel's top, so its y is negative and subtracting it adds the
  // distance. A block 60 high at y = -200 ends at 260, and the panel would be 288.183098 high.
  EXPECT_NEAR(panel->sizeDelta().y, block->sizeDelta().y - block->anchoredPosition().y + 28.183098f, 1e-3);
  EXPECT_TRUE(Active(trophy, "Unidentified"));
  EXPECT_EQ(SpriteOf(trophy, "ItemIcon"), "item_icon_5");

  // A second card with the flag turned shows that the marker follows the flag and isn't simply
  // part of the template.
  Nv1BattleTrophyViewController* identified = Trophy(Item("Chain Whip", 2, {.ap = 12}, true));
  EXPECT_FALSE(Active(identified, "Unidentified"));
}

TEST(Nv1BattleTrophyViewFormat, TheNameFontStepsBySourceSizeRoundingHalvesToEven) {
  // The table agrees with the source size times 2.3485916, rounded to a whole number: 10 gives
  // 23.49 and so 23, 13 gives 30.53 and so 31. The steps are therefore uneven, two or three points
  // each.
  const int expected[] = {5, 7, 9, 12, 14, 16, 19, 21, 23, 26, 28, 31, 33};  // source sizes 2 to 14
  for (int n = 2; n <= 14; ++n) EXPECT_EQ(Nv1BattleTrophyViewController::ItemNameFontSize(n), expected[n - 2]) << n;
  struct Pulse {
    float t, q;
  };
  // The pulse starts at 0, peaks halfway through the second and is back at 0 at its end. The case
  // 1.5 shows that it repeats: it gives the same as 0.5.
  for (const Pulse p : {Pulse{0, 0}, Pulse{0.25f, 0.5f}, Pulse{0.5f, 1}, Pulse{0.75f, 0.5f}, Pulse{1, 0}, Pulse{1.5f, 1}})
    EXPECT_NEAR(Nv1BattleTrophyViewController::CrownPulse(p.t), p.q, 1e-5) << p.t;
}

TEST_F(Nv1BattleRewardViewsTest, ALongNameShrinksUntilItFitsAndOneTooLongEvenThenStaysAtTheBaseSize) {
  struct Case {
    std::string name;
    bool fitsAtBase;
    bool fitsAtAll;
  };
  // Eight characters with the space, so the long name has 32 and the huge one 480.
  const std::string word = "Lantern ";
  std::string longName, hugeName;
  for (int i = 0; i < 4; ++i) longName += word;
  for (int i = 0; i < 60; ++i) hugeName += word;
  for (const Case& c : {Case{"Tin Ring", true, true}, Case{longName, false, true}, Case{hugeName, false, false}}) {
    Nv1BattleTrophyViewController* trophy = Trophy(Item(c.name, 1, {.dp = 3}));
    Text* name = Find(trophy, "ItemName")->GetComponent<Text>();
    // Nine tenths of the card's width, about 380.47.
    const float limit = 422.7465f * 0.9f;
    // Two opposite cases share the base size 33: a name that fits from the start, and one for
    // which no step is small enough, where shrinking would gain nothing.
    if (c.fitsAtBase || !c.fitsAtAll) {
      EXPECT_EQ(name->fontSize(), 33) << c.name.size();
    } else {
      EXPECT_LT(name->fontSize(), 33);
      EXPECT_LT(name->preferredWidth(), limit);
      // Searches backwards from the font in use to its source size. As the font is below 33, a
      // match is 13 at most, so source + 1 is still a size of the table.
      int source = 2;
      while (Nv1BattleTrophyViewController::ItemNameFontSize(source) != name->fontSize() && source < 14) ++source;
      // Enlarges the text by hand to show that the view stopped at the largest step that fits, not
      // merely at some smaller one.
      name->SetFontSize(Nv1BattleTrophyViewController::ItemNameFontSize(source + 1));
      EXPECT_GE(name->preferredWidth(), limit) << "one step larger would not fit";
    }
    // Confirms that the huge name really is too wide at the base size, so the case tests what it
    // claims to.
    if (!c.fitsAtAll) EXPECT_GE(name->preferredWidth(), limit);
    Object::DestroyImmediate(trophy->sceneObject());
  }
}

TEST_F(Nv1BattleRewardViewsTest, TheTitleIsTheCallersKeyOrTheBattlesDefault) {
  Nv1BattleTrophyViewController* battle = Trophy(Item("Tin Ring", 1, {.dp = 3}));
  EXPECT_EQ(TextOf(battle, "Title"), QxGameLocaleString::GetLocaleString("BTV_TROPHY_TITLE"));
  // The second card passes a key of its own and is checked against the literal English text, so a
  // key that merely comes back untranslated would fail.
  Nv1BattleTrophyViewController* advert = Trophy(Item("Tin Ring", 1, {.dp = 3}), "STR_REWARDED_AD_GET_ITEM_TITLE");
  EXPECT_EQ(TextOf(advert, "Title"), "A gift for watching");
}

TEST_F(Nv1BattleRewardViewsTest, TheCrownPulsesOnUnscaledTimeUntilClosedAndTheCardClosesAtOnce) {
  // With the scale at 0 an animation on scaled time would stand still, and the crown would not
  // have grown at the check below.
  Time::SetTimeScale(0);  // a paused battle behind it
  Nv1BattleTrophyViewController* trophy = Trophy(Item("King's Gavel", 5, {.ap = 90}));
  RectTransform* crown = RectOf(trophy, "Crown");
  // A copy taken before Show, because the pulse changes the crown's sizeDelta directly.
  const Vector2 base = crown->sizeDelta();
  trophy->Show();
  // The card can be closed from its first moment; waiting for the end would never succeed, since
  // the pulse has none.
  EXPECT_TRUE(trophy->screenButtonForTests()->IsInteractable());
  StepFrames(30);  // half a second: the pulse's peak
  // CrownPulse(0.5) is 1, so the whole 9.394366 is added here. The tolerance leaves room for the
  // frame the sample falls on.
  EXPECT_NEAR(crown->sizeDelta().x, base.x + 9.394366f, 0.4f);
  StepFrames(30);
  EXPECT_NEAR(crown->sizeDelta().x, base.x, 0.4f);
  // This brings the total to 75 frames, or 1.25 s, where the pulse stands at one half. The crown
  // is thus visibly larger than its base when the tap comes, and the last check proves that
  // closing resets it.
  StepFrames(15);
  EXPECT_TRUE(trophy->IsPresentationRunning()) << "it never ends by itself";
  Tap(trophy);
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(crown->sizeDelta(), base) << "back on its base size";
}

TEST_F(Nv1BattleRewardViewsTest, ACardWithoutItsItemOrARowListIsRefused) {
  LogCapture log;
  auto* trophy = Create<Nv1BattleTrophyViewController>(Nv1BattleTrophyViewController::PrefabName);
  EXPECT_FALSE(trophy->Initialize(nullptr, [] {}, ""));
  // The wrapper exists but holds no item, so checking the outer pointer alone would not be enough.
  EXPECT_FALSE(trophy->Initialize(std::make_shared<QxItemInfo>(nullptr, true), [] {}, ""));
  // One error for each refused call; both calls go to the same card, so the first refusal doesn't
  // silence the second.
  EXPECT_EQ(log.Messages(LogLevel::Error).size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1BattleTrophyViewController] prefab 引用或奖励物品数据不完整。"));
  trophy->Show();
  EXPECT_FALSE(trophy->sceneObject()->activeSelf()) << "an unfilled card is never shown";
}

// ---- The arena result ----

TEST_F(Nv1BattleRewardViewsTest, TheArenaReadsItsKillsAndProgressAndRevealsThemLineByLine) {
  auto* arena = Create<Nv1ArenaViewController>(Nv1ArenaViewController::PrefabName);
  // 7 enemies beaten and 35 percent progress, which appears below with its sign added.
  ASSERT_TRUE(arena->Initialize(7, 35, [this] { ++closed_; }));
  EXPECT_EQ(TextOf(arena, "KillTitle"), "Enemies beaten");
  EXPECT_EQ(TextOf(arena, "KillValue"), "7");
  EXPECT_EQ(TextOf(arena, "ProgressValue"), "35%");
  EXPECT_EQ(SpriteOf(arena, "ArenaTitle"), "result_challenge");
  arena->Show();
  // The button works from the start here, unlike the victory's, although the test lets the reveal
  // finish before tapping.
  EXPECT_TRUE(arena->screenButtonForTests()->IsInteractable());
  const Timing t = RunReveal(arena);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_105", "sound_104"}));
  // About frame 144, give or take 6.
  EXPECT_NEAR(t.ended, 2.4 * 60, 6);
  EXPECT_EQ(arena->GetComponent<CanvasGroup>()->alpha(), 0.7f);
  // The progress line fades through its text colour rather than a CanvasGroup, so its alpha is
  // read from the colour.
  EXPECT_EQ(Find(arena, "ProgressValue")->GetComponent<Text>()->color().a, 1);
  Tap(arena);
  EXPECT_EQ(closed_, 1);
}

TEST_F(Nv1BattleRewardViewsTest, AnArenaTemplateThatMovesItsLayoutIsRefusedAndStaysUnfilled) {
  struct Case {
    const char* what;
    std::function<void(Nv1ArenaViewController*)> breakIt;
  };
  // Each case changes one property, and the five touch different things: the root's colour, a
  // spacing, a position, a text colour and a font style. A contract that stopped checking one of
  // them would fail its own case.
  const Case cases[] = {
      {"white root", [](Nv1ArenaViewController* a) { a->GetComponent<Image>()->SetColor(Color::White()); }},
      {"row spacing 10", [](Nv1ArenaViewController* a) { Find(a, "KillRow")->GetComponent<HorizontalLayoutGroup>()->SetSpacing(10); }},
      {"title lower", [](Nv1ArenaViewController* a) { RectOf(a, "ArenaTitle")->SetAnchoredPosition({0, -140}); }},
      {"grey progress", [](Nv1ArenaViewController* a) { Find(a, "ProgressTitle")->GetComponent<Text>()->SetColor(Color(0.5f, 0.5f, 0.5f, 1)); }},
      {"kill count not bold", [](Nv1ArenaViewController* a) { Find(a, "KillValue")->GetComponent<Text>()->SetFontStyle(FontStyle::Normal); }},
  };
  for (const Case& c : cases) {
    LogCapture log;
    auto* arena = Create<Nv1ArenaViewController>(Nv1ArenaViewController::PrefabName);
    // The untouched template must pass first; otherwise a refusal below could come from the
    // template rather than from the change.
    EXPECT_TRUE(arena->StaticViewContractViolation().empty()) << arena->StaticViewContractViolation();
    // The change has to come before Initialize, which is where the layout is judged.
    c.breakIt(arena);
    EXPECT_FALSE(arena->StaticViewContractViolation().empty()) << c.what;
    EXPECT_FALSE(arena->Initialize(7, 35, [] {})) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1ArenaViewController] Nv1ArenaView prefab 静态布局不符合源 ArenaView 契约。")) << c.what;
    // The kill count is still empty, so the refusal comes before the text is written and no
    // half-filled view is left behind.
    EXPECT_EQ(TextOf(arena, "KillValue"), "") << c.what;
    Object::DestroyImmediate(arena->sceneObject());
  }
}

// ---- The joining hero ----

TEST(Nv1NewHeroJoinViewFormat, TheNameTakesEveryPlaceholder) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Both placeholder forms are replaced wherever they occur, even mixed in one text. An empty text
  // falls back to the bare name, while a text without a placeholder is kept as it is and the name
  // is dropped.
  for (const Case& c : {Case{"%@ joined", "Kai joined"}, Case{"", "Kai"}, Case{"Welcome %s, %s!", "Welcome Kai, Kai!"},
                        Case{"%@ and %s", "Kai and Kai"}, Case{"Nobody", "Nobody"}})
    EXPECT_EQ(Nv1NewHeroJoinViewController::FormatHeroDetails(c.text, "Kai"), c.expected) << c.text;
}

TEST_F(Nv1BattleRewardViewsTest, TheJoiningHeroIsNamedShownStandingAndGreetedWithItsSounds) {
  auto* join = Create<Nv1NewHeroJoinViewController>(Nv1NewHeroJoinViewController::PrefabName);
  // Hero 2 has a standing animation in the package, which the preview needs.
  ASSERT_TRUE(join->Initialize(Hero(2, "Dex"), [this] { ++closed_; }));
  EXPECT_EQ(TextOf(join, "Title"), "New gang member!");
  EXPECT_EQ(TextOf(join, "Details"), "Dex wants to join your gang.");
  RectTransform* details = RectOf(join, "Details");
  EXPECT_NEAR(details->sizeDelta().x, RectOf(join, "Panel")->rect().width * 0.9f, 1e-3);
  ASSERT_NE(join->HeroPreviewForTests(), nullptr);
  // The preview's name contains the hero's id, so finding it also shows that it was made for this
  // hero.
  SceneObject* preview = Find(join, "NewHero_2_RawImage");
  ASSERT_NE(preview, nullptr);
  // A Ref turns false once its object is destroyed. The plain pointer would be left dangling and
  // could not be tested after the close.
  Ref<SceneObject> previewRef(preview);
  join->Show();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_207"}));
  EXPECT_TRUE(join->screenButtonForTests()->IsInteractable());
  StepFrames(30);
  // Forgets the greeting, so that the list after the tap holds just the closing sound.
  recorder_->ClearRecords();
  Tap(join);
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_901"}));
  // The object is gone after the next frame, so the check has to wait for one.
  StepFrames(1);
  EXPECT_FALSE(previewRef) << "the preview goes with the modal";
}

TEST_F(Nv1BattleRewardViewsTest, AHeroWithoutAStandAnimationIsAnnouncedWithoutAPreview) {
  LogCapture log;
  auto* join = Create<Nv1NewHeroJoinViewController>(Nv1NewHeroJoinViewController::PrefabName);
  // Initialize still succeeds: a missing animation costs the preview and logs a warning, but the
  // hero is announced by name.
  ASSERT_TRUE(join->Initialize(Hero(77, "Kai"), [] {}));
  EXPECT_EQ(join->HeroPreviewForTests(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Nv1NewHeroJoinViewController] 缺少新英雄站姿 FlashGO: mov_stand_char77"));
  EXPECT_EQ(TextOf(join, "Details"), "Kai wants to join your gang.");
  auto* empty = Create<Nv1NewHeroJoinViewController>(Nv1NewHeroJoinViewController::PrefabName);
  // A missing hero, in contrast, is an error and the modal is refused.
  EXPECT_FALSE(empty->Initialize(nullptr, [] {}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1NewHeroJoinViewController] prefab 引用或新英雄数据不完整。"));
}

// ---- Golden images ----

class Nv1BattleRewardViewsGoldenTest : public Nv1BattleRewardViewsTest,
                                        public ::testing::WithParamInterface<std::pair<Qx_Language_Type, const char*>> {
 protected:
  // Adds the language's suffix, so "battle_trophy" becomes battle_trophy_EN or battle_trophy_AR.
  std::string Golden(const char* name) const { return std::string(name) + "_" + GetParam().second; }
};

TEST_P(Nv1BattleRewardViewsGoldenTest, TheWonItemCard) {
  UseLanguage(GetParam().first);
  // Four stars, unidentified and three bonuses, so one picture covers the crown, the marker and
  // stacked rows with hidden ones between them.
  Nv1BattleTrophyViewController* trophy = Trophy(Item("Harbour Hook", 4, {.ap = 26, .cri = 5, .dmg = 10}, false, 7));
  trophy->Show();
  // The crown is already pulsing, so the number of frames is part of the picture: with another
  // count its size differs from the golden image.
  StepFrames(2);
  testing::ExpectScreenMatchesGolden(Golden("battle_trophy"));
}

TEST_P(Nv1BattleRewardViewsGoldenTest, TheArenaResult) {
  UseLanguage(GetParam().first);
  auto* arena = Create<Nv1ArenaViewController>(Nv1ArenaViewController::PrefabName);
  ASSERT_TRUE(arena->Initialize(7, 35, [] {}));
  arena->Show();
  // Runs the fades to their end, so that the picture shows each line at full strength.
  RunReveal(arena);
  StepFrames(2);
  testing::ExpectScreenMatchesGolden(Golden("battle_arena"));
}

TEST_P(Nv1BattleRewardViewsGoldenTest, TheJoiningHero) {
  UseLanguage(GetParam().first);
  auto* join = Create<Nv1NewHeroJoinViewController>(Nv1NewHeroJoinViewController::PrefabName);
  ASSERT_TRUE(join->Initialize(Hero(2, "Dex"), [] {}));
  join->Show();
  StepFrames(2);
  testing::ExpectScreenMatchesGolden(Golden("battle_new_hero"));
}

TEST_P(Nv1BattleRewardViewsGoldenTest, ThePauseViewsTwoPages) {
  UseLanguage(GetParam().first);
  // Goes through the loader by hand and instantiates under modalRoot_, instead of using the
  // fixture's Create.
  auto prefab = QxUtility::QxLoadUiPrefab(Nv1BattlePauseViewController::PrefabName);
  ASSERT_NE(prefab, nullptr);
  auto* view = QxUtility::QxInstantiateUiPrefab(prefab.get(), modalRoot_)->GetComponent<Nv1BattlePauseViewController>();
  ASSERT_TRUE(view->Initialize([] {}, [] {}, [] {}));
  StepFrames(2);
  testing::ExpectScreenMatchesGolden(Golden("battle_pause"));
  // Switches the page on the same view, so the second picture would also show anything the first
  // page failed to hide.
  view->ShowSettingsPage();
  StepFrames(2);
  testing::ExpectScreenMatchesGolden(Golden("battle_pause_settings"));
}

// Each settings row reads in the language's direction: English meets the label first at the left,
// Arabic at the right (its label right-aligned there), the control on the other side; the
// selector's previous arrow stays at its left in both.
TEST_P(Nv1BattleRewardViewsGoldenTest, TheSettingsRowsReadInTheLanguagesDirection) {
  UseLanguage(GetParam().first);
  auto* view = Create<Nv1BattlePauseViewController>(Nv1BattlePauseViewController::PrefabName);
  ASSERT_TRUE(view->Initialize([] {}, [] {}, [] {}));
  view->ShowSettingsPage();
  StepFrames(2);
  // Gives the left and right edge in world space. Label and control may have different parents, so
  // their local positions could not be compared.
  auto span = [&](const char* name) {
    RectTransform* r = RectOf(view, name);
    const auto corners = r->GetWorldCorners();
    return std::pair{corners[0].x, corners[2].x};
  };
  const bool rightToLeft = GetParam().first == Qx_Language_Type::Arabic;
  // Both arrows are compared with the label, so the whole selector has to lie beyond it and not
  // just its nearer end.
  for (auto [label, control] : {std::pair{"RangeTitle", "RangePrevious"}, std::pair{"RangeTitle", "RangeNext"},
                                std::pair{"HealingTitle", "HealingBox"}}) {
    const auto l = span(label), c = span(control);
    if (rightToLeft)
      EXPECT_LE(c.second, l.first) << control << " lies left of " << label;
    else
      EXPECT_LE(l.second, c.first) << control << " lies right of " << label;
    const TextAnchor side = Find(view, label)->GetComponent<Text>()->alignment();
    // The label's text must also lean to its outer side; moving the rectangle alone would leave it
    // ragged in Arabic.
    EXPECT_EQ(side, rightToLeft ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft) << label;
  }
  // Not dependent on the language: previous, value and next keep this order even when the row
  // around them is mirrored.
  EXPECT_LT(span("RangePrevious").second, span("RangeValue").first);
  EXPECT_LT(span("RangeValue").second, span("RangeNext").first);
  // Both rows keep to one column each side, inside the panel.
  const auto panel = span("SettingsPanel");
  for (const char* name : {"RangeTitle", "RangePrevious", "RangeNext", "HealingTitle", "HealingBox"}) {
    EXPECT_GE(span(name).first, panel.first) << name;
    EXPECT_LE(span(name).second, panel.second) << name;
  }
}

// The settings page's back button shows its word in the player's language, from that language's
// pictures (the two Chinese languages share theirs), in every language.
TEST_F(Nv1BattleRewardViewsTest, ThePauseSettingsBackReadsInThePlayersLanguage) {
  // Walks the supported list itself, so a language added there is tested without a change here.
  for (Qx_Language_Type language : Nv1LanguageSettings::SupportedLanguages()) {
    UseLanguage(language);
    const std::string code = Nv1LanguageSettings::GetLanguageDirectory(language);
    auto* view = Create<Nv1BattlePauseViewController>(Nv1BattlePauseViewController::PrefabName);
    ASSERT_TRUE(view->Initialize([] {}, [] {}, [] {}));
    auto* back = Find(view, "SettingsBack")->GetComponent<Image>();
    ASSERT_TRUE(back && back->sprite()) << code;
    // SC has no picture of its own to compare with and takes the one from TC; other codes name
    // their own folder.
    const std::string folder = code == "SC" ? "TC" : code;
    std::shared_ptr<Sprite> own, english;
    ASSERT_TRUE(QxUtility::QxTryLoadRes<Sprite>("Assets/QxRes/UIImage/" + folder + "/bt_settings_back.png", own)) << code;
    ASSERT_TRUE(QxUtility::QxTryLoadRes<Sprite>("Assets/QxRes/UIImage/EN/bt_settings_back.png", english));
    // Compares the texture objects, not their pixels, so it holds when both paths lead to the same
    // loaded picture.
    EXPECT_EQ(back->sprite()->texture(), own->texture()) << code;
    // Guards against a silent fall back to the English picture. EN itself is left out, as there
    // the two are the same.
    if (code != "EN") EXPECT_NE(back->sprite()->texture(), english->texture()) << code;
    Object::DestroyImmediate(view->sceneObject());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Nv1BattleRewardViewsGoldenTest,
                         ::testing::Values(std::pair{Qx_Language_Type::English, "EN"},
                                           std::pair{Qx_Language_Type::Arabic, "AR"}),
                         [](const auto& info) { return std::string(info.param.second); });

}  // namespace
}  // namespace nv1::game
