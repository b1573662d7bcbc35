// The shop screen's template with each reference removed in turn, for the screen and each of its
// widgets: every operation runs without a crash and the removal is logged with the widget's tag;
// a hero row that failed its Initialize does nothing afterwards.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "src/city/Nv1ShopItemComparisonView.h"
#include "tests/src/city/BrokenTemplateChecks.h"
#include "tests/src/city/ShopFixture.h"

namespace nv1::game {
namespace {

class ShopBrokenTemplateTest : public testing::BrokenTemplateChecks<testing::ShopFixture> {
 protected:
  void SetUp() override {
    BrokenTemplateChecks::SetUp();
    OpenMapAfterFirstWin([](GameData& save) {
      save.CleanShopItemList();
      save.shopItemInfoList[0] = Owned(314101);  // a crown
      save.shopItemInfoList[1] = Owned(312101, false);
      save.GetHeroById(1)->SetItemForPos(EQUIP_POS::EQUIP_POS_HAND, Owned(311102));
      save.RestoreMoney(5000);
    });
    UseTemplate(Nv1ShopViewController::TemplateName);
  }
};

TEST_F(ShopBrokenTemplateTest, TheScreenWithAnyReferenceMissingStaysInertAndSaysSo) {
  ExpectEveryRemovalHandled<Nv1ShopViewController>("[Nv1ShopViewController]", [&](Nv1ShopViewController& shop) {
    EXPECT_FALSE(shop.Initialize(nullptr, nullptr));
    EXPECT_FALSE(shop.IsInitialized());
    shop.ShowWarehouseTab();
    shop.ShowTeamTab();
    shop.HandleTransactionButtonClicked();
    shop.HandleExtraHeroSlotClicked();
    shop.HandleBankClicked();
    shop.RefreshAfterBank();
    PointerEventData event;
    shop.HandleItemDragging(event);
    shop.HandleItemDropped(nullptr);
    shop.HandleItemDragEnded(nullptr);
    shop.HandleBackClicked();
    EXPECT_FALSE(shop.RequestSell(nullptr, true));
  });
  EXPECT_EQ(Save().money(), 5000) << "an inert screen trades nothing";
}

TEST_F(ShopBrokenTemplateTest, EveryWidgetWithAnyReferenceMissingGoesOnWithoutIt) {
  auto hero = Hero(1);
  auto crowned = Save().shopItemInfoList[0];
  auto unidentified = Save().shopItemInfoList[1];
  ExpectEveryRemovalHandled<Nv1ShopItemSlotView>("[Nv1ShopItemSlotView]", [&](Nv1ShopItemSlotView& slot) {
    slot.Initialize(nullptr);
    slot.Refresh(crowned, hero.get());
    StepFrames(3);  // the crown grows
    slot.Refresh(unidentified, hero.get());
    slot.PlayHighlightHalo();
    slot.SetHighlighted(true);
    PointerEventData event;
    slot.OnBeginDrag(event);
    slot.OnDrag(event);
    slot.OnEndDrag(event);
    slot.OnPointerClick(event);
    slot.OnDrop(event);
    slot.sceneObject()->SetActive(false);
    slot.sceneObject()->SetActive(true);
  });
  ExpectEveryRemovalHandled<Nv1ShopItemComparisonView>(
      "[Nv1ShopItemComparisonView]", [&](Nv1ShopItemComparisonView& column) {
        EXPECT_FALSE(column.Initialize());
        column.Refresh(crowned->item.get(), nullptr);
        column.Clear();
      });
  // A row that failed does nothing: no portrait, no slot refreshed, no comparison, no slot found.
  ExpectEveryRemovalHandled<Nv1ShopHeroRowView>("[Nv1ShopHeroRowView]", [&](Nv1ShopHeroRowView& row) {
    EXPECT_FALSE(row.Initialize(nullptr));
    const bool portraitShown = row.heroPortraitImage && row.heroPortraitImage->sceneObject()->activeSelf();
    row.Refresh(hero);
    row.ShowComparison(crowned->item.get());
    row.ClearHighlights();
    EXPECT_EQ(row.Hero(), nullptr);
    EXPECT_EQ(row.GetEquipmentSlot(EQUIP_POS::EQUIP_POS_HAND), nullptr);
    if (row.heroPortraitImage) EXPECT_EQ(row.heroPortraitImage->sceneObject()->activeSelf(), portraitShown);
    for (const auto& slot : row.equipmentSlots)
      if (slot) EXPECT_EQ(slot->ItemInfo(), nullptr);
  });
}

}  // namespace
}  // namespace nv1::game
