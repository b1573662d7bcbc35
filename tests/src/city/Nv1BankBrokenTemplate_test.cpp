// The bank's template with each reference removed in turn, for the screen and its row, and rows
// made from the real row template for the product rows the demo's table does not have.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/online/Nv1IapUiBridge.h"
#include "support/BrokenTemplate.h"
#include "tests/src/city/BankFixture.h"

namespace nv1::game {
namespace {

// The fixture opens the running city first, and the tests then make their own copies of the bank's
// templates under the main menu's root. A test can damage its copy without touching the prefab
// that the next copy is made from.
class BankTemplateTest : public testing::BankFixture {
 protected:
  // The order matters: the parent for the copies comes from city_, which is there only after the
  // map is open. The assertion on the prefab stops a test here instead of letting it dereference
  // null later.
  void SetUp() override {
    BankFixture::SetUp();
    OpenMapWithBank();
    prefab_ = QxUtility::QxLoadUiPrefab("Nv1BankView");
    ASSERT_TRUE(prefab_);
    parent_ = city_->MainMenuDesignRoot()->sceneObject();
  }
  // The row is copied into shared storage, so callers can pass a temporary. Price text and
  // identifier are filled in only to make the details complete.
  static Nv1IapProductDetails Details(IAPInfo row) {
    return Nv1IapProductDetails(std::make_shared<IAPInfo>(row), "$1.00", true, row.id);
  }
  // The parameters are what the row view's badge, amount and discount depend on in these tests.
  // The rest is fixed, and a test that needs another value changes the returned copy, as the
  // missing picture case does with pictureId.
  static IAPInfo Row(int money, int cp, int discountRate, int promotion) {
    IAPInfo row;
    row.id = 900;
    row.productIdentity = "test.row";
    row.money = money;
    row.cp = cp;
    row.discountRate = discountRate;
    row.promotion = promotion;
    row.pictureId = 1;
    row.scale = 100;
    return row;
  }

  std::shared_ptr<Template> prefab_;
  SceneObject* parent_ = nullptr;
};

// The helper hands the callback one copy per removed reference, with that reference's name for the
// trace. Initialize must refuse the copy, and every handler called after that must do nothing.
TEST_F(BankTemplateTest, TheScreenWithAnyReferenceMissingStaysInertAndSaysSo) {
  const int tried = nv1::testing::ForEachReferenceRemoved<Nv1BankViewController>(
      *prefab_, parent_, [](SceneObject* copy) { return copy->GetComponentInChildren<Nv1BankViewController>(true); },
      [&](Nv1BankViewController& bank, const std::string& removed) {
        SCOPED_TRACE(removed);
        // Without clearing, the error logged for an earlier copy would satisfy the check for this
        // one.
        log_->Clear();
        int closed = 0;
        EXPECT_FALSE(bank.Initialize(Nv1BankCurrencyType::Money, iap_, [&closed] { ++closed; }));
        EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1BankViewController] prefab 静态引用不完整。"));
        // The handlers are called directly, since the missing reference may be the very button
        // that a tap would need.
        bank.HandleCpTabClicked();
        bank.HandleMoneyTabClicked();
        bank.HandlePurchaseRequested(Details(Row(100, 0, 0, 0)));
        bank.HandleBackButtonClicked();
        StepFrames(2);
        EXPECT_EQ(closed, 0) << "an inert screen never tells its owner it closed";
        EXPECT_EQ(iap_->loadCalls + iap_->purchaseCalls, 0);
        EXPECT_FALSE(Nv1IapUiBridge::HasLoadingAction()) << "nothing bound to the purchase flow";
      });
  // Pinning the count keeps the test from passing on an empty loop, and makes a reference added to
  // or taken from the screen show up here.
  EXPECT_EQ(tried, 20);
}

TEST_F(BankTemplateTest, WithoutAServiceOrWithAScrollViewOverAnotherContentTheScreenStaysInert) {
  SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab_.get(), parent_);
  auto* bank = copy->GetComponent<Nv1BankViewController>();
  EXPECT_FALSE(bank->Initialize(Nv1BankCurrencyType::Money, nullptr, nullptr));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1BankViewController] 未注入 INv1IapService。"));
  // The screen's own rect stands in for the product content root. The service is valid this time,
  // so the refusal can only come from the scroll view check.
  bank->productScrollRect->SetContent(bank->rectTransform());
  EXPECT_FALSE(bank->Initialize(Nv1BankCurrencyType::Money, iap_, nullptr));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1BankViewController] 商品滚动视图的 content 未绑定到商品内容根节点。"));
  EXPECT_EQ(iap_->loadCalls, 0);
  Object::Destroy(copy);
}

// A tab's mask moved over the tab (no longer inside its button, where a tap would still reach
// the button) and made to catch taps: the screen turns its taps off, so the tab stays reachable.
TEST_F(BankTemplateTest, ATabMaskLaidOverTheTabTakesNoTaps) {
  SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab_.get(), parent_);
  auto* bank = copy->GetComponent<Nv1BankViewController>();
  SceneObject* mask = bank->cpTabDisabledMask.get();
  mask->SetParent(copy, true);
  mask->GetComponent<Image>()->SetRaycastTarget(true);
  ASSERT_TRUE(bank->Initialize(Nv1BankCurrencyType::Money, iap_, nullptr));
  StepFrames(2);
  // The screen opened on money, so the CP mask must be showing. If it were hidden, the tap below
  // would reach the tab whatever the mask's raycast setting.
  ASSERT_TRUE(mask->activeSelf());
  Tap(PixelCentreOf(bank->cpTabButton->rectTransform()));
  EXPECT_EQ(bank->CurrentCurrencyType(), Nv1BankCurrencyType::Cp);
  Object::Destroy(copy);
}

TEST_F(BankTemplateTest, ARowWithAnyReferenceMissingIsRefusedAndSaysSo) {
  const int tried = nv1::testing::ForEachReferenceRemoved<Nv1BankProductItemView>(
      *prefab_, parent_, [](SceneObject* copy) { return copy->GetComponentInChildren<Nv1BankProductItemView>(true); },
      [&](Nv1BankProductItemView& row, const std::string& removed) {
        SCOPED_TRACE(removed);
        log_->Clear();
        int requests = 0;
        // The details themselves are complete, so the refusal comes from the removed reference and
        // not from the data.
        EXPECT_FALSE(row.Initialize(Details(Row(100, 0, 20, 1)), Nv1BankCurrencyType::Money, std::nullopt,
                                    [&requests](const Nv1IapProductDetails&) { ++requests; }));
        EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1BankProductItemView] prefab 静态引用不完整。"));
        // The callback was passed to the refused Initialize, and a click must still not reach it.
        row.HandlePurchaseClicked();
        EXPECT_EQ(requests, 0);
      });
  EXPECT_EQ(tried, 12);
}

// The bank is opened because the row template is taken from the live screen's productItemTemplate.
TEST_F(BankTemplateTest, RowsOfOtherTablesShowTheirBadgeBonusAndDiscount) {
  ASSERT_TRUE(OpenBank());
  // A base of 100 money with a bonus of 100 money, which the row shows as "+100".
  const Nv1IapRewardQuote firstDouble(100, 0, 100, 0, true);
  const struct {
    const char* name;
    IAPInfo row;
    std::optional<Nv1IapRewardQuote> quote;
    // In the three expectation columns null means that the element is hidden, and its text is then
    // not compared.
    const char* badgeKey;
    const char* bonus;
    const char* discount;
  } cases[] = {
      {"promotion 3 shows no badge", Row(100, 0, 0, 3), std::nullopt, nullptr, nullptr, nullptr},
      {"the first-purchase double wins over a great deal", Row(100, 0, 20, 2), firstDouble,
       "SHOPPING_VC_FIRST_PURCHASE_DOUBLE", "+100", nullptr},
      {"a discount of 20", Row(100, 0, 20, 0), std::nullopt, nullptr, nullptr, "20%"},
      {"a negative bonus shows +0", Row(100, 0, 0, 0), Nv1IapRewardQuote(100, 0, -5, 0, true),
       "SHOPPING_VC_FIRST_PURCHASE_DOUBLE", "+0", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own copy, so a badge or text switched on by one case cannot leak into the
    // next.
    auto* row = QxUtility::QxInstantiateUiPrefab(bank_->productItemTemplate.get(), parent_);
    row->sceneObject()->SetActive(true);
    ASSERT_TRUE(row->Initialize(Details(c.row), Nv1BankCurrencyType::Money, c.quote, nullptr));
    EXPECT_EQ(row->promotionImage->sceneObject()->activeSelf(), c.badgeKey != nullptr);
    if (c.badgeKey) EXPECT_EQ(row->promotionText->text(), QxGameLocaleString::GetLocaleString(c.badgeKey));
    EXPECT_EQ(row->firstPurchaseBonusText->sceneObject()->activeSelf(), c.bonus != nullptr);
    if (c.bonus) EXPECT_EQ(row->firstPurchaseBonusText->text(), c.bonus);
    EXPECT_EQ(row->discountRateText->sceneObject()->activeSelf(), c.discount != nullptr);
    if (c.discount) EXPECT_EQ(row->discountRateText->text(), c.discount);
    Object::Destroy(row->sceneObject());
  }
  // A picture the package lacks: no picture, and a warning that names it.
  IAPInfo missing = Row(100, 0, 0, 0);
  // The warning names the picture from the currency and this number: money and 77 give
  // icon_money_77. Initialize still succeeds, because a missing picture does not make the row
  // unusable.
  missing.pictureId = 77;
  auto* row = QxUtility::QxInstantiateUiPrefab(bank_->productItemTemplate.get(), parent_);
  ASSERT_TRUE(row->Initialize(Details(missing), Nv1BankCurrencyType::Money, std::nullopt, nullptr));
  EXPECT_FALSE(row->previewImage->sprite());
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[Nv1BankProductItemView] 未加载到商品图片：icon_money_77。"));
  // Details without their product row are refused.
  EXPECT_FALSE(row->Initialize(Nv1IapProductDetails(nullptr, "", false, -1), Nv1BankCurrencyType::Money,
                               std::nullopt, nullptr));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1BankProductItemView] 缺少 IAP 商品详情。"));
}

}  // namespace
}  // namespace nv1::game
