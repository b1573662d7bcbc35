// The developer menu on the real city with its setting on: the map's "Debug" button opens it,
// every command works on a demo save and the save on disk holds what it changed, each shows its
// toast (the rate previews none), the game speed runs through its steps, the maximum equipment
// puts what the heroes wore back into the warehouse (or refuses when it is full), and a broken
// menu or toast template never crashes. The menu is drawn in English and Arabic, its Chinese
// titles in the Chinese font.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontAssetTraits.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"
#include "src/city/CityBarFixture.h"
#include "src/city/Nv1DebugHeroEquipmentUtility.h"
#include "src/city/Nv1DebugMenuRegistry.h"
#include "src/city/Nv1DebugMenuViewController.h"
#include "src/city/Nv1DebugTimeScaleUtility.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/ui/Nv1AutoDismissTipView.h"
#include "src/ui/Nv1RateViewController.h"
#include "support/BrokenTemplate.h"
#include "support/GoldenImage.h"
#include "support/SaveFile.h"

namespace nv1::game {
namespace {

// The menu depends on an environment variable and changes static switches, and both outlive a test
// in the same process. The fixture therefore sets the variable before a map is opened and puts
// everything back afterwards.
class DebugMenuTest : public testing::CityBarFixture {
 protected:
  void SetUp() override {
    CityBarFixture::SetUp();
    ::setenv("NV1_DEBUG_MENU", "1", 1);
  }
  void TearDown() override {
    ::unsetenv("NV1_DEBUG_MENU");
    // These switches, the time scale and the registry's counters are shared by the whole process.
    // A value left behind would change the battles or the timing of whichever test runs next.
    QxDefine::IsForceBattleWin = false;
    QxDefine::isDebugHeroNoDamage = false;
    QxDefine::isDebugEnemyNoDamage = false;
    Time::SetTimeScale(1);
    Nv1DebugMenuRegistry::ResetForTests();
    CityBarFixture::TearDown();
  }

  // Opens the menu the way a player does, with a tap on the map's button. The extra changes run
  // after the tutorials are marked as passed, so they have the last word on the save.
  void OpenMenu(std::function<void(GameData&)> more = nullptr, const std::string& language = "EN") {
    OpenMap([more](GameData& data) {
      PassFirstStageAndTutorials(data);
      if (more) more(data);
    }, language);
    ASSERT_NE(city_->DebugMenuButton(), nullptr);
    ASSERT_TRUE(city_->DebugMenuButton()->sceneObject()->activeInHierarchy());
    Tap(PixelCentreOf(city_->DebugMenuButton()->rectTransform()));
    ASSERT_NE(menu(), nullptr);
  }
  // Asked from the city each time, so it turns null once the menu has closed. Entry, TitleOf and
  // Press all need it open.
  Nv1DebugMenuViewController* menu() const { return city_->ActiveDebugMenu(); }
  Button* Entry(int index) const { return menu()->entryButtons[size_t(index)].get(); }
  std::string TitleOf(int index) const { return Entry(index)->sceneObject()->GetComponentInChildren<Text>()->text(); }
  // Taps the entry and returns the newest toast's text ("" for none).
  std::string Press(int index) {
    Tap(PixelCentreOf(Entry(index)->rectTransform()));
    std::string text;
    SceneObject* layer = city_->MainMenuDesignRoot()->sceneObject();
    // The scan keeps overwriting its result, so the last toast among the children wins. A new
    // toast is placed after its siblings, which makes that one the newest. An older toast still on
    // screen would be returned if the press showed none.
    for (size_t i = 0; i < layer->childCount(); ++i)
      if (auto* tip = layer->GetChild(i)->GetComponent<Nv1AutoDismissTipView>()) text = tip->messageText->text();
    return text;
  }
  // Reads the file on disk and not the running state, so a command that forgot to save is caught.
  nlohmann::json Save() {
    std::string error;
    nlohmann::json save = nv1::testing::ReadSaveDocument(data_.path() / "Nv1VireoSave" / "gunsaveslot", error);
    EXPECT_TRUE(error.empty()) << error;
    return save;
  }
  // The first hero wears the first hand item it may: what maximum equipment must give back.
  static std::shared_ptr<QxItemInfo> WearAHandItem(GameData& data) {
    // The item has to fit both the hand position and this hero. If nothing fits, the hero is left
    // as it was and the result is null.
    auto hero = data.heroArray.front();
    for (const auto& [id, item] : QxDataManager::ShareDataManager()->itemDic)
      if (item->IsItemForPos(EQUIP_POS::EQUIP_POS_HAND) && item->IsItemForHero(hero.get())) {
        auto worn = std::make_shared<QxItemInfo>(item, true);
        hero->SetItemForPos(EQUIP_POS::EQUIP_POS_HAND, worn);
        return worn;
      }
    return nullptr;
  }
  // Needed between two presses in one test: Press would otherwise report the earlier toast where
  // none is expected. The frame at the end lets the destroyed toasts leave the layer.
  void CloseToasts() {
    SceneObject* layer = city_->MainMenuDesignRoot()->sceneObject();
    for (size_t i = 0; i < layer->childCount(); ++i)
      if (layer->GetChild(i)->GetComponent<Nv1AutoDismissTipView>()) Object::Destroy(layer->GetChild(i));
    StepFrames(1);
  }
};

TEST_F(DebugMenuTest, WithoutTheSettingTheMapHasNoDebugButton) {
  ::unsetenv("NV1_DEBUG_MENU");
  // The map is opened directly, because OpenMenu requires the button that must be absent here.
  OpenMap([](GameData& data) { PassFirstStageAndTutorials(data); });
  EXPECT_EQ(city_->DebugMenuButton(), nullptr);
  // The button's object is still part of the scene and merely inactive, while the city reports no
  // button at all.
  EXPECT_FALSE(city_->MainMenuDesignRoot()->sceneObject()->Find("DebugMenuButton")->activeSelf());
}

TEST_F(DebugMenuTest, TheMenuShowsItsThirteenCommandsInTheChineseFontAndClosesOnce) {
  OpenMenu();
  EXPECT_EQ(menu()->titleText->text(), "Debug");
  ASSERT_EQ(menu()->activeEntries().size(), 13u);
  const auto chinese = QxUtility::QxLoadRes<Font>(Nv1LanguageFontService::GetFontAssetPath(Qx_Language_Type::ChineseSimplified));
  // Walks over all buttons of the template and not only the thirteen in use, so a spare button
  // left visible fails as well.
  for (int i = 0; i < Nv1DebugMenuViewController::EntryButtonCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Entry(i)->sceneObject()->activeSelf(), i < 13);
    if (i >= 13) continue;
    EXPECT_EQ(TitleOf(i), menu()->activeEntries()[size_t(i)].Title);
    EXPECT_EQ(Entry(i)->sceneObject()->GetComponentInChildren<Text>()->font(), chinese);
  }
  EXPECT_EQ(TitleOf(0), "金钱+10000");
  // A switch's title ends with the value its flag had when the menu opened, here False.
  EXPECT_EQ(TitleOf(7), "战斗立即胜利 False");
  EXPECT_TRUE(city_->HasMainMenuModal()) << "the map waits while the menu is open";
  menu()->closeButton->onClick().Invoke();
  StepFrames(1);
  EXPECT_EQ(city_->ActiveDebugMenu(), nullptr);
  // If the modal mark stayed behind after closing, the map would go on waiting for a menu that is
  // gone.
  EXPECT_FALSE(city_->HasMainMenuModal());
}

// Each command on the player state, what it leaves in the state and in the save, and its toast.
struct Command {
  // The position of the entry in the menu, counted from 0.
  int index;
  int32_t moneyBefore, cpBefore;
  int32_t moneyAfter, cpAfter;
  const char* toast;
};

// Joins the menu fixture with a parameter, so every command runs as its own test with its own city
// and save.
class DebugMenuCommandTest : public DebugMenuTest, public ::testing::WithParamInterface<Command> {};

TEST_P(DebugMenuCommandTest, TheCommandChangesTheStateSavesItAndSaysSo) {
  const Command& c = GetParam();
  // The starting balance is written before the map opens, so the command works on a loaded save
  // and not on values changed behind its back.
  OpenMenu([&](GameData& data) {
    data.RestoreMoney(c.moneyBefore);
    data.RestoreCP(c.cpBefore);
  });
  EXPECT_EQ(Press(c.index), c.toast);
  EXPECT_EQ(MainController::GameData()->money(), c.moneyAfter);
  EXPECT_EQ(MainController::GameData()->cp(), c.cpAfter);
  const nlohmann::json save = Save();
  // The fallback of -1 keeps a missing key from passing as 0, which is what the clearing command
  // expects to find.
  EXPECT_EQ(save.value("money", -1), c.moneyAfter);
  EXPECT_EQ(save.value("cp", -1), c.cpAfter);
}

// Adding 10,000 to 999,995,000 would give 1,000,005,000 and stops at 999,999,999, still reported
// as a success. The other currency starts at a value of its own, so a command that touches the
// wrong one is noticed.
INSTANTIATE_TEST_SUITE_P(
    Commands, DebugMenuCommandTest,
    ::testing::Values(Command{0, 999995000, 7, 999999999, 7, "金钱 +10000 成功"},
                      Command{0, 120, 7, 10120, 7, "金钱 +10000 成功"},
                      Command{1, 120, 7, 999999999, 7, "金钱已达上限"},
                      Command{2, 120, 7, 120, 10007, "CP +10000 成功"},
                      Command{3, 120, 7, 120, 999999999, "CP 已达上限"},
                      Command{4, 120, 7, 0, 0, "金钱与 CP 已清零"}));

TEST_F(DebugMenuTest, TheBattleSwitchesToggleTheirFlagsAndTheirTitlesKeepTheValueTheMenuOpenedWith) {
  OpenMenu();
  struct Switch {
    int index;
    // Points at the static flag itself, so the check reads what the press changed.
    bool* flag;
    const char* title;
  };
  for (const Switch& s : {Switch{7, &QxDefine::IsForceBattleWin, "战斗立即胜利"},
                          Switch{10, &QxDefine::isDebugHeroNoDamage, "我方不扣血"},
                          Switch{11, &QxDefine::isDebugEnemyNoDamage, "敌方不扣血"}}) {
    SCOPED_TRACE(s.title);
    // The toast carries the new value, so the first press says True and the second says False.
    EXPECT_EQ(Press(s.index), std::string(s.title) + " True");
    EXPECT_TRUE(*s.flag);
    CloseToasts();
    EXPECT_EQ(Press(s.index), std::string(s.title) + " False");
    EXPECT_FALSE(*s.flag);
    EXPECT_EQ(TitleOf(s.index), std::string(s.title) + " False");
    CloseToasts();
  }
}

TEST_F(DebugMenuTest, TheGameSpeedRunsThroughItsStepsAndStopsAtBothEnds) {
  OpenMenu();
  struct Step {
    float from;
    int index;
    float to;
    const char* toast;
  };
  // Entry 5 speeds up and entry 6 slows down. Above 1 the steps are whole numbers, such as 1 to 2
  // or 3 to 2. Below 1 slowing down takes 0.2 at a time, while speeding up from 0.4 goes straight
  // to 1. At 10 and at 0.2 nothing changes and no toast appears.
  for (const Step& s : {Step{1, 5, 2, "当前速度 x2"}, Step{9, 5, 10, "当前速度 x10"}, Step{10, 5, 10, ""},
                        Step{0.4f, 5, 1, "当前速度 x1"}, Step{1, 6, 0.8f, "当前速度 x0.8"},
                        Step{3, 6, 2, "当前速度 x2"}, Step{0.4f, 6, 0.2f, "当前速度 x0.2"}, Step{0.2f, 6, 0.2f, ""}}) {
    SCOPED_TRACE(std::to_string(s.from) + " entry " + std::to_string(s.index));
    // The starting speed is set directly, so the cases do not depend on each other or on their
    // order.
    Time::SetTimeScale(s.from);
    EXPECT_EQ(Press(s.index), s.toast);
    // Compared with a tolerance because 0.8 and 0.2 have no exact binary value.
    EXPECT_NEAR(Time::timeScale(), s.to, 1e-4);
    CloseToasts();
  }
}

TEST_F(DebugMenuTest, TheRatePreviewsShowTheRatePopupWithTwoOrThreeButtonsAndNoToast) {
  OpenMenu();
  for (auto [index, three] : {std::pair{8, false}, std::pair{9, true}}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Press(index), "");
    Nv1RateViewController* rate = city_->ActiveRateView();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->threeButtonGroup->activeSelf(), three);
    EXPECT_EQ(rate->twoButtonGroup->activeSelf(), !three);
    // The popup is removed before the next round, so the city's active one is then the popup that
    // round opened.
    Object::Destroy(rate->sceneObject());
    StepFrames(1);
  }
}

TEST_F(DebugMenuTest, MaximumEquipmentPutsWhatTheHeroesWoreIntoTheWarehouseAndSavesIt) {
  std::shared_ptr<QxItemInfo> worn;
  OpenMenu([&](GameData& data) {
    worn = WearAHandItem(data);
  });
  // Counted before the press, because afterwards the heroes wear the new equipment. Each filled
  // position adds one.
  int wornCount = 0;
  for (const auto& hero : MainController::GameData()->heroArray)
    for (EQUIP_POS pos : Nv1DebugHeroEquipmentUtility::EquipmentPositions) wornCount += hero->GetItemByPos(pos) != nullptr;
  int before = 0;
  for (const auto& slot : MainController::GameData()->itemList) before += slot != nullptr;
  const std::string toast = Press(12);
  const int slots = Nv1DebugMenuRegistry::lastEquippedSlotCount;
  ASSERT_GT(slots, 0);
  EXPECT_EQ(toast, "我方满星装备完成(" + std::to_string(slots) + "件)");
  int after = 0;
  bool kept = false;
  for (const auto& slot : MainController::GameData()->itemList) {
    after += slot != nullptr;
    // Compares pointers, so the very item the hero wore must be in the warehouse and not another
    // of the same kind.
    kept |= slot == worn;
  }
  // With one hand item worn and an empty warehouse this would be 0 + 1 = 1. The new equipment goes
  // straight onto the heroes and takes up no slots.
  EXPECT_EQ(after, before + wornCount) << "nothing the heroes wore is lost";
  EXPECT_TRUE(kept);
  for (const auto& hero : MainController::GameData()->heroArray) {
    const auto hand = hero->GetItemByPos(EQUIP_POS::EQUIP_POS_HAND);
    ASSERT_NE(hand, nullptr);
    // No hand item this hero may use has more stars than the one now worn. Ties are allowed, so
    // the test does not fix which of several equal items is chosen.
    for (const auto& [id, item] : QxDataManager::ShareDataManager()->itemDic)
      if (item->IsItemForPos(EQUIP_POS::EQUIP_POS_HAND) && item->IsItemForHero(hero.get()))
        EXPECT_LE(item->starLevel, hand->item->starLevel);
  }
  const nlohmann::json save = Save();
  int saved = 0;
  const nlohmann::json items = save.value("item", nlohmann::json::object());
  // Only slots stored as objects count as items, so empty ones do not raise the number.
  for (const auto& [k, v] : items.items()) saved += v.is_object();
  EXPECT_EQ(saved, after);
}

TEST_F(DebugMenuTest, MaximumEquipmentWithAFullWarehouseRefusesAndChangesNothing) {
  OpenMenu([](GameData& data) {
    // The hero must wear something first: it is this item that needs a free slot and finds none.
    WearAHandItem(data);
    auto item = QxDataManager::ShareDataManager()->itemDic.begin()->second;
    for (auto& slot : data.itemList) slot = std::make_shared<QxItemInfo>(item, true);
  });
  const auto hand = MainController::GameData()->heroArray.front()->GetItemByPos(EQUIP_POS::EQUIP_POS_HAND);
  EXPECT_EQ(Press(12), "");
  EXPECT_EQ(Nv1DebugMenuRegistry::lastEquippedSlotCount, 0);
  // The same pointer as before the press, so the refusal came before anything was taken off.
  EXPECT_EQ(MainController::GameData()->heroArray.front()->GetItemByPos(EQUIP_POS::EQUIP_POS_HAND), hand);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "仓库空位不足"));
}

TEST_F(DebugMenuTest, AToastAskedForLessThanHalfASecondStaysHalfASecond) {
  OpenMap();
  SceneObject* layer = city_->MainMenuDesignRoot()->sceneObject();
  EXPECT_FALSE(Nv1AutoDismissTipUtility::TryShow(layer, ""));
  EXPECT_FALSE(Nv1AutoDismissTipUtility::TryShow(nullptr, "x"));
  // The minimum applies to short times only: 0.2 s is raised to 500 ms, while 2 s stays 2000 ms.
  EXPECT_EQ(Nv1AutoDismissTipView::VisibleMilliseconds(0.2f), 500);
  EXPECT_EQ(Nv1AutoDismissTipView::VisibleMilliseconds(2), 2000);
  ASSERT_TRUE(Nv1AutoDismissTipUtility::TryShow(layer, "hello", 0.2f));
  // Looked up anew at each check, because the toast removes itself and a stored pointer would
  // outlive it.
  auto tip = [&] { return layer->GetComponentInChildren<Nv1AutoDismissTipView>(); };
  ASSERT_NE(tip(), nullptr);
  EXPECT_EQ(layer->GetChild(layer->childCount() - 1), tip()->sceneObject()) << "drawn above its siblings";
  // A toast that kept to the 0.2 s asked for would already be gone by now. Seven more frames make
  // 32, about 0.53 s, which is just past the minimum.
  StepFrames(25);  // 0.42 s
  EXPECT_NE(tip(), nullptr);
  StepFrames(7);  // past 0.5 s
  EXPECT_EQ(tip(), nullptr);
}

TEST_F(DebugMenuTest, BrokenMenuAndToastTemplatesNeverCrashAndSaySo) {
  OpenMap();
  SceneObject* layer = city_->MainMenuDesignRoot()->sceneObject();
  auto menuPrefab = QxUtility::QxLoadUiPrefab(Nv1DebugMenuViewController::PrefabName);
  ASSERT_TRUE(menuPrefab);
  const int tried = nv1::testing::ForEachReferenceRemoved<Nv1DebugMenuViewController>(
      *menuPrefab, layer, [](SceneObject* copy) { return copy->GetComponent<Nv1DebugMenuViewController>(); },
      [&](Nv1DebugMenuViewController& broken, const std::string& removed) {
        SCOPED_TRACE(removed);
        log_->Clear();
        const bool ok = broken.Initialize(nullptr, nullptr, nullptr);
        // Runs every entry button's index and then a negative one. Indexes from 13 up have no
        // command, so they cover the clicks that must be ignored.
        for (int i = 0; i < 20; ++i) broken.HandleEntryClicked(i);
        broken.HandleEntryClicked(-1);
        // The three kinds of reference differ: the menu works without its title, refuses to start
        // without the close button, and names a missing entry button in the log.
        if (removed == "titleText") {
          EXPECT_TRUE(ok) << "the title is optional";
        } else if (removed == "closeButton") {
          EXPECT_FALSE(ok);
          EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1DebugMenuViewController] prefab 引用不完整"));
        } else {
          EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1DebugMenuViewController] entryButtons["));
        }
        // Commands that did run may have put toasts on the shared layer, where they would pile up
        // from copy to copy.
        CloseToasts();
      });
  // The title, the close button and twenty entry buttons.
  EXPECT_EQ(tried, 22);
  auto tipPrefab = QxUtility::QxLoadUiPrefab(Nv1AutoDismissTipView::PrefabName);
  ASSERT_TRUE(tipPrefab);
  nv1::testing::ForEachReferenceRemoved<Nv1AutoDismissTipView>(
      *tipPrefab, layer, [](SceneObject* copy) { return copy->GetComponent<Nv1AutoDismissTipView>(); },
      [&](Nv1AutoDismissTipView& broken, const std::string& removed) {
        SCOPED_TRACE(removed);
        log_->Clear();
        broken.Show("x", 1);  // (the copy goes with the helper, before its wait is over)
        // The log is checked for the text reference alone. With another one removed, the toast
        // only has to get through Show.
        if (removed == "messageText")
          EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1AutoDismissTipView] prefab 缺少 messageText。"));
      });
}

TEST_F(DebugMenuTest, TheMenuLooksAsDrawnInEnglishAndArabic) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    OpenMenu(nullptr, language);
    // The picture is taken after a command has run, so it shows the menu in use and not just
    // opened.
    Press(0);
    StepFrames(30);
    const std::filesystem::path png = data_.path() / "debug_menu.png";
    Screenshot(png);
    nv1::testing::ExpectMatchesGolden(png.string(), std::string("city/debug_menu_") + language + ".png");
    // Ends this run so that the next language starts with a map of its own.
    EndRun();
  }
}

}  // namespace
}  // namespace nv1::game
