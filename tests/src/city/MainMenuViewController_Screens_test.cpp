// The crossing bar's routes on the real city, with stand-in screens registered under the city
// screens' template names: every button opens its screen (sound, slide-in from below, the map's
// animations paused, the map held) and closing gives the map back; one screen at a time with the
// listed exceptions; a screen that cannot be made never holds the map; the social popup's links.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/data/QxStreet.h"
#include "src/city/CityBarFixture.h"
#include "src/city/CityScreenStandIns.h"
#include "src/city/MainMenuViewController.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/city/QxStageInfo.h"
#include "src/data/GameData.h"
#include "src/data/QxHero.h"
#include "src/ui/CloudReview.h"
#include "src/ui/Nv1CreditsViewController.h"
#include "src/ui/Nv1SocialViewController.h"

namespace nv1::game {
namespace {

using testing::CityScreenStandIn;
using testing::StandInOf;
using B = Nv1CrossingMenuButton;

class CityScreensTest : public testing::CityBarFixture {
 protected:
  // The link test installs a handler that writes to a vector on its own stack, so the opener is
  // reset here, where it also happens if that test stops at a failed ASSERT.
  void TearDown() override {
    UrlOpener::ResetForTests();
    CityBarFixture::TearDown();
  }

  // Takes the start button's state as the answer and expects every stage icon with an animation to
  // agree, so a map that is only partly paused fails here even if the returned value is the one
  // the caller wanted. Without a start button the answer is false, and the icons must then be
  // running.
  bool MapPaused() {
    bool paused = city_->StartButtonGo() && city_->StartButtonGo()->isPaused();
    for (int i = 0; i < MainMenuViewController::CELL_COUNT; ++i)
      if (const QxStageInfo* info = city_->StageInfoAt(i); info && info->flashGo)
        EXPECT_EQ(info->flashGo->isPaused(), paused) << "stage icon " << info->stage->stageId;
    return paused;
  }

  // Closes whatever is open, the screens on top first.
  void CloseAll() {
    // The order follows what may lie on what: bank before talent, talent before gang. The gang is
    // therefore still open when the talent screen closes and reports back to it. Screens that are
    // not open are skipped by the null check.
    for (Component* (MainMenuViewController::*open)() const :
         {&MainMenuViewController::ActiveBankView, &MainMenuViewController::ActiveTalentView,
          &MainMenuViewController::ActiveGangView, &MainMenuViewController::ActiveShopView,
          &MainMenuViewController::ActiveFameView})
      if (CityScreenStandIn* screen = StandInOf((city_.get()->*open)())) screen->Close();
    if (city_->ActiveSocialView()) city_->ActiveSocialView()->closeButton->onClick().Invoke();
    if (city_->ActiveCreditsView()) city_->ActiveCreditsView()->closeButton->onClick().Invoke();
    StepFrames(1);
    // A fatal assertion in a helper leaves only the helper, so on failure the calling test carries
    // on with its next step.
    ASSERT_FALSE(city_->HasMainMenuModal());
  }

};

TEST_F(CityScreensTest, EachBarButtonOpensItsScreenSlidingInOverThePausedMapAndClosingGivesTheMapBack) {
  // Both values are read back after the loop: the notice flag must be cleared by opening the fame
  // screen, and hero 1 must be the one the training button hands to the talent screen.
  OpenMapWithBar([](GameData& data) {
    data.hasNewAchievementNotice = true;
    data.lastTpHeroId = 1;
  });
  struct Row {
    B button;
    const char* screen;
    Component* (MainMenuViewController::*active)() const;
    const char* sound;
  };
  const Row rows[] = {
      {B::Gang, "Nv1GangView", &MainMenuViewController::ActiveGangView, "sound_903"},
      {B::Shop, "Nv1ShopView", &MainMenuViewController::ActiveShopView, "sound_903"},
      {B::Train, "Nv1TalentView", &MainMenuViewController::ActiveTalentView, "sound_903"},
      {B::Fame, "Nv1FameView", &MainMenuViewController::ActiveFameView, "sound_903"},
      {B::Bank, "Nv1BankView", &MainMenuViewController::ActiveBankView, "sound_901"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.screen);
    // Four of the five rows share sound_903, so the count is taken just before the tap and
    // compared as a difference; a fixed number would depend on the order of the rows.
    const int sounds = PlaysOf(row.sound);
    TapBar(row.button);
    CityScreenStandIn* screen = StandInOf((city_.get()->*row.active)());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->screenName, row.screen);
    EXPECT_EQ(PlaysOf(row.sound), sounds + 1);
    EXPECT_EQ(screen->sceneObject()->parent(), city_->MainMenuDesignRoot()->sceneObject());
    EXPECT_TRUE(city_->HasPresentedViewController());
    EXPECT_TRUE(city_->HasMainMenuModal());
    EXPECT_TRUE(MapPaused());
    // The slide starts below the visible area and lands on the shown position in 0.5 s.
    RectTransform* rt = screen->rectTransform();
    EXPECT_TRUE(city_->IsModalPresentationRunning());
    EXPECT_LT(rt->anchoredPosition().y, -100);
    // At 60 frames a second the 0.5 s slide takes 30 frames, so 40 is past its end with ten to
    // spare.
    StepFrames(40);
    EXPECT_FALSE(city_->IsModalPresentationRunning());
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0);
    EXPECT_TRUE(screen->request.onClosed);

    screen->Close();
    StepFrames(1);
    EXPECT_EQ((city_.get()->*row.active)(), nullptr);
    EXPECT_FALSE(city_->HasMainMenuModal());
    EXPECT_FALSE(MapPaused()) << "the map plays again";
  }
  // What the screens were given.
  EXPECT_FALSE(MainController::GameData()->hasNewAchievementNotice) << "the fame screen marks the new title read";
  // The loop has closed its screens, so the talent and bank screens are opened afresh to look at
  // their requests.
  TapBar(B::Train);
  ASSERT_NE(city_->ActiveTalentView(), nullptr);
  ASSERT_NE(StandInOf(city_->ActiveTalentView())->request.hero, nullptr);
  EXPECT_EQ(StandInOf(city_->ActiveTalentView())->request.hero->charId, 1);
  EXPECT_TRUE(StandInOf(city_->ActiveTalentView())->request.onBankRequested);
  CloseAll();
  TapBar(B::Bank);
  ASSERT_NE(city_->ActiveBankView(), nullptr);
  EXPECT_EQ(StandInOf(city_->ActiveBankView())->request.initialTab, Nv1BankCurrencyType::Money);
  EXPECT_EQ(StandInOf(city_->ActiveBankView())->request.iapService, iap_);
  CloseAll();

  // The social popup: centred, no slide, the map neither paused nor sliding.
  TapBar(B::Social);
  ASSERT_NE(city_->ActiveSocialView(), nullptr);
  EXPECT_FALSE(city_->IsModalPresentationRunning());
  EXPECT_FALSE(MapPaused());
  EXPECT_TRUE(city_->HasMainMenuModal());
  city_->ActiveSocialView()->closeButton->onClick().Invoke();
  EXPECT_EQ(city_->ActiveSocialView(), nullptr);
  EXPECT_FALSE(city_->HasMainMenuModal());
  // The text after << is evaluated only when the check fails, which means the list has an entry,
  // so front() is never called on an empty list.
  EXPECT_TRUE(log_->Messages(LogLevel::Error).empty()) << log_->Messages(LogLevel::Error).front();
}

// What may open over what: the talent screen over the gang screen, the bank over the shop, gang
// or talent screen (so bank over talent over gang), nothing over the others, and nothing while
// the rate prompt or another of its kind is open.
TEST_F(CityScreensTest, OneScreenAtATimeWithTheTalentOverTheGangAndTheBankOverShopGangOrTalent) {
  OpenMapWithBar();
  auto gang = [this] { city_->ShowGangView(); };
  auto shop = [this] { city_->ShowShopView(); };
  auto fame = [this] { city_->ShowFameView(); };
  auto train = [this] { city_->ShowTrainView(); };
  auto social = [this] { city_->ShowSocialView(); };
  auto bankBar = [this] { city_->ShowBankView(Nv1BankCurrencyType::Money); };
  // Returns a step that looks up the source screen when it runs, not when the table is built,
  // since no screen is open at that point. It asks for the Cp tab while the bar's route asks for
  // Money, so the tab shows which request reached the bank.
  auto bankFrom = [this](Component* (MainMenuViewController::*from)() const) {
    return [this, from] { StandInOf((city_.get()->*from)())->request.onBankRequested(Nv1BankCurrencyType::Cp); };
  };
  auto talentFromGang = [this] {
    StandInOf(city_->ActiveGangView())->request.onTrainingRequested(MainController::GameData()->GetHeroById(1));
  };
  // The steps in before run in order to set the scene, then attempt is made once, and opened must
  // return the value of opens.
  struct Case {
    const char* name;
    std::vector<std::function<void()>> before;
    std::function<void()> attempt;
    std::function<bool()> opened;
    bool opens;
  };
  auto isOpen = [this](Component* (MainMenuViewController::*field)() const) {
    return [this, field] { return (city_.get()->*field)() != nullptr; };
  };
  const auto G = &MainMenuViewController::ActiveGangView;
  const auto S = &MainMenuViewController::ActiveShopView;
  const auto T = &MainMenuViewController::ActiveTalentView;
  const auto F = &MainMenuViewController::ActiveFameView;
  const auto K = &MainMenuViewController::ActiveBankView;
  // In the "bank over bank" row a bank is open before and after the attempt, so its presence
  // proves nothing. The first request is for Money and the second for Cp: if the second is refused
  // the tab stays Money and opened returns false, as expected.
  const std::vector<Case> cases = {
      {"shop over gang", {gang}, shop, isOpen(S), false},
      {"fame over gang", {gang}, fame, isOpen(F), false},
      {"social over gang", {gang}, social, [this] { return city_->ActiveSocialView() != nullptr; }, false},
      {"talent from the gang", {gang}, talentFromGang, isOpen(T), true},
      {"bank from the gang", {gang}, bankFrom(G), isOpen(K), true},
      {"gang over shop", {shop}, gang, isOpen(G), false},
      {"training over shop", {shop}, train, isOpen(T), false},
      {"bank from the shop", {shop}, bankFrom(S), isOpen(K), true},
      {"bank from the talent over the gang", {gang, talentFromGang}, bankFrom(T), isOpen(K), true},
      {"gang over talent", {train}, gang, isOpen(G), false},
      {"bank over fame", {fame}, bankBar, isOpen(K), false},
      {"bank over bank", {bankBar}, [this] { city_->ShowBankView(Nv1BankCurrencyType::Cp); },
       [this] { return StandInOf(city_->ActiveBankView())->request.initialTab == Nv1BankCurrencyType::Cp; }, false},
      {"training over social", {social}, train, isOpen(T), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& step : c.before) step();
    c.attempt();
    EXPECT_EQ(c.opened(), c.opens);
    // Applies to the three rows where the bank opens from another screen. The row that opens only
    // the talent screen has no bank to inspect, hence the second condition.
    if (c.opens && city_->ActiveBankView())
      EXPECT_EQ(StandInOf(city_->ActiveBankView())->request.initialTab, Nv1BankCurrencyType::Cp);
    CloseAll();
  }
}

TEST_F(CityScreensTest, ClosingTheTalentScreenOverTheGangTellsTheGangAndLeavesItHoldingTheMap) {
  OpenMapWithBar();
  city_->ShowGangView();
  CityScreenStandIn* gang = StandInOf(city_->ActiveGangView());
  ASSERT_NE(gang, nullptr);
  gang->request.onTrainingRequested(MainController::GameData()->GetHeroById(1));
  CityScreenStandIn* talent = StandInOf(city_->ActiveTalentView());
  ASSERT_NE(talent, nullptr);
  EXPECT_EQ(talent->request.hero->charId, 1);
  // Five frames leave the talent screen's slide well short of its 30. The position 0 checked below
  // can then only come from the bank's opening having finished that slide, while the bank itself
  // is still near its start one frame later.
  StepFrames(5);
  // The bank over both cuts the talent screen's slide short: one slide at a time.
  talent->request.onBankRequested(Nv1BankCurrencyType::Money);
  ASSERT_NE(city_->ActiveBankView(), nullptr);
  StepFrames(1);
  EXPECT_FLOAT_EQ(talent->rectTransform()->anchoredPosition().y, 0);
  EXPECT_LT(city_->ActiveBankView()->rectTransform()->anchoredPosition().y, -100);
  StandInOf(city_->ActiveBankView())->Close();
  talent->Close();
  // No frame is stepped after Close, so the gang must be told during the close itself. The map
  // stays paused because the gang screen still holds it, and is released only by the gang's own
  // Close.
  EXPECT_EQ(gang->refreshAfterTalentCount, 1);
  EXPECT_NE(city_->ActiveGangView(), nullptr);
  EXPECT_TRUE(city_->HasMainMenuModal());
  EXPECT_TRUE(MapPaused());
  gang->Close();
  EXPECT_FALSE(MapPaused());
}

// Whatever step fails, nothing stays open, nothing holds the map, the map is not paused and the
// next try (with the screen whole) opens.
TEST_F(CityScreensTest, AScreenThatCannotBeMadeLeavesNothingOpenAndTheMapFree) {
  OpenMapWithBar();
  struct Case {
    const char* name;
    B button;
    const char* templateName;
    std::function<void()> setUp;
    const char* error;
  };
  // The package has the gang and shop screens' templates; a template without its entry in the
  // registry counts as one without its controller.
  const Case cases[] = {
      {"no entry for the template", B::Shop, "Nv1ShopView", [] { Nv1CityScreenRegistry::ResetForTests(); },
       "[MainMenuViewController] Nv1ShopView prefab 缺少 Nv1ShopViewController。"},
      {"no controller", B::Gang, "Nv1GangView", [] { testing::RegisterStandIn("Nv1GangView", {.controller = false}); },
       "[MainMenuViewController] Nv1GangView prefab 缺少 Nv1GangViewController。"},
      {"no background layout", B::Gang, "Nv1GangView", [] { testing::RegisterStandIn("Nv1GangView", {.layout = false}); },
       "[MainMenuViewController] 固定 modal 缺少 Nv1MainMenuModalBackgroundLayout 或安全可视区域。"},
      {"Initialize fails", B::Gang, "Nv1GangView",
       [] { testing::RegisterStandIn("Nv1GangView", {.initializeResult = false}); },
       "[MainMenuViewController] Nv1GangView 初始化失败，已销毁。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The registry is changed after the city is open, which works because the city looks the
    // screen up when the button is tapped.
    c.setUp();
    // Errors of the previous case must not satisfy the check for this one.
    log_->Clear();
    TapBar(c.button);
    EXPECT_TRUE(log_->Contains(LogLevel::Error, c.error)) << (log_->Messages(LogLevel::Error).empty() ? "" : log_->Messages(LogLevel::Error).front());
    EXPECT_EQ(city_->ActiveGangView(), nullptr);
    EXPECT_EQ(city_->ActiveShopView(), nullptr);
    EXPECT_FALSE(city_->HasMainMenuModal());
    EXPECT_FALSE(city_->IsModalPresentationRunning());
    EXPECT_FALSE(MapPaused());
    StepFrames(1);
    SceneObject* design = city_->MainMenuDesignRoot()->sceneObject();
    // rfind with position 0 matches only at the start of the name, so a child called by the
    // template's name plus any suffix also counts as left behind.
    for (size_t i = 0; i < design->childCount(); ++i)
      EXPECT_NE(design->GetChild(i)->name().rfind(c.templateName, 0), 0u) << "left behind: " << design->GetChild(i)->name();
    // Replaces the broken entry with a whole one. The retry uses the gang screen in every case,
    // including the shop's, because it is the only one registered again.
    testing::RegisterStandIn("Nv1GangView");
    TapBar(B::Gang);
    ASSERT_NE(city_->ActiveGangView(), nullptr);
    CloseAll();
  }
  // The bank without a purchase service.
  city_->SetIapService(nullptr);
  TapBar(B::Bank);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[MainMenuViewController] INv1IapService 尚未初始化。"));
  EXPECT_EQ(city_->ActiveBankView(), nullptr);
  EXPECT_FALSE(city_->HasMainMenuModal());
}

TEST_F(CityScreensTest, TheRatePromptKeepsTheGangScreenShut) {
  // The save must have the first stage passed and its first win flagged, with rating allowed, for
  // the prompt to be up as soon as the city opens.
  OpenCity([](GameData& data) {
    PassFirstStage();
    data.isFirstWin = true;
    CloudReview::isCanRate = true;
  });
  ASSERT_NE(city_->ActiveRateView(), nullptr);
  EXPECT_TRUE(city_->HasMainMenuModal());
  // Called directly, not by a tap, so the refusal comes from the method and not from the prompt
  // covering the bar.
  city_->ShowGangView();
  EXPECT_EQ(city_->ActiveGangView(), nullptr);
}

TEST_F(CityScreensTest, TheSocialPopupOpensTheInviteLinkAndItsCreditsMailUsThroughTheLinkOpener) {
  OpenMapWithBar();
  std::vector<std::string> opened;
  UrlOpener::SetHandlerForTests([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  TapBar(B::Social);
  ASSERT_NE(city_->ActiveSocialView(), nullptr);
  city_->ActiveSocialView()->discordButton->onClick().Invoke();
  EXPECT_EQ(city_->ActiveSocialView(), nullptr);
  // The invite button closed the popup, so it has to be opened a second time to reach the credits
  // button.
  TapBar(B::Social);
  ASSERT_NE(city_->ActiveSocialView(), nullptr);
  city_->ActiveSocialView()->creditsButton->onClick().Invoke();
  EXPECT_EQ(city_->ActiveSocialView(), nullptr) << "credits replaces the social popup";
  ASSERT_NE(city_->ActiveCreditsView(), nullptr);
  EXPECT_TRUE(city_->HasMainMenuModal());
  city_->ActiveCreditsView()->mailUsButton->onClick().Invoke();
  EXPECT_EQ(city_->ActiveCreditsView(), nullptr);
  EXPECT_FALSE(city_->HasMainMenuModal());
  // Compares the whole list, so each button must have opened exactly one link, in the order
  // pressed. In the mail link the spaces of the subject arrive as %20 and its exclamation mark as
  // %21.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://community.copperkettle.example/lanternside",
                                              "mailto:support%40copperkettle.example?subject=Say%20sth%20about%20my%20gang%21"}));
}

// Needs no city, as the builder is static. In the second row the recipient's & and = become %26
// and %3D, so "cc" stays part of the address, and the subject's ? becomes %3F. Non-ASCII text is
// escaped byte by byte in UTF-8, three bytes for each Chinese character in the third row. Empty
// input still yields the subject parameter, with nothing after it.
TEST(MailComposerUrl, EscapesRecipientAndSubjectSoNeitherCanAddParameters) {
  struct Row {
    const char* recipient;
    const char* subject;
    const char* url;
  };
  const Row rows[] = {
      {"", "", "mailto:?subject="},
      {"a&cc=b@x.example", "hi?body=x", "mailto:a%26cc%3Db%40x.example?subject=hi%3Fbody%3Dx"},
      {"帮派@x.example", "Say sth", "mailto:%E5%B8%AE%E6%B4%BE%40x.example?subject=Say%20sth"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(MainMenuViewController::BuildMailComposerUrl(row.recipient, row.subject), row.url) << row.recipient;
}

}  // namespace
}  // namespace nv1::game
