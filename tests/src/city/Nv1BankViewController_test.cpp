// The bank in the running city with a scripted purchase service: the tabs and their rows, one
// purchase at a time, the cap check before the store, what each result shows, and closing while a
// purchase waits. Taps go through the event system on the real template.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "src/app/QxGameLocaleString.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1ShopViewController.h"
#include "src/city/Nv1TalentViewController.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxItemInfo.h"
#include "src/online/Nv1IapUiBridge.h"
#include "src/startup/MainController.h"
#include "support/GoldenImage.h"
#include "tests/src/city/BankFixture.h"

namespace nv1::game {
namespace {

using testing::ScriptedIapService;
using Status = Nv1IapPurchaseStatus;

// The helpers read the open screen through bank_, so a test has to open the bank, or set bank_
// itself, before using them.
class BankScreenTest : public testing::BankFixture {
 protected:
  // Keeps the order of the active rows, so comparing the result with a list checks the sorting as
  // well as the amounts.
  std::vector<std::string> Amounts() const {
    std::vector<std::string> amounts;
    for (const auto& row : bank_->ActiveProductItems()) amounts.push_back(row->rewardAmountText->text());
    return amounts;
  }
  // Reads the object's own active flag, which a hidden parent does not change.
  static bool Shown(const Ref<Text>& text) { return text->sceneObject()->activeSelf(); }
  // Looks the key up in the language now in use, so expectations follow the locale table and need
  // no copied wording.
  static std::string Text(const char* key) { return QxGameLocaleString::GetLocaleString(key); }
  // Turns each warning or error still held by the log into its own failure with the message as its
  // text. A test that clears the log first narrows the check to what follows.
  void ExpectNothingLogged() {
    for (LogLevel level : {LogLevel::Warning, LogLevel::Error})
      for (const std::string& message : log_->Messages(level)) ADD_FAILURE() << message;
  }
};

// The bundle appears on both tabs with the amount of that tab's currency: 1,500 on CP and 20,000
// on money.
TEST_F(BankScreenTest, EachTabListsItsPacksThenTheBundleInTableOrderAndTheMasksLetTheOtherTabBeTapped) {
  OpenMapWithBank([](GameData& save) { save.RestoreMoney(1234567); });
  ASSERT_TRUE(OpenBank());
  EXPECT_FALSE(bank_->loadingMask->activeSelf());
  EXPECT_EQ(bank_->moneyText->text(), "1234567") << "the header shows plain digits";

  const struct {
    Nv1BankCurrencyType tab;
    // A pointer to member lets the table name a button before it is known which screen it belongs
    // to. It is resolved against bank_ at the tap.
    Ref<Button> Nv1BankViewController::*button;
    std::vector<std::string> names;
    std::vector<std::string> amounts;
  } tabs[] = {
      {Nv1BankCurrencyType::Cp, &Nv1BankViewController::cpTabButton,
       {"Product_lanternside.cp.1", "Product_lanternside.cp.2", "Product_lanternside.cp.3", "Product_lanternside.cp.4",
        "Product_lanternside.bundle.1"},
       {"400", "2,500", "5,600", "13,000", "1,500"}},
      {Nv1BankCurrencyType::Money, &Nv1BankViewController::moneyTabButton,
       {"Product_lanternside.money.1", "Product_lanternside.money.2", "Product_lanternside.money.3",
        "Product_lanternside.money.4", "Product_lanternside.bundle.1"},
       {"5,000", "32,000", "70,000", "160,000", "20,000"}},
  };
  // Opened on money; each tab is then reached by a tap on it, past the other tab's mask.
  EXPECT_EQ(RowNames(), tabs[1].names);
  // CP comes first because the bank opened on money, so both taps really change the tab, and each
  // has to get past a mask that is showing.
  for (const auto& tab : tabs) {
    TapButton(bank_.get()->*tab.button);
    EXPECT_EQ(bank_->CurrentCurrencyType(), tab.tab);
    EXPECT_EQ(RowNames(), tab.names);
    EXPECT_EQ(Amounts(), tab.amounts);
    const bool money = tab.tab == Nv1BankCurrencyType::Money;
    // The mask lies on the tab that is not selected, so exactly one of the two is active after
    // each tap.
    EXPECT_EQ(bank_->moneyTabDisabledMask->activeSelf(), !money);
    EXPECT_EQ(bank_->cpTabDisabledMask->activeSelf(), money);
  }
  EXPECT_EQ(iap_->loadCalls, 1) << "a tab change only filters what was loaded";
  // One play for each of the two tab taps.
  EXPECT_EQ(PlaysOf("sound_901"), 2);
}

// The table covers each combination the demo's rows have. Row 201 has the first-purchase bonus and
// no percentage, 202 a percentage without a badge, 203 and 204 both a badge and a percentage, and
// 221 a badge alone.
TEST_F(BankScreenTest, RowsShowPriceBadgeAndEitherTheFirstPurchaseBonusOrTheExtraPercentage) {
  OpenMapWithBank();
  ASSERT_TRUE(OpenBank());
  const struct {
    int iapId;
    const char* price;
    const char* badgeKey;  // none: no badge
    bool greatDeal;
    const char* bonus;     // none: hidden
    const char* discount;  // none: hidden, with the extra text
  } rows[] = {
      {201, "$0.99", "SHOPPING_VC_FIRST_PURCHASE_DOUBLE", false, "+5,000", nullptr},
      {202, "$4.99", nullptr, false, nullptr, "28%"},
      {203, "$9.99", "SHOPPING_VC_GREAT_DEAL", true, nullptr, "40%"},
      {204, "$19.99", "SHOPPING_VC_BEST_DEAL", false, nullptr, "60%"},
      {221, "$2.99", "SHOPPING_VC_BEST_DEAL", false, nullptr, nullptr},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.iapId);
    Nv1BankProductItemView* row = Row(c.iapId);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->localizedPriceText->text(), c.price);
    EXPECT_EQ(row->promotionImage->sceneObject()->activeSelf(), c.badgeKey != nullptr);
    if (c.badgeKey) {
      EXPECT_EQ(row->promotionText->text(), Text(c.badgeKey));
      // Only the great deal badge has its own background. The first-purchase double shares the
      // best deal one.
      EXPECT_EQ(row->promotionImage->sprite(),
                c.greatDeal ? row->greatDealBackgroundSprite : row->bestDealBackgroundSprite);
    }
    EXPECT_EQ(Shown(row->firstPurchaseBonusText), c.bonus != nullptr);
    if (c.bonus) EXPECT_EQ(row->firstPurchaseBonusText->text(), c.bonus);
    EXPECT_EQ(Shown(row->discountRateText), c.discount != nullptr);
    // The extra label belongs to the percentage, so the two must appear and disappear together.
    EXPECT_EQ(Shown(row->extraText), c.discount != nullptr);
    if (c.discount) {
      EXPECT_EQ(row->discountRateText->text(), c.discount);
      EXPECT_EQ(row->extraText->text(), Text("SHOPPING_VC_EXTRA"));
    }
    EXPECT_TRUE(row->previewImage->sprite()) << "its picture";
    // As a raycast target the picture would catch taps meant for what lies beneath it.
    EXPECT_FALSE(row->previewImage->raycastTarget());
  }
  ExpectNothingLogged();
}

// The second and third taps cover both another row and the same row, and neither may reach the
// service while 202 is waiting.
TEST_F(BankScreenTest, ASecondTapWhileAPurchaseIsPendingCallsTheServiceOnce) {
  OpenMapWithBank();
  ASSERT_TRUE(OpenBank());
  TapRow(202);
  TapRow(203);
  TapRow(202);
  EXPECT_EQ(iap_->purchaseCalls, 1);
  // Checks which purchase went through as well as how many: the first tap wins, and later ones are
  // neither queued nor swapped in.
  EXPECT_EQ(iap_->purchasedIapIds, std::vector<int64_t>{202});
  EXPECT_TRUE(bank_->IsPurchasePending());
  // The answer is given by hand, which keeps the purchase pending for as long as the test needs.
  // The frame after it lets the screen take the result in.
  iap_->Answer(Nv1IapPurchaseResult(Status::Cancelled));
  StepFrames(1);
  EXPECT_FALSE(bank_->IsPurchasePending());
  EXPECT_FALSE(DialogShown()) << "a cancelled purchase shows nothing";
  TapRow(203);
  EXPECT_EQ(iap_->purchaseCalls, 2) << "the next purchase may start once the first has ended";
}

TEST_F(BankScreenTest, AtTheCapTheNoticeShowsAndTheStoreIsNeverAsked) {
  const struct {
    const char* name;
    Nv1BankCurrencyType tab;
    int iapId;
    // Sets the player's balance before the bank opens, so the check meets it at the first tap.
    std::function<void(GameData&)> state;
    const char* key;
  } cases[] = {
      // 201 grants 10,000 with its first-purchase double.
      {"money", Nv1BankCurrencyType::Money, 201, [](GameData& s) { s.RestoreMoney(GameData::MAX_MONEY - 9999); },
       "STR_MONEY_REACH_TOP"},
      {"cp", Nv1BankCurrencyType::Cp, 212, [](GameData& s) { s.RestoreCP(GameData::MAX_CP - 2000); },
       "STR_CP_REACH_TOP"},
      {"the bundle's cp", Nv1BankCurrencyType::Money, 221, [](GameData& s) { s.RestoreCP(GameData::MAX_CP); },
       "STR_CP_REACH_TOP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a newly opened bank, so a dialog left by the previous one cannot
    // count as this one's notice.
    ASSERT_TRUE(ReopenBank(c.state, c.tab));
    TapRow(c.iapId);
    EXPECT_EQ(iap_->purchaseCalls, 0);
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(DialogMessage(), Text(c.key));
    EXPECT_FALSE(bank_->IsPurchasePending());
  }
}

// A store message is shown word for word. A failure without one and an unavailable store share the
// general failure text, and a cancelled purchase stays silent.
TEST_F(BankScreenTest, EachPurchaseResultShowsWhatItShould) {
  const struct {
    const char* name;
    Nv1IapPurchaseResult result;
    const char* notice;  // none: no dialog
  } cases[] = {
      {"cancelled", Nv1IapPurchaseResult(Status::Cancelled), nullptr},
      {"failed with its text", Nv1IapPurchaseResult(Status::Failed, "The card was declined."), "The card was declined."},
      {"failed without text", Nv1IapPurchaseResult(Status::Failed), "LOAD_IAP_FAILURE_TIPS"},
      {"unavailable", Nv1IapPurchaseResult(Status::Unavailable), "LOAD_IAP_FAILURE_TIPS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ReopenBank());
    TapRow(204);
    Nv1IapUiBridge::ShowLoading("");  // the purchase flow's indicator while the store works
    // The bank bound its mask to the bridge when it opened, so a call that never mentions the
    // screen still shows it.
    EXPECT_TRUE(bank_->loadingMask->activeSelf());
    iap_->Answer(c.result);
    StepFrames(1);
    EXPECT_FALSE(bank_->IsPurchasePending());
    // The test never hides the indicator itself. The mask has to go as a result of the answer, or
    // the screen would stay blocked.
    EXPECT_FALSE(bank_->loadingMask->activeSelf());
    EXPECT_EQ(DialogShown(), c.notice != nullptr);
    if (c.notice) {
      // The column holds either a locale key or literal store text, and only the key is looked up.
      const std::string expected = std::string(c.notice) == "LOAD_IAP_FAILURE_TIPS" ? Text(c.notice) : c.notice;
      EXPECT_EQ(DialogMessage(), expected);
      EXPECT_EQ(bank_->dialogView->titleText->text(), Text("STR_TIPS"));
    }
  }
}

// The balance goes from 700 to 10,700: the base 5,000 of pack 201 and its first-purchase bonus of
// 5,000.
TEST_F(BankScreenTest, ASuccessRefreshesTheHeaderAndTheFirstPurchaseBadgeGoes) {
  OpenMapWithBank([](GameData& save) { save.RestoreMoney(700); });
  ASSERT_TRUE(OpenBank());
  ASSERT_TRUE(Row(201)->promotionImage->sceneObject()->activeSelf());
  TapRow(201);
  ASSERT_EQ(iap_->purchaseCalls, 1);
  // The purchase flow credits the state, then the service reports the success.
  std::vector<std::shared_ptr<QxItem>> items;
  std::optional<Nv1IapProduct> product;
  // The credit has to come before the answer. The screen refreshes on the success, and would
  // otherwise read the old balance and an unused first purchase.
  ASSERT_TRUE(Save().ExchangeIap("lanternside.money.1", 201, "bill-201", items, product));
  iap_->Answer(Nv1IapPurchaseResult(Status::Succeeded));
  StepFrames(1);
  EXPECT_EQ(bank_->moneyText->text(), "10700");
  // The row is looked up again after the refresh instead of keeping a pointer from before it,
  // since the list may have been rebuilt.
  Nv1BankProductItemView* row = Row(201);
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->promotionImage->sceneObject()->activeSelf()) << "201 has no promotion of its own";
  EXPECT_FALSE(Shown(row->firstPurchaseBonusText));
  // The pack stays on sale after its first purchase and loses only the badge and the bonus.
  EXPECT_EQ(RowNames().size(), 5u);
  EXPECT_FALSE(DialogShown()) << "the purchase flow shows its own success tip";
}

// Both ways of closing are paired with no result, a late failure and a late success. Whatever
// arrives while the screen goes down must not open a dialog or log anything.
TEST_F(BankScreenTest, ClosingWhileAPurchaseWaitsCancelsItAndShowsNothing) {
  const struct {
    const char* name;
    bool byBackButton;  // else the owner destroys the screen
    std::optional<Nv1IapPurchaseResult> arrivingResult;
  } cases[] = {
      {"back", true, std::nullopt},
      {"back, a failure arriving as it closes", true, Nv1IapPurchaseResult(Status::Failed, "late")},
      {"back, a success arriving as it closes", true, Nv1IapPurchaseResult(Status::Succeeded)},
      {"destroyed", false, std::nullopt},
      {"destroyed, a failure arriving during the destroy", false, Nv1IapPurchaseResult(Status::Failed, "late")},
      {"destroyed, a success arriving during the destroy", false, Nv1IapPurchaseResult(Status::Succeeded)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ReopenBank());
    // Set before the tap so that it is in place when closing cancels the purchase. With no value
    // the cancellation brings no result.
    iap_->resultOnCancel = c.arrivingResult;
    TapRow(202);
    ASSERT_TRUE(iap_->HasPendingPurchase());
    Nv1IapUiBridge::ShowLoading("");  // the mask holds every tap but the back button's
    // Cleared just before closing, so the check at the end of the loop judges only what the
    // closing itself logs.
    log_->Clear();
    if (c.byBackButton)
      TapButton(bank_->backButton);
    else
      Object::Destroy(bank_->sceneObject());
    StepFrames(2);
    EXPECT_TRUE(iap_->lastPurchaseToken.IsCancellationRequested());
    // bank_ turns false once its object is destroyed, so it can still be tested here.
    EXPECT_FALSE(bank_) << "the screen is gone";
    EXPECT_EQ(city_->ActiveBankView(), nullptr);
    EXPECT_EQ(Nv1IapUiBridge::ActiveDialog(), nullptr) << "the flow's tips no longer reach the screen";
    // A loading action left behind would point the purchase flow at a screen that no longer
    // exists.
    EXPECT_FALSE(Nv1IapUiBridge::HasLoadingAction());
    ExpectNothingLogged();
  }
}

// The error is scripted before the bank opens, because opening is what starts the load. The screen
// itself still opens, with an empty list and the general notice.
TEST_F(BankScreenTest, AFailedLoadSaysSoAndLeavesNoRowsAndNoMask) {
  OpenMapWithBank();
  iap_->loadError = "the store is down";
  ASSERT_TRUE(OpenBank());
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1BankViewController] 加载 IAP 商品详情失败：the store is down"));
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(DialogMessage(), Text("LOAD_IAP_FAILURE_TIPS"));
  EXPECT_TRUE(RowNames().empty());
  EXPECT_FALSE(bank_->loadingMask->activeSelf());
}

// The screens that ask for the bank open the real one over themselves (the gang from its
// not-enough-money answer, the shop and the training screen from their bank buttons); leaving the
// bank goes back to them.
TEST_F(BankScreenTest, TheGangShopAndTrainingScreensOpenTheBankOverThemselves) {
  const struct {
    const char* name;
    std::function<Component*()> openAndAsk;  // the screen under the bank
  } cases[] = {
      {"gang",
       [this]() -> Component* {
         city_->ShowGangView();
         StepFrames(40);
         auto* gang = dynamic_cast<Nv1GangViewController*>(city_->ActiveGangView());
         if (!gang) return nullptr;
         auto pipe = std::make_shared<QxItemInfo>(QxDataManager::ShareDataManager()->GetItemById(311102), false);
         // The item is put into the warehouse as well as passed to the handler, so the gang screen
         // works on something the player holds.
         Save().itemList[2] = pipe;  // identification costs 20, with 5 held
         gang->HandleIdentifyButtonClicked(pipe);
         // The same button answers two dialogs in turn. With 5 money against a cost of 20, the
         // first yes leads to the second question, and the second yes opens the bank.
         gang->dialogView->yesButton->onClick().Invoke();  // identify
         gang->dialogView->yesButton->onClick().Invoke();  // not enough money: to the bank
         return gang;
       }},
      {"shop",
       [this]() -> Component* {
         city_->ShowShopView();
         StepFrames(40);
         auto* shop = dynamic_cast<Nv1ShopViewController*>(city_->ActiveShopView());
         if (shop) TapButton(shop->bankButton);
         return shop;
       }},
      {"talent",
       [this]() -> Component* {
         city_->ShowTalentView(Save().heroArray.front());
         StepFrames(40);
         auto* talent = dynamic_cast<Nv1TalentViewController*>(city_->ActiveTalentView());
         if (talent) TapButton(talent->bankButton);
         return talent;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the fixture inside the test so that each screen starts in a new city. The last
    // round is torn down by the test framework as usual.
    TearDown();
    SetUp();
    OpenMapWithBank([](GameData& save) { save.RestoreMoney(5); });
    Component* under = c.openAndAsk();
    ASSERT_TRUE(under);
    StepFrames(40);
    // The city hands out its bank view under a more general type, so the cast also proves that the
    // real bank was opened.
    auto* bank = dynamic_cast<Nv1BankViewController*>(city_->ActiveBankView());
    ASSERT_TRUE(bank);
    // OpenBank was not used here, so bank_ is set by hand to give the row helper a screen to read.
    bank_ = bank;
    EXPECT_TRUE(bank->IsInitialized());
    EXPECT_EQ(bank->CurrentCurrencyType(), Nv1BankCurrencyType::Money);
    EXPECT_EQ(RowNames().size(), 5u);
    TapButton(bank->backButton);
    EXPECT_EQ(city_->ActiveBankView(), nullptr);
    // Checked through the whole hierarchy, since a parent switched off would hide the screen just
    // as well.
    EXPECT_TRUE(under->sceneObject()->activeInHierarchy()) << "the screen under the bank stays open";
    ExpectNothingLogged();
  }
}

// Two languages and two tabs make four reference pictures, such as city/bank_money_EN.png and
// city/bank_cp_AR.png.
TEST_F(BankScreenTest, BothTabsLookAsDrawnInEnglishAndArabic) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(ReopenBank([](GameData& save) { save.RestoreMoney(48250); }, Nv1BankCurrencyType::Money, language));
    for (auto [tab, name] : {std::pair{Nv1BankCurrencyType::Money, "money"}, std::pair{Nv1BankCurrencyType::Cp, "cp"}}) {
      // The bank was reopened on money, so only the CP round needs a tap, and it must come second.
      if (tab == Nv1BankCurrencyType::Cp) TapButton(bank_->cpTabButton);
      StepFrames(5);
      const std::filesystem::path png = data_.path() / "bank.png";
      Screenshot(png);
      nv1::testing::ExpectMatchesGolden(png.string(), std::string("city/bank_") + name + "_" + language + ".png");
    }
  }
}

}  // namespace
}  // namespace nv1::game
