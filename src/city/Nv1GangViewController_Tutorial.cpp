// The gang screen's first-visit tutorial: drag item 311101 onto the current hero, choose the
// barmaid, open her training. The screen never writes the tutorial bits; the talent screen
// records them and the next RefreshAfterTalent ends the tutorial here.
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "src/app/QxGameLocaleString.h"
#include "src/startup/MainController.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangRoleChooseView.h"
#include "src/city/Nv1GangRoleView.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1GangWarehouseView.h"
#include "src/data/GameData.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"
#include "src/data/TUTORIAL_RECORD.h"
#include "src/ui/Nv1PointerTipsView.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1GangViewController] ";

// A city pointer: under the screen root, no notch handling.
Nv1PointerTipsView* CreatePointer(Transform* root, const std::string& textKey, const char* sprite, Vector2 position,
                                  DIR dir) {
  return Nv1PointerTipsView::Create(root, QxGameLocaleString::GetLocaleString(textKey), sprite, position, dir,
                                    Nv1PointerSafeAreaMode::None);
}

}  // namespace

Nv1PointerTipsView* Nv1GangViewController::TutorialPointer() const { return tutorialPointerView.get(); }

// Finds where a pointer aimed at `target` belongs, in the design coordinates of the gang root that
// becomes the pointer's parent. On false the error has been logged and `position` is untouched, so
// callers give up without a half-computed place.
bool Nv1GangViewController::TryGetPointerDesignPosition(RectTransform* target, Vector2& position) const {
  RectTransform* root = rectTransform();
  if (!root || !target) {
    std::string missing = !root && !target ? "root 与 target" : (!root ? "root" : "target");
    Log::Error(std::string(kTag) + "教程定位缺少帮派根或目标 " + missing + "。", sceneObject());
    return false;
  }
  position = Nv1PointerTipsView::DesignPositionOf(*root, *target);
  return true;
}

// The member is emptied before Close runs, so anything Close sets off already finds no current
// pointer. Calling this with no pointer shown does nothing.
void Nv1GangViewController::CloseGangTutorialPointer() {
  Ref<Nv1PointerTipsView> pointer = std::move(tutorialPointerView);
  tutorialPointerView.reset();
  if (pointer) pointer->Close();
}

// Brings the screen back to free use from whatever step it was in. The step has to be None before
// the last call, because that call derives the enabled controls from it.
void Nv1GangViewController::ResetGangTutorialState() {
  CloseGangTutorialPointer();
  tutorialStep = GangTutorialStep::None;
  ApplyGangTutorialInteractionState();
}

// Resets first, so each early return below leaves the screen without a pointer and with its
// controls free. Entry is gated on the GANG bit, while RefreshGangTutorialAfterTalent ends the
// sequence on the TRAIN bit.
void Nv1GangViewController::InitializeGangTutorial() {
  ResetGangTutorialState();
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG)) return;
  const int index = gameData->GetItemIndex(GameData::FIRST_ITEM_ID);
  if (index < 0) {
    Log::Error(std::string(kTag) + "帮派首次教学缺少 FIRST_ITEM_ID 装备，无法建立拖动指针。", sceneObject());
    return;
  }
  TryShowFirstEquipmentTutorial(index);
}

// Starts the drag step for the item at `warehouseIndex`. Step and pointer member change only once
// the pointer exists, so a false return leaves the tutorial state as it was.
bool Nv1GangViewController::TryShowFirstEquipmentTutorial(int warehouseIndex) {
  Nv1GangItemSlotView* slot = warehouseView->GetSlot(warehouseIndex);
  if (warehouseIndex < 0 || warehouseIndex >= GameData::MAX_WAREHOUSE_SIZE || !slot) return false;
  Vector2 slotCentre, panelCentre;
  if (!TryGetPointerDesignPosition(slot->rectTransform(), slotCentre) ||
      !TryGetPointerDesignPosition(roleView->rectTransform(), panelCentre))
    return false;
  // Offsets are added to the two centres with x growing to the right and y upwards: the drag
  // starts left of and above the slot's centre and ends left of and above the role panel's centre.
  const Vector2 begin = slotCentre + Vector2{-FirstEquipmentPointerLeftOffset, FirstEquipmentPointerUpOffset};
  const Vector2 target = panelCentre + Vector2{-PointerHorizontalQuarterOffset, Nv1PointerTipsView::TapPointerHeight / 2};
  Nv1PointerTipsView* pointer = CreatePointer(transform(), "TEACH_DROG_TO_BOXER", "icon_point_1", begin, DIR::DIR_DOWN);
  if (!pointer) return false;
  pointer->ScaleBubbleHeightKeepingTopEdge(FirstEquipmentBubbleHeightScale);
  pointer->StartDragAnimation(begin, target);
  tutorialPointerView = pointer;
  tutorialStep = GangTutorialStep::DragFirstEquipment;
  ApplyGangTutorialInteractionState();
  return true;
}

// Moves from the drag step to the barmaid step. A failed action, another item, or a success that
// did not put the item on the hero leaves the drag pointer up, so the player can try again.
void Nv1GangViewController::TryAdvanceGangTutorialAfterEquipment(const std::shared_ptr<QxItemInfo>& item,
                                                                 Nv1GangActionResult result, bool equippedToHero) {
  if (tutorialStep != GangTutorialStep::DragFirstEquipment || result != Nv1GangActionResult::Success ||
      !equippedToHero || !item || !item->item || item->item->itemId != GameData::FIRST_ITEM_ID)
    return;
  CloseGangTutorialPointer();
  // The callback is taken out of the member before it runs, so it fires at most once, and one that
  // it installs itself is not wiped afterwards. It runs with the first pointer closed and the
  // second not yet made.
  Action advanced = std::move(onEquipmentTutorialAdvanced);
  onEquipmentTutorialAdvanced = nullptr;
  if (advanced) advanced();
  // Without a second pointer the tutorial stops here; staying in the drag step would keep the back
  // button disabled with nothing on screen to follow.
  if (!ShowChooseBarmaidTutorialPointer()) tutorialStep = GangTutorialStep::None;
  ApplyGangTutorialInteractionState();
}

// Points at the hero in position 1 of the chooser, from below. It sets the step but not the
// controls, so the caller must run ApplyGangTutorialInteractionState afterwards.
bool Nv1GangViewController::ShowChooseBarmaidTutorialPointer() {
  Vector2 position;
  if (!TryGetPointerDesignPosition(roleChooseView->GetHeroRect(1), position)) return false;
  position += Vector2{PointerHorizontalQuarterOffset, -Nv1PointerTipsView::TapPointerHeight / 2};
  Nv1PointerTipsView* pointer = CreatePointer(transform(), "TEACH_CHOOSE_BARMAID", "icon_point_2", position, DIR::DIR_UP);
  if (!pointer) return false;
  tutorialPointerView = pointer;
  tutorialStep = GangTutorialStep::ChooseBarmaid;
  return true;
}

// Reacts only when the current hero is the barmaid during the choosing step; picking another hero
// keeps the pointer waiting.
void Nv1GangViewController::RefreshGangTutorialAfterHeroChanged() {
  if (tutorialStep != GangTutorialStep::ChooseBarmaid || !currentHero || currentHero->charId != BarmaidCharId) return;
  CloseGangTutorialPointer();
  // None is the fallback: if the training button cannot be located or the pointer not created, the
  // step stays None and the last call frees the screen.
  tutorialStep = GangTutorialStep::None;
  Vector2 position;
  if (TryGetPointerDesignPosition(roleView->GetTrainingButtonRect(), position)) {
    position += Vector2{0, Nv1PointerTipsView::TapPointerHeight / 2};
    if (Nv1PointerTipsView* pointer =
            CreatePointer(transform(), "TEACH_TRAIN_BARMAID", "icon_point_2", position, DIR::DIR_DOWN)) {
      tutorialPointerView = pointer;
      tutorialStep = GangTutorialStep::OpenBarmaidTraining;
    }
  }
  ApplyGangTutorialInteractionState();
}

// Has an effect only while a step is running, so it can be called after every talent refresh.
// Until the TRAIN bit is set, the current pointer and locks remain.
void Nv1GangViewController::RefreshGangTutorialAfterTalent() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (tutorialStep == GangTutorialStep::None || !gameData ||
      !gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN))
    return;
  ResetGangTutorialState();
}

// Derives all locks from `tutorialStep`, so it must follow every change of step. None frees
// everything; ChooseBarmaid frees the roster but not the back button; DragFirstEquipment and
// OpenBarmaidTraining lock both. The role and chooser views are used without a null test, hence
// the stop before initialization.
void Nv1GangViewController::ApplyGangTutorialInteractionState() {
  if (!initialized) return;
  const bool free = tutorialStep == GangTutorialStep::None;
  const bool roster = free || tutorialStep == GangTutorialStep::ChooseBarmaid;
  if (backButton) backButton->SetInteractable(free);
  roleChooseView->SetInteractionEnabled(roster);
  // The training button stays usable at every step.
  roleView->SetInteractionEnabled(roster, true);
}

}  // namespace nv1::game
