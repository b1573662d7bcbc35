#pragma once
// The shop screen in the running city: a player back on the map after the first win (stage 101
// won, item 311101 in the first warehouse slot unless the test changes the state), the screen
// created from its template under the city's design layer, initialised with recording callbacks
// and its background fitted onto the safe viewport, as the city opens it. Slots are reached by
// their place and driven with the mouse.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/city/Nv1ShopHeroRowView.h"
#include "src/city/Nv1ShopItemSlotView.h"
#include "src/city/Nv1ShopViewController.h"
#include "tests/src/city/GangFixture.h"

namespace nv1::game::testing {

class ShopFixture : public GangFixture {
 protected:
  // The shop, initialised; null (with a failed expectation) when it cannot be created.
  Nv1ShopViewController* OpenShop() {
    std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1ShopViewController::TemplateName);
    EXPECT_TRUE(prefab) << "the package lacks Nv1ShopView";
    if (!prefab) return nullptr;
    SceneObject* screen = QxUtility::QxInstantiateUiPrefab(prefab.get(), city_->MainMenuDesignRoot()->sceneObject(), false);
    auto* layout = screen->GetComponent<Nv1MainMenuModalBackgroundLayout>();
    EXPECT_TRUE(layout && layout->Initialize(city_->MainMenuDesignRoot()));
    auto* shop = screen->GetComponent<Nv1ShopViewController>();
    EXPECT_TRUE(shop);
    if (!shop) return nullptr;
    shop_ = shop;
    const bool ok = shop->Initialize([this] { ++closedCount_; },
                                     [this](Nv1BankCurrencyType type) { bankRequests_.push_back(type); });
    EXPECT_TRUE(ok);
    for (const std::string& message : log_->Messages(LogLevel::Warning))
      EXPECT_EQ(message.find("[Nv1ShopViewController]"), std::string::npos) << "the template keeps its layout: " << message;
    for (const std::string& message : log_->Messages(LogLevel::Error))
      EXPECT_EQ(message.find("[Nv1Shop"), std::string::npos) << message;
    if (!ok)
      for (const std::string& message : log_->Messages(LogLevel::Error)) ADD_FAILURE() << message;
    if (layout) layout->RefreshLayout();
    StepFrames(1);
    return ok ? shop : nullptr;
  }

  Nv1ShopItemSlotView* StockSlot(int i) const { return shop_->shopSlots[i].get(); }
  Nv1ShopItemSlotView* WarehouseSlot(int i) const { return shop_->warehouseSlots[i].get(); }
  Nv1ShopItemSlotView* HeroSlot(int row, EQUIP_POS position) const {
    return shop_->heroRows[row]->GetEquipmentSlot(position);
  }

  // A press on `from`, two moves and the release over `to` (screen pixels, y up).
  void DragMouse(Vector2 from, Vector2 to) {
    Input::QueueMouse(PointerEventKind::Down, from);
    StepFrames(1);
    Input::QueueMouse(PointerEventKind::Move, (from + to) * 0.5f);
    StepFrames(1);
    Input::QueueMouse(PointerEventKind::Move, to);
    StepFrames(1);
    Input::QueueMouse(PointerEventKind::Up, to);
    StepFrames(1);
  }
  void DragSlot(const Nv1ShopItemSlotView* from, const Nv1ShopItemSlotView* to) {
    DragMouse(PixelCentreOf(from->rectTransform()), PixelCentreOf(to->rectTransform()));
  }
  void TapSlot(const Nv1ShopItemSlotView* slot) { Tap(PixelCentreOf(slot->rectTransform())); }

  bool DialogShown() const { return shop_->dialogView->IsVisible(); }
  std::string DialogMessage() const { return shop_->dialogView->messageText->text(); }
  void PressYes() { shop_->dialogView->yesButton->onClick().Invoke(); }
  void PressNo() { shop_->dialogView->noButton->onClick().Invoke(); }

  Ref<Nv1ShopViewController> shop_;
};

}  // namespace nv1::game::testing
