// The city's menu popups on their real templates from the package: the rate prompt over runs and
// days, close-once, the refund rows in real layout groups, and the links they open.
#include <gtest/gtest.h>

#include "engine/assets/PackageSettings.h"
#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/EngineModules.h"
#include "src/app/QxGameLocaleString.h"
#include "src/startup/Nv1GameComponents.h"
#include "src/startup/MainController.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/ui/CloudReview.h"
#include "src/ui/Nv1CreditsViewController.h"
#include "src/ui/Nv1RateViewController.h"
#include "src/ui/Nv1ReadyMessagePopupController.h"
#include "src/ui/Nv1RefundRewardPopupController.h"
#include "src/ui/Nv1SocialViewController.h"
#include "support/EngineFixture.h"
#include "support/QuillboxTestService.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

// Opens each popup under a 1136 by 640 layer with settings in a temporary directory, and catches
// links instead of opening them. Popups report through callbacks, which the tests count in closed_
// or collect in order.
class MenuPopupsTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The rate prompt holds off by the day, so the zone is fixed to keep the day boundary the same
    // on every machine.
    setenv("TZ", "UTC", 1);
    EngineModules::Install();
    Nv1GameComponents::Register();
    StoredSettings::ResetForTests();
    StoredSettings::Open(data_.path().string());
    CloudReview::ResetForTests();
    service_ = testing::StartQuillboxService(NV1_DEMO_PACKAGE);
    ASSERT_TRUE(service_->IsInitialized());
    layer_ = SceneObject::Create("DesignLayer", nullptr, TransformKind::Rect);
    layer_->AddComponent<Canvas>();
    layer_->rectTransform()->SetSizeDelta({1136, 640});
    viewport_ = SceneObject::Create("SafeViewport", layer_, TransformKind::Rect)->rectTransform();
    viewport_->SetSizeDelta({1000, 640});
    // Returning true tells the opener that the link was handled, while the address is only
    // recorded.
    UrlOpener::SetHandlerForTests([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    UrlOpener::ResetForTests();
    QxUtility::Configure(nullptr);
    service_.reset();
    StoredSettings::ResetForTests();
    CloudReview::ResetForTests();
    unsetenv("TZ");
    EngineFixture::TearDown();
  }
  // Returns the popup not yet initialised, or null when the template cannot be loaded or its copy
  // does not carry a T at its root. The name and the type therefore have to belong together.
  template <class T>
  T* Open(const char* name) {
    auto prefab = QxUtility::QxLoadUiPrefab(name);
    EXPECT_NE(prefab, nullptr) << name;
    if (!prefab) return nullptr;
    SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), layer_);
    return copy ? copy->GetComponent<T>() : nullptr;
  }
  static void Tap(const Ref<Button>& button) { button->onClick().Invoke(); }
  // Twice in one frame: the button still exists (destroyed objects are freed at the frame's end).
  static void TapTwice(Button* button) {
    button->onClick().Invoke();
    button->onClick().Invoke();
  }
  // A new run of the application: the stored answers read again.
  void NewRun() {
    CloudReview::Initialize();
    // Set by hand in place of clearing the stage that unlocks the prompt, and after Initialize, so
    // the flag holds when Review is called.
    CloudReview::isCanRate = true;
  }
  // Returns null when no prompt is due; otherwise the prompt is already open and adds to closed_
  // when it closes.
  Nv1RateViewController* Review() { return CloudReview::ReviewFor(layer_, viewport_, [this] { ++closed_; }); }

  nv1::testing::TempDirectory data_;
  std::shared_ptr<Nv1QuillboxService> service_;
  SceneObject* layer_ = nullptr;
  RectTransform* viewport_ = nullptr;
  std::vector<std::string> opened_;
  int closed_ = 0;
};

TEST_F(MenuPopupsTest, TheRatePromptAsksOncePerRunAndHoldsOffForTheDayFromTheSecondPrompt) {
  // Here the run starts without NewRun, so the unlocking flag is not set and no prompt may appear.
  CloudReview::Initialize();
  EXPECT_EQ(Review(), nullptr) << "stage 201 not cleared yet";
  NewRun();
  Nv1RateViewController* first = Review();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->twoButtonGroup->activeSelf());
  EXPECT_FALSE(first->threeButtonGroup->activeSelf());
  // The stored count picks the layout: the first prompt makes it 1 and offers two buttons, the
  // second makes it 2 and offers three, including never.
  EXPECT_EQ(StoredSettings::GetInt("rateRemindTime", 0), 1);
  EXPECT_EQ(StoredSettings::GetString("last_rate_time", ""), "") << "the first prompt saves no time";
  Tap(first->twoLaterButton);
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(Review(), nullptr) << "one chance per run, even after later";

  NewRun();  // the same day
  Nv1RateViewController* second = Review();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->threeButtonGroup->activeSelf());
  EXPECT_EQ(StoredSettings::GetInt("rateRemindTime", 0), 2);
  // The time is stored as text, so it has to read back as exactly the current time for the day
  // comparison to work.
  EXPECT_EQ(std::stod(StoredSettings::GetString("last_rate_time", "")), MainController::GetCurrentTime());
  Tap(second->threeLaterButton);

  NewRun();
  EXPECT_EQ(Review(), nullptr) << "held off for the rest of the day";
  // 86400 seconds is one whole day, so the clock lands on the next date whatever the hour was.
  wallClock().AdvanceSeconds(86400);
  NewRun();
  Nv1RateViewController* nextDay = Review();
  ASSERT_NE(nextDay, nullptr);
  Tap(nextDay->threeNeverButton);
  EXPECT_EQ(StoredSettings::GetInt("neverRate", 0), 1);
  // A further day passes so that the daily hold has run out and only the stored never can be what
  // keeps the prompt away.
  wallClock().AdvanceSeconds(86400);
  NewRun();
  EXPECT_EQ(Review(), nullptr) << "never means never";
  // Neither later nor never may lead to the store page.
  EXPECT_TRUE(opened_.empty());
}

TEST_F(MenuPopupsTest, RateNowStopsThePromptsAndOpensTheStorePage) {
  NewRun();
  Nv1RateViewController* view = Review();
  ASSERT_NE(view, nullptr);
  // The second tap reaches the same button within the frame, so the view itself has to ignore it:
  // one close and one link for two clicks.
  TapTwice(view->twoRateButton.get());
  EXPECT_EQ(closed_, 1) << "closes once";
  // Rating sets the same stored flag as the never button, which ends the prompts for good.
  EXPECT_EQ(StoredSettings::GetInt("neverRate", 0), 1);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "market://details?id=" + PackageSettings::GetString("NV1_APPLICATION_ID", ""));
}

TEST_F(MenuPopupsTest, AMessageClosesOnceAndHidesAnEmptyTitle) {
  auto* popup = Open<Nv1ReadyMessagePopupController>("Nv1ReadyMessagePopup");
  ASSERT_NE(popup, nullptr);
  // Taken before the close, because popup is a plain pointer that must not be used once the object
  // is freed. The Ref turns false instead.
  Ref<SceneObject> object = popup->sceneObject();
  ASSERT_TRUE(popup->Initialize(std::make_shared<Nv1ReadyMessage>("", "Your gang grows."), [this] { ++closed_; }));
  EXPECT_FALSE(popup->titleText->sceneObject()->activeSelf());
  EXPECT_EQ(popup->messageText->text(), "Your gang grows.");
  TapTwice(popup->okButton.get());
  EXPECT_EQ(closed_, 1);
  // Destruction takes effect at the end of a frame, so one has to pass before the Ref is tested.
  StepFrames();
  EXPECT_FALSE(object) << "the popup is gone";

  auto* empty = Open<Nv1ReadyMessagePopupController>("Nv1ReadyMessagePopup");
  LogCapture log;
  // A missing message refuses to initialise and logs an error, unlike an empty title, which is
  // valid and merely hidden.
  EXPECT_FALSE(empty->Initialize(nullptr, [] {}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1ReadyMessagePopupController] prefab 引用或待显示提示数据不完整。"));
}

TEST_F(MenuPopupsTest, ARefundRowOfNothingCollapsesInTheLayout) {
  auto* popup = Open<Nv1RefundRewardPopupController>("Nv1RefundRewardPopup");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->Initialize(0, 500, [this] { ++closed_; }));
  // An amount of 0 gives its row a preferred height of 0 and an empty, hidden text rather than a
  // visible zero. The checks on rect height further down show that the layout group really applied
  // this.
  EXPECT_FLOAT_EQ(popup->pwrRowLayoutElement->preferredHeight(), 0);
  EXPECT_FALSE(popup->pwrValueText->sceneObject()->activeSelf());
  EXPECT_EQ(popup->pwrValueText->text(), "");
  EXPECT_EQ(popup->moneyValueText->text(), "500");
  EXPECT_FLOAT_EQ(popup->pwrRowObject->rectTransform()->rect().height, 0) << "laid out at no height";
  EXPECT_FLOAT_EQ(popup->moneyRowObject->rectTransform()->rect().height, 36);
  // The money row sits right below the collapsed one: only the spacing between them.
  const float pwrBottom = popup->pwrRowObject->rectTransform()->anchoredPosition().y;
  // The top edge is the pivot position plus the part of the height above the pivot: a row 36 high
  // with its pivot at 0.5 would add 18. The collapsed row needs no such step, as with no height
  // its position is also its bottom edge.
  const float moneyTop = popup->moneyRowObject->rectTransform()->anchoredPosition().y +
                         popup->moneyRowObject->rectTransform()->rect().height *
                             (1 - popup->moneyRowObject->rectTransform()->pivot().y);
  // Positions grow upwards, so the upper row's bottom minus the lower row's top is the gap, here
  // the group's spacing of 8.
  EXPECT_NEAR(pwrBottom - moneyTop, 8, 1e-3f);
  Tap(popup->okButton);
  EXPECT_EQ(closed_, 1);
}

TEST_F(MenuPopupsTest, SocialShowsTheStandardButtonsAndReportsItsEndOnce) {
  auto* social = Open<Nv1SocialViewController>("Nv1SocialView");
  ASSERT_NE(social, nullptr);
  std::vector<std::string> calls;
  // The first callback reports the close and the others carry the buttons' requests. Sharing one
  // list between them makes their order visible, which separate counters would not.
  ASSERT_TRUE(social->Initialize([&] { calls.push_back("closed"); }, [&] { calls.push_back("discord"); }, [] {}, [] {},
                                 [&] { calls.push_back("credits"); }));
  EXPECT_FALSE(social->leaderboardButton->sceneObject()->activeSelf());
  EXPECT_FLOAT_EQ(social->discordButton->rectTransform()->anchoredPosition().y, -168);
  EXPECT_FLOAT_EQ(social->creditsButton->rectTransform()->anchoredPosition().y, -332);
  Tap(social->discordButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"closed", "discord"})) << "closed first, then the button's request";

  auto* other = Open<Nv1SocialViewController>("Nv1SocialView");
  int closes = 0;
  ASSERT_TRUE(other->Initialize([&] { ++closes; }, [] {}, [] {}, [] {}, [] {}));
  Object::Destroy(other->sceneObject());
  // Checked before any frame is stepped, so the report has to come during Destroy itself and not
  // at the end of the frame.
  EXPECT_EQ(closes, 1) << "destroyed without a close, it still reports one";
  StepFrames();
}

TEST_F(MenuPopupsTest, CreditsFillTheirRowsAndAskForTheMailComposer) {
  auto* credits = Open<Nv1CreditsViewController>("Nv1CreditsView");
  ASSERT_NE(credits, nullptr);
  int mail = 0;
  ASSERT_TRUE(credits->Initialize([this] { ++closed_; }, [&] { ++mail; }));
  EXPECT_EQ(credits->gameNameText->text(), QxGameLocaleString::GetLocaleString("GAME_NAME"));
  // Several names share one text, joined by a slash with a space on each side.
  EXPECT_EQ(credits->engineeringNamesText->text(), QxGameLocaleString::GetLocaleString("ABOUT_VIEW_KENJI_MORI") + " / " +
                                                       QxGameLocaleString::GetLocaleString("ABOUT_VIEW_FELIX_BRANDT"));
  const std::string thanks = credits->specialThanksNamesText->text();
  // The separator is part of the search, so this entry has to follow at least one other name
  // rather than stand alone.
  EXPECT_NE(thanks.find(" / Everyone who fought for Lanternside"), std::string::npos) << thanks;
  // The mail button both closes the panel and asks for the composer; opening the mail is left to
  // whoever passed the callback.
  Tap(credits->mailUsButton);
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(mail, 1);
}

// Runs without the fixture, so it installs and removes the link handler itself.
TEST(UrlOpener, TheMailLinkIsEscapedAndOptionsAreRefused) {
  EXPECT_EQ("mailto:" + UrlOpener::EscapeDataString("support@copperkettle.example") + "?subject=" +
                UrlOpener::EscapeDataString("Say sth about my gang!"),
            "mailto:support%40copperkettle.example?subject=Say%20sth%20about%20my%20gang%21");
  // Characters with a meaning in a query are escaped so that they cannot split it. The accented
  // letter becomes its two UTF-8 bytes, C3 and A9, while the tilde is unreserved and stays as it
  // is.
  EXPECT_EQ(UrlOpener::EscapeDataString("a&b=c?d é~"), "a%26b%3Dc%3Fd%20%C3%A9~");
  std::vector<std::string> opened;
  UrlOpener::SetHandlerForTests([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // Text that begins with dashes could be taken for an option by a command that opens links, so it
  // is refused like an empty one. The count of 1 below shows that neither reached the handler.
  EXPECT_FALSE(UrlOpener::Open("--help"));
  EXPECT_FALSE(UrlOpener::Open(""));
  EXPECT_TRUE(UrlOpener::Open("https://community.copperkettle.example/lanternside"));
  EXPECT_EQ(opened.size(), 1u);
  // The handler refers to the local list, so it must be removed before the list goes out of scope.
  UrlOpener::ResetForTests();
}

}  // namespace
}  // namespace nv1::game
