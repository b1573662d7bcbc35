// The gang screen's item moves on the real template in the running city: the drop matrix as a
// table, and drags through the real event system.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangRoleChooseView.h"
#include "src/city/Nv1GangRoleView.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1GangWarehouseView.h"
#include "src/data/QxItem.h"
#include "tests/src/city/GangFixture.h"

namespace nv1::game {
namespace {

using R = Nv1GangActionResult;
using P = EQUIP_POS;

constexpr int kTinRing = 331101, kCopperBand = 331102, kLuckyCork = 321101, kLeadPipe = 311102, kKnuckles = 311101;
constexpr int kMabelsLadle = 312102;  // only the barmaid may wear it

class GangItemsTest : public testing::GangFixture {
 public:
  Nv1GangItemSlotView* Warehouse(int i) const { return gang_->warehouseView->GetSlot(i); }
  Nv1GangItemSlotView* Equipment(P p) const { return gang_->roleView->GetEquipmentSlot(p); }

 protected:
  // A player whose tutorial is done, Rocco current, the warehouse emptied.
  void OpenFreeGang() {
    OpenMapAfterFirstWin([](GameData& save) {
      save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
      save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
      for (auto& slot : save.itemList) slot = nullptr;
    });
    ASSERT_TRUE(OpenGang());
  }
  static int ItemIdAt(int i) {
    const auto& slot = Save().itemList[i];
    return slot && slot->item ? slot->item->itemId : 0;
  }
  static int WornId(P p) {
    auto worn = Hero(1)->GetItemByPos(p);
    return worn && worn->item ? worn->item->itemId : 0;
  }
};

// Every kind of drop the screen takes, from a set-up warehouse and hero, with what it returns
// and where every item is afterwards; a refused drop moves nothing.
TEST_F(GangItemsTest, TheDropMatrixMovesItemsAsItsRulesSay) {
  OpenFreeGang();
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::shared_ptr<QxItemInfo>>> warehouse;
    std::vector<std::pair<P, int>> worn;
    std::function<Nv1GangItemSlotView*(GangItemsTest&)> source, target;
    R result;
    std::vector<std::pair<int, int>> warehouseAfter;  // slot, item id (0 empty)
    std::vector<std::pair<P, int>> wornAfter;
  };
  auto w = [](int i) { return [i](GangItemsTest& t) { return t.Warehouse(i); }; };
  auto e = [](P p) { return [p](GangItemsTest& t) { return t.Equipment(p); }; };
  const Case cases[] = {
      {"equip over a worn item", {{0, Owned(kCopperBand)}}, {{P::EQUIP_POS_RING, kTinRing}}, w(0), e(P::EQUIP_POS_RING),
       R::Success, {{0, kTinRing}}, {{P::EQUIP_POS_RING, kCopperBand}}},
      {"a ring dropped on the hand slot is worn as the ring", {{2, Owned(kTinRing)}}, {}, w(2), e(P::EQUIP_POS_HAND),
       R::Success, {{2, 0}}, {{P::EQUIP_POS_RING, kTinRing}, {P::EQUIP_POS_HAND, 0}}},
      {"unequip onto an empty slot", {}, {{P::EQUIP_POS_HAND, kKnuckles}}, e(P::EQUIP_POS_HAND), w(5), R::Success,
       {{5, kKnuckles}}, {{P::EQUIP_POS_HAND, 0}}},
      {"unequip onto an unidentified item", {{3, Owned(kLeadPipe, false)}}, {{P::EQUIP_POS_HAND, kKnuckles}},
       e(P::EQUIP_POS_HAND), w(3), R::TargetItemUnidentified, {{3, kLeadPipe}}, {{P::EQUIP_POS_HAND, kKnuckles}}},
      {"a ring taken off onto a necklace", {{4, Owned(kLuckyCork)}}, {{P::EQUIP_POS_RING, kTinRing}},
       e(P::EQUIP_POS_RING), w(4), R::IncompatibleItem, {{4, kLuckyCork}}, {{P::EQUIP_POS_RING, kTinRing}}},
      {"equipment onto equipment", {}, {{P::EQUIP_POS_HAND, kKnuckles}}, e(P::EQUIP_POS_HAND), e(P::EQUIP_POS_RING),
       R::NoChange, {}, {{P::EQUIP_POS_HAND, kKnuckles}, {P::EQUIP_POS_RING, 0}}},
      {"warehouse onto itself", {{1, Owned(kTinRing)}}, {}, w(1), w(1), R::NoChange, {{1, kTinRing}}, {}},
      {"warehouse onto an empty warehouse slot", {{1, Owned(kTinRing)}}, {}, w(1), w(7), R::Success,
       {{1, 0}, {7, kTinRing}}, {}},
      {"warehouse onto a full warehouse slot swaps", {{1, Owned(kTinRing)}, {2, Owned(kLuckyCork)}}, {}, w(1), w(2),
       R::Success, {{1, kLuckyCork}, {2, kTinRing}}, {}},
      {"an unidentified item is not worn", {{0, Owned(kLeadPipe, false)}}, {}, w(0), e(P::EQUIP_POS_HAND),
       R::UnidentifiedItem, {{0, kLeadPipe}}, {{P::EQUIP_POS_HAND, 0}}},
      {"another hero's item is not worn", {{0, Owned(kMabelsLadle)}}, {}, w(0), e(P::EQUIP_POS_HAND),
       R::IncompatibleItem, {{0, kMabelsLadle}}, {{P::EQUIP_POS_HAND, 0}}},
      {"an empty warehouse slot moves nothing", {}, {}, w(6), e(P::EQUIP_POS_HAND), R::Invalid, {{6, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& slot : Save().itemList) slot = nullptr;
    for (P p : {P::EQUIP_POS_HAND, P::EQUIP_POS_NECKLACE, P::EQUIP_POS_RING}) Hero(1)->SetItemForPos(p, nullptr);
    for (const auto& [i, item] : c.warehouse) Save().itemList[i] = item;
    for (const auto& [p, id] : c.worn) Hero(1)->SetItemForPos(p, Owned(id));
    gang_->RefreshAfterTalent();
    EXPECT_EQ(gang_->ExecuteDropTransaction(c.source(*this), c.target(*this)), c.result);
    for (const auto& [i, id] : c.warehouseAfter) EXPECT_EQ(ItemIdAt(i), id) << "warehouse slot " << i;
    for (const auto& [p, id] : c.wornAfter) EXPECT_EQ(WornId(p), id) << "place " << static_cast<int>(p);
  }
}

// An item whose place is none of hand, necklace and ring would vanish from the warehouse when
// worn (the hero has no slot for it): the move is refused and the item stays.
TEST_F(GangItemsTest, AnItemOfNoWearablePlaceStaysInTheWarehouse) {
  OpenFreeGang();
  auto odd = std::make_shared<QxItem>(*QxDataManager::ShareDataManager()->GetItemById(kTinRing));
  odd->equipPos = static_cast<EQUIP_POS>(4);
  Save().itemList[0] = std::make_shared<QxItemInfo>(odd, true);
  EXPECT_EQ(gang_->TryMoveWarehouseItemToHero(0), R::IncompatibleItem);
  ASSERT_TRUE(Save().itemList[0]);
  EXPECT_EQ(Save().itemList[0]->item, odd);
}

// Drags with the mouse through the real event system: a release over a warehouse slot takes
// the drop before the drag ends and moves once; a release over the hero panel outside its
// slots equips the item at its own place, with one put-down sound; the drag icon is hidden and
// the slot has its pictures back afterwards.
TEST_F(GangItemsTest, MouseDragsMoveOnceWhereverTheyAreReleased) {
  OpenFreeGang();
  Save().itemList[0] = Owned(kTinRing);
  Save().itemList[1] = Owned(kLuckyCork);
  gang_->RefreshAfterTalent();
  StepFrames(2);
  auto drag = [this](Vector2 from, Vector2 to) {
    Input::QueueMouse(PointerEventKind::Down, from);
    StepFrames(1);
    for (int step = 1; step <= 6; ++step) {
      Input::QueueMouse(PointerEventKind::Move, from + (to - from) * (step / 6.0f));
      StepFrames(1);
    }
    Input::QueueMouse(PointerEventKind::Up, to);
    StepFrames(2);
  };
  // Slot 0 onto slot 1: the two swap, once (a second move would swap them back).
  drag(PixelCentreOf(Warehouse(0)->rectTransform()), PixelCentreOf(Warehouse(1)->rectTransform()));
  EXPECT_EQ(ItemIdAt(0), kLuckyCork);
  EXPECT_EQ(ItemIdAt(1), kTinRing);
  EXPECT_FALSE(gang_->dragIconRoot->activeSelf());
  EXPECT_FALSE(Warehouse(0)->IsItemVisualDetachedForDrag());
  EXPECT_EQ(gang_->FocusedItemSlot(), Warehouse(1));
  // The ring, released over the hero's stand animation (no slot there), is worn as the ring.
  const int putDowns = PlaysOf("sound_204");
  drag(PixelCentreOf(Warehouse(1)->rectTransform()), PixelCentreOf(gang_->roleView->heroFlashHost.get()));
  EXPECT_EQ(WornId(P::EQUIP_POS_RING), kTinRing);
  EXPECT_EQ(ItemIdAt(1), 0);
  EXPECT_EQ(PlaysOf("sound_204"), putDowns + 1);
  EXPECT_EQ(gang_->FocusedItemSlot(), Equipment(P::EQUIP_POS_RING));
  EXPECT_TRUE(Equipment(P::EQUIP_POS_RING)->IsHighlightVisible());
  for (const std::string& message : log_->Messages(LogLevel::Error)) ADD_FAILURE() << message;
}

// Closing the screen in the middle of a drag gives the pictures back to their slot.
TEST_F(GangItemsTest, AScreenDisabledMidDragGivesThePicturesBack) {
  OpenFreeGang();
  Save().itemList[0] = Owned(kTinRing);
  gang_->RefreshAfterTalent();
  StepFrames(1);
  const Vector2 from = PixelCentreOf(Warehouse(0)->rectTransform());
  Input::QueueMouse(PointerEventKind::Down, from);
  StepFrames(1);
  for (int step = 1; step <= 4; ++step) {
    Input::QueueMouse(PointerEventKind::Move, from + Vector2{0, -20.0f * step});
    StepFrames(1);
  }
  ASSERT_TRUE(Warehouse(0)->IsItemVisualDetachedForDrag());
  ASSERT_TRUE(gang_->dragIconRoot->activeSelf());
  gang_->sceneObject()->SetActive(false);
  EXPECT_FALSE(Warehouse(0)->IsItemVisualDetachedForDrag());
  EXPECT_EQ(Warehouse(0)->itemImage->transform()->parent(), Warehouse(0)->transform());
  EXPECT_FALSE(gang_->dragIconRoot->activeSelf());
}

}  // namespace
}  // namespace nv1::game

namespace nv1::game {
namespace {

// The gang tutorial with the mouse: the pointer drags from item 311101 to the hero panel, the
// item dragged there is worn and the pointer moves to the barmaid's portrait, a tap on her
// shows her and the pointer points at the training button; the screen writes no tutorial bit.
TEST_F(GangItemsTest, TheTutorialLeadsFromTheFirstItemToTheBarmaidsTraining) {
  OpenMapAfterFirstWin();
  ASSERT_TRUE(OpenGang());
  using Step = Nv1GangViewController::GangTutorialStep;
  ASSERT_EQ(gang_->TutorialStep(), Step::DragFirstEquipment);
  ASSERT_TRUE(gang_->TutorialPointer());
  const int index = Save().GetItemIndex(GameData::FIRST_ITEM_ID);
  ASSERT_GE(index, 0);
  const Vector2 from = PixelCentreOf(Warehouse(index)->rectTransform());
  const Vector2 to = PixelCentreOf(gang_->roleView->heroFlashHost.get());
  Input::QueueMouse(PointerEventKind::Down, from);
  StepFrames(1);
  for (int step = 1; step <= 6; ++step) {
    Input::QueueMouse(PointerEventKind::Move, from + (to - from) * (step / 6.0f));
    StepFrames(1);
  }
  Input::QueueMouse(PointerEventKind::Up, to);
  StepFrames(2);
  EXPECT_EQ(WornId(P::EQUIP_POS_HAND), GameData::FIRST_ITEM_ID);
  EXPECT_EQ(tutorialAdvancedCount_, 1);
  ASSERT_EQ(gang_->TutorialStep(), Step::ChooseBarmaid);
  Tap(PixelCentreOf(gang_->roleChooseView->GetHeroRect(1)));
  EXPECT_EQ(gang_->CurrentHero()->charId, Nv1GangViewController::BarmaidCharId);
  EXPECT_EQ(gang_->TutorialStep(), Step::OpenBarmaidTraining);
  EXPECT_TRUE(gang_->TutorialPointer());
  Tap(PixelCentreOf(gang_->roleView->GetTrainingButtonRect()));
  ASSERT_EQ(trainingRequests_.size(), 1u);
  EXPECT_EQ(trainingRequests_.front()->charId, Nv1GangViewController::BarmaidCharId);
  EXPECT_FALSE(Save().IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG));
}

}  // namespace
}  // namespace nv1::game
