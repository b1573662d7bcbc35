#pragma once
// The bank ("Nv1BankView" on the city's 1136 x 640 design layer): two tabs, money and combat
// points, each listing the store products that grant that currency (rows created from the row
// template, in table order), the player's money and CP, and the screen's own dialog. The products
// are loaded once per opening through the purchase service; a tab change only filters them. One
// purchase runs at a time, behind the loading mask; a purchase that would take money or CP past
// its cap is refused before the store. While open, the screen lends its dialog and its loading
// mask to the purchase flow (Nv1IapUiBridge).
//
// Initialize checks the template's references and the service; on a failure it logs and the
// screen stays inert until its owner destroys it. Leaving (the back button) saves, cancels what is
// still waiting without a word and tells the owner once. A load or purchase that ends while the
// screen is being destroyed touches nothing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "src/online/Nv1IapProductDetails.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1 {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace nv1

namespace nv1::game {

class INv1IapService;
class Nv1BankProductItemView;

class Nv1BankViewController final : public Component {
  NV1_COMPONENT(Nv1BankViewController)
 public:
  using Action = std::function<void()>;

  static constexpr const char* TemplateName = "Nv1BankView";
  // The city's route to this screen (Nv1CityScreenRegistry), made once at start-up.
  static void RegisterCityScreen();

  // Set in the template.
  Ref<Image> backgroundImage;
  Ref<Button> backButton;
  Ref<Image> backButtonImage;
  Ref<Image> moneyIconImage;
  Ref<Text> moneyText;
  Ref<Image> cpIconImage;
  Ref<Text> cpText;
  Ref<Button> moneyTabButton;
  Ref<Image> moneyTabIconImage;
  Ref<Text> moneyTabText;
  Ref<SceneObject> moneyTabDisabledMask;
  Ref<Button> cpTabButton;
  Ref<Image> cpTabIconImage;
  Ref<Text> cpTabText;
  Ref<SceneObject> cpTabDisabledMask;
  Ref<ScrollRect> productScrollRect;
  Ref<RectTransform> productContentRoot;
  Ref<Nv1BankProductItemView> productItemTemplate;
  Ref<SceneObject> loadingMask;
  Ref<Nv1DialogView> dialogView;

  // False, logging why, when the template is broken or there is no service. The service is kept
  // for the screen's life; the city owns it.
  bool Initialize(Nv1BankCurrencyType initialCurrencyType, std::shared_ptr<INv1IapService> iapService,
                  Action onClosed);
  bool IsInitialized() const { return initialized; }

  Nv1BankCurrencyType CurrentCurrencyType() const { return currentCurrencyType; }
  const std::vector<Ref<Nv1BankProductItemView>>& ActiveProductItems() const { return activeProductItems; }
  bool IsPurchasePending() const { return isPurchasePending; }

  void HandleBackButtonClicked();
  void HandleMoneyTabClicked();
  void HandleCpTabClicked();
  // A row's buy request: ignored while a purchase runs or the screen is closing.
  void HandlePurchaseRequested(const Nv1IapProductDetails& productDetails);

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  bool HasAllReferences() const;
  void BindButtons();
  void UnbindButtons();
  void RefreshStaticContent();
  void RefreshHeader();
  void RefreshTabVisuals();
  void SwitchTab(Nv1BankCurrencyType type);
  void RefreshProductItems();
  void ClearProductItems();
  void SetLoadingMaskVisible(bool visible);
  void ShowNotice(const std::string& message);
  void CancelLifetimeTasks();
  // Destroyed or stopped with its object: a task ending now leaves the view alone.
  bool IsClosing() const { return isDestroying || !isActiveAndEnabled(); }

  Task<void> LoadProductDetailsAsync(std::shared_ptr<CancellationTokenSource> source);
  Task<void> PurchaseAsync(Nv1IapProductDetails productDetails, std::shared_ptr<CancellationTokenSource> source);

  Nv1BankCurrencyType currentCurrencyType = Nv1BankCurrencyType::Money;
  std::shared_ptr<INv1IapService> iapService;
  std::vector<Nv1IapProductDetails> loadedProductDetails;
  std::vector<Ref<Nv1BankProductItemView>> activeProductItems;
  std::shared_ptr<CancellationTokenSource> lifetimeCancellation;
  Action onClosed;
  bool isCloseNotified = false;
  bool isPurchasePending = false;
  bool initialized = false;
  // Set first thing in OnDestroy: a load or purchase ending from there on returns untouched.
  bool isDestroying = false;
};

}  // namespace nv1::game
