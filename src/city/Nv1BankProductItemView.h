#pragma once
// One product of the bank ("Nv1BankView"'s row template): the picture, the amount of the tab's
// currency, the store's price text, the first-purchase bonus or the extra percentage, and the
// promotion badge (first-purchase double, great deal or best deal). A tap on the row or on its
// buy button asks the bank to buy the row's product.
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/data/Nv1IapRewardQuote.h"
#include "src/online/Nv1IapProductDetails.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1 {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1BankProductItemView final : public Component {
  NV1_COMPONENT(Nv1BankProductItemView)
 public:
  using PurchaseAction = std::function<void(const Nv1IapProductDetails&)>;

  // Set in the row template.
  Ref<Button> rowButton;
  Ref<Image> backgroundImage;
  Ref<Image> previewImage;
  Ref<Image> promotionImage;
  std::shared_ptr<Sprite> bestDealBackgroundSprite;
  std::shared_ptr<Sprite> greatDealBackgroundSprite;
  Ref<Text> promotionText;
  Ref<Text> rewardAmountText;
  Ref<Text> localizedPriceText;
  Ref<Text> firstPurchaseBonusText;
  Ref<Text> discountRateText;
  Ref<Text> extraText;
  Ref<Button> buyButton;
  Ref<Image> buyButtonImage;

  // False, logging why, when a reference or the product row is missing. The quote is none
  // without a player state.
  bool Initialize(const Nv1IapProductDetails& productDetails, Nv1BankCurrencyType currencyType,
                  const std::optional<Nv1IapRewardQuote>& rewardQuote, PurchaseAction onPurchaseRequested);

  const Nv1IapProductDetails* ProductDetails() const { return productDetails ? &*productDetails : nullptr; }
  void HandlePurchaseClicked();

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  bool HasAllReferences() const;
  void BindButtons();
  void UnbindButtons();
  void RefreshProductVisual(Nv1BankCurrencyType currencyType, const std::optional<Nv1IapRewardQuote>& rewardQuote);
  void RefreshPicture(const IAPInfo& row, Nv1BankCurrencyType currencyType);
  void RefreshPromotion(const IAPInfo& row, bool firstPurchaseDouble);

  std::optional<Nv1IapProductDetails> productDetails;
  PurchaseAction onPurchaseRequested;
};

}  // namespace nv1::game
