/*
 * Fills one row of the bank's product list and passes taps on it to the owner. Initialize checks
 * the template's references and the product data, stores the product and the purchase callback,
 * connects both buttons and then draws the row. Drawing runs from the amount and price to the
 * bonus or discount texts, then the picture and the promotion badge. The stored product and
 * callback are what a later tap uses, and OnDestroy drops them together with the listeners.
 */
#include "src/city/Nv1BankProductItemView.h"

#include <algorithm>
#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssetTraits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1AmountFormat.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/data/MusicManager.h"
#include "src/data/Nv1IapRewardQuote.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1BankProductItemView] ";

// Switches the whole scene object of the text, not just its string.
void Show(const Ref<Text>& text, bool shown) {
  if (text) text->sceneObject()->SetActive(shown);
}

}  // namespace

// The strings are the keys under which the template's references are read, so each must stay in
// step with the field saved in the prefab.
void Nv1BankProductItemView::Reflect(Reflector& r) {
  r.Field("rowButton", rowButton);
  r.Field("backgroundImage", backgroundImage);
  r.Field("previewImage", previewImage);
  r.Field("promotionImage", promotionImage);
  r.Field("bestDealBackgroundSprite", bestDealBackgroundSprite);
  r.Field("greatDealBackgroundSprite", greatDealBackgroundSprite);
  r.Field("promotionText", promotionText);
  r.Field("rewardAmountText", rewardAmountText);
  r.Field("localizedPriceText", localizedPriceText);
  r.Field("firstPurchaseBonusText", firstPurchaseBonusText);
  r.Field("discountRateText", discountRateText);
  r.Field("extraText", extraText);
  r.Field("buyButton", buyButton);
  r.Field("buyButtonImage", buyButtonImage);
}

// Once this holds, the refresh methods use the references without testing them again, so a new
// field they rely on belongs in this list too.
bool Nv1BankProductItemView::HasAllReferences() const {
  return rowButton && backgroundImage && previewImage && promotionImage && bestDealBackgroundSprite &&
         greatDealBackgroundSprite && promotionText && rewardAmountText && localizedPriceText && firstPurchaseBonusText &&
         discountRateText && extraText && buyButton && buyButtonImage;
}

bool Nv1BankProductItemView::Initialize(const Nv1IapProductDetails& details, Nv1BankCurrencyType currencyType,
                                        const std::optional<Nv1IapRewardQuote>& rewardQuote, PurchaseAction onPurchase) {
  if (!HasAllReferences()) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return false;
  }
  // RefreshProductVisual dereferences the product row without a test, so a product that lacks one
  // is refused before anything is stored.
  if (!details.IapInfo()) {
    Log::Error(std::string(kTag) + "缺少 IAP 商品详情。", sceneObject());
    return false;
  }
  productDetails = details;
  onPurchaseRequested = std::move(onPurchase);
  BindButtons();
  std::shared_ptr<Sprite> buy;
  // A missing picture is not an error: the button keeps the one set in the template.
  if (QxUtility::QxTryLoadUiSprite("bt_bankbuy", buy)) {
    buyButtonImage->SetSprite(buy);
    buyButtonImage->SetPreserveAspect(true);
  }
  RefreshProductVisual(currencyType, rewardQuote);
  return true;
}

// The first-purchase bonus and the discount pair exclude each other. Both branches set the
// visibility of all three texts, so nothing from the template shows through.
void Nv1BankProductItemView::RefreshProductVisual(Nv1BankCurrencyType currencyType,
                                                  const std::optional<Nv1IapRewardQuote>& quote) {
  const IAPInfo& row = *productDetails->IapInfo();
  const bool cp = currencyType == Nv1BankCurrencyType::Cp;
  rewardAmountText->SetText(Nv1AmountFormat::Grouped(cp ? row.cp : row.money));
  localizedPriceText->SetText(productDetails->LocalizedPrice());

  // Without a quote the bonus is 0 and the first-purchase branch is not taken. On the Cp tab a
  // quote with BonusCp 50 and BonusMoney 900 gives 50, shown as "+50".
  const int32_t bonus = !quote ? 0 : cp ? quote->BonusCp : quote->BonusMoney;
  const bool firstPurchaseDouble = quote && quote->IsFirstPurchaseDoubleAvailable;
  if (firstPurchaseDouble) {
    firstPurchaseBonusText->SetText("+" + Nv1AmountFormat::Grouped(std::max(0, bonus)));
    Show(firstPurchaseBonusText, true);
    Show(discountRateText, false);
    Show(extraText, false);
  } else {
    Show(firstPurchaseBonusText, false);
    // A rate of 20 shows "20%" beside the localized extra label, while 0 hides both.
    const bool discounted = row.discountRate != 0;
    if (discounted) {
      discountRateText->SetText(std::to_string(row.discountRate) + "%");
      extraText->SetText(QxGameLocaleString::GetLocaleString("SHOPPING_VC_EXTRA"));
    }
    Show(discountRateText, discounted);
    Show(extraText, discounted);
  }
  RefreshPicture(row, currencyType);
  RefreshPromotion(row, firstPurchaseDouble);
}

void Nv1BankProductItemView::RefreshPicture(const IAPInfo& row, Nv1BankCurrencyType currencyType) {
  // The tab chooses the prefix and the row the number: pictureId 3 gives "icon_pwr_3" on the Cp
  // tab and "icon_money_3" otherwise.
  const std::string name =
      (currencyType == Nv1BankCurrencyType::Cp ? "icon_pwr_" : "icon_money_") + std::to_string(row.pictureId);
  std::shared_ptr<Sprite> picture;
  if (!QxUtility::QxTryLoadUiSprite(name, picture)) {
    // Cleared so that the template's own picture is not taken for this product's.
    previewImage->SetSprite(nullptr);
    Log::Warning(std::string(kTag) + "未加载到商品图片：" + name + "。", sceneObject());
    return;
  }
  previewImage->SetSprite(picture);
  previewImage->SetNativeSize();
  // The row's scale is a percentage of the native size: 80 gives 0.8, and a negative value is
  // raised to 0.
  const float scale = static_cast<float>(std::max(row.scale, 0)) / 100.0f;
  previewImage->transform()->SetLocalScale({scale, scale, 1});
  // The picture lets taps through, so it does not keep them from the row's button.
  previewImage->SetRaycastTarget(false);
}

void Nv1BankProductItemView::RefreshPromotion(const IAPInfo& row, bool firstPurchaseDouble) {
  std::shared_ptr<Sprite> background;
  std::string key;
  // An available first-purchase double outranks the row's own promotion. It shares its background
  // with promotion 1 and differs only in the text.
  if (firstPurchaseDouble) {
    background = bestDealBackgroundSprite;
    key = "SHOPPING_VC_FIRST_PURCHASE_DOUBLE";
  } else if (row.promotion == 2) {
    background = greatDealBackgroundSprite;
    key = "SHOPPING_VC_GREAT_DEAL";
  } else if (row.promotion == 1) {
    background = bestDealBackgroundSprite;
    key = "SHOPPING_VC_BEST_DEAL";
  }
  // Reached with no background for any promotion other than 1 or 2 when no double is on offer; the
  // badge is then hidden whole.
  if (!background) {
    promotionImage->sceneObject()->SetActive(false);
    return;
  }
  promotionImage->SetSprite(background);
  promotionImage->SetNativeSize();
  promotionText->SetText(QxGameLocaleString::GetLocaleString(key));
  promotionImage->sceneObject()->SetActive(true);
}

// Both buttons lead here. After OnDestroy has cleared the callback and the product, a call would
// only play the sound.
void Nv1BankProductItemView::HandlePurchaseClicked() {
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  // A copy: the bank may rebuild its rows (destroying this one) while the request runs.
  if (PurchaseAction request = onPurchaseRequested; request && productDetails) request(*productDetails);
}

void Nv1BankProductItemView::BindButtons() {
  // Removing first keeps a repeated Initialize from connecting the handler twice, which would send
  // two requests per tap.
  UnbindButtons();
  rowButton->onClick().AddListener(this, &Nv1BankProductItemView::HandlePurchaseClicked);
  buyButton->onClick().AddListener(this, &Nv1BankProductItemView::HandlePurchaseClicked);
}

// Tests each button because OnDestroy also runs for a row whose references were incomplete.
void Nv1BankProductItemView::UnbindButtons() {
  if (rowButton) rowButton->onClick().RemoveListener(this, &Nv1BankProductItemView::HandlePurchaseClicked);
  if (buyButton) buyButton->onClick().RemoveListener(this, &Nv1BankProductItemView::HandlePurchaseClicked);
}

void Nv1BankProductItemView::OnDestroy() {
  UnbindButtons();
  onPurchaseRequested = nullptr;
  productDetails.reset();
}

}  // namespace nv1::game
