// The gang screen's template with each reference removed in turn, for the screen and every one
// of its widgets: each operation runs without a crash and the removal is logged with the
// widget's tag.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/PointerEventData.h"
#include "src/city/Nv1GangHeroButtonView.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangItemTipView.h"
#include "src/city/Nv1GangRoleChooseView.h"
#include "src/city/Nv1GangRolePropertiesView.h"
#include "src/city/Nv1GangRoleView.h"
#include "src/city/Nv1GangUpgradeItemView.h"
#include "src/city/Nv1GangWarehouseView.h"
#include "tests/src/city/BrokenTemplateChecks.h"
#include "tests/src/city/GangFixture.h"

namespace nv1::game {
namespace {

// The fixture opens the city on a save with known items and names the gang screen's template. The
// tests then hand the base's removal check one widget type at a time, with the tag its log line
// must carry and the operations to run on each damaged copy.
class GangBrokenTemplateTest : public testing::BrokenTemplateChecks<testing::GangFixture> {
 protected:
  void SetUp() override {
    BrokenTemplateChecks::SetUp();
    OpenMapAfterFirstWin([](GameData& save) {
      // Slot 1 holds an unidentified item, slot 2 an identified ring, and hero 1 wears a different
      // ring, so the widgets meet both item states and a comparison has a worn ring to work
      // against.
      save.itemList[1] = Owned(311102, false);
      save.itemList[2] = Owned(331101);
      save.GetHeroById(1)->SetItemForPos(EQUIP_POS::EQUIP_POS_RING, Owned(331102));
    });
    UseTemplate("Nv1GangView");
  }
};

TEST_F(GangBrokenTemplateTest, TheScreenWithAnyReferenceMissingStaysInertAndSaysSo) {
  ExpectEveryRemovalHandled<Nv1GangViewController>("[Nv1GangViewController]", [&](Nv1GangViewController& gang) {
    EXPECT_FALSE(gang.Initialize(nullptr, nullptr, nullptr, nullptr));
    gang.HandleJoinButtonClicked();
    gang.HandleNextHeroClicked();
    gang.HandleTrainingButtonClicked();
    gang.HandleBackButtonClicked();
    gang.RefreshAfterTalent();
    // The two moves undo each other: 311102 and 331101 trade places between slots 1 and 2, then
    // trade back, so the next removal starts from the same warehouse.
    EXPECT_EQ(gang.TryMoveWarehouseItem(1, 2), Nv1GangActionResult::Success);  // the moves need no template
    EXPECT_EQ(gang.TryMoveWarehouseItem(2, 1), Nv1GangActionResult::Success);
  });
}

// Apart from the slot's detached state no result is checked here: a widget passes by getting
// through its calls and logging its tag.
TEST_F(GangBrokenTemplateTest, EveryWidgetWithAnyReferenceMissingGoesOnWithoutIt) {
  auto hero = Hero(1);
  auto unidentified = Save().itemList[1];
  ExpectEveryRemovalHandled<Nv1GangItemSlotView>("[Nv1GangItemSlotView]", [&](Nv1GangItemSlotView& slot) {
    slot.Initialize(nullptr);
    slot.Refresh(unidentified, hero.get());
    slot.PlayHighlightHalo();
    slot.SetHighlighted(true);
    slot.SetInteractionEnabled(false);
    // Whatever reference is gone, and whether or not the pictures could be moved, the slot must
    // not count as detached once they are restored.
    slot.MoveItemVisualToDragRoot(parent_->rectTransform());
    slot.RestoreItemVisualAfterDrag();
    EXPECT_FALSE(slot.IsItemVisualDetachedForDrag());
    // One default event serves all five handlers. In a real release the drop arrives before the
    // drag ends; here it comes after, when no drag is left.
    PointerEventData event;
    slot.OnBeginDrag(event);
    slot.OnDrag(event);
    slot.OnEndDrag(event);
    slot.OnPointerClick(event);
    slot.OnDrop(event);
  });
  ExpectEveryRemovalHandled<Nv1GangItemTipView>("[Nv1GangItemTipView]", [&](Nv1GangItemTipView& tip) {
    tip.Refresh(Save().itemList[2]);
    // Null follows a real item, so the tip also has to go from filled to empty.
    tip.Refresh(nullptr);
  });
  ExpectEveryRemovalHandled<Nv1GangUpgradeItemView>("[Nv1GangUpgradeItemView]", [&](Nv1GangUpgradeItemView& panel) {
    panel.Initialize(nullptr);
    panel.Refresh(unidentified);
    panel.PlayIdentifyButtonAnimation();
  });
  ExpectEveryRemovalHandled<Nv1GangHeroButtonView>("[Nv1GangHeroButtonView]", [&](Nv1GangHeroButtonView& button) {
    button.Initialize(nullptr, hero);
    button.Refresh();
    button.SetInteractionEnabled(false);
  });
  ExpectEveryRemovalHandled<Nv1GangRoleChooseView>("[Nv1GangRoleChooseView]", [&](Nv1GangRoleChooseView& roster) {
    roster.Initialize(nullptr, Save().heroArray);
    roster.Refresh();
    roster.SetInteractionEnabled(false);
    // The returned rect is ignored, only the lookup itself must survive.
    roster.GetHeroRect(1);
  });
  ExpectEveryRemovalHandled<Nv1GangRoleView>("[Nv1GangRoleView]", [&](Nv1GangRoleView& panel) {
    panel.Initialize(nullptr);
    panel.Refresh(hero);
    // Ring 331101 from slot 2 is compared while the hero wears ring 331102.
    panel.ShowComparison(Save().itemList[2]->item.get());
    panel.ShowEquipmentArrow(EQUIP_POS::EQUIP_POS_RING);
    panel.HideEquipmentArrows();
    panel.SetInteractionEnabled(false, true);
    panel.PlayTrainingButtonAnimation();
  });
  ExpectEveryRemovalHandled<Nv1GangRolePropertiesView>("[Nv1GangRolePropertiesView]",
                                                        [&](Nv1GangRolePropertiesView& stats) { stats.Refresh(hero.get()); });
  ExpectEveryRemovalHandled<Nv1GangWarehouseView>("[Nv1GangWarehouseView]", [&](Nv1GangWarehouseView& warehouse) {
    warehouse.Initialize(nullptr);
    warehouse.Refresh(&Save().itemList, hero.get());
    warehouse.ClearHighlights();
  });
}

}  // namespace
}  // namespace nv1::game
