/*
 * Builds and drives the animated icon of one map stage. InitIconElement picks the template family
 * from the stage's state, creates the player and its three actions and starts the stay loop;
 * BeSelected and Confirm then switch the animation, and IsConfirmEnded tells when the confirm is
 * over. The suffix is worked out once per InitIconElement, so isOpen and the stage's result must
 * be set before that call, and a later change needs another one.
 */
#include "src/city/QxStageInfo.h"

#include <span>

#include "engine/core/SceneObject.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/app/QxUtility.h"
#include "src/data/QxStage.h"

namespace nv1::game {

QxStageInfo::QxStageInfo(std::shared_ptr<QxStage> stage_) : stage(std::move(stage_)) {}

QxStageInfo::~QxStageInfo() { Dispose(); }

void QxStageInfo::InitIconElement(Transform* parent, Vector3 position, int sortingOrderOffset) {
  // The old player goes before the stage test, so a call without a stage leaves no icon at all.
  DisposeFlashGo();
  if (!stage) return;
  const std::string suffix = ResolveIconSuffix();
  flashGo = std::make_unique<QxActorFlashGo>(parent, "stage_" + std::to_string(stage->stageId), position,
                                             Vector3{1, 1, 1}, sortingOrderOffset);
  const std::string base = "mov_ui_mapicon_" + suffix + "_";
  stayAction = CreateAction(std::string(ActionKeyStay), base + "stay", true);
  selectAction = CreateAction(std::string(ActionKeySelect), base + "select", true);
  confirmAction = CreateAction(std::string(ActionKeyConfirm), base + "confirm", false);
  isConfirming = false;
  if (stayAction) flashGo->PlayLoop(stayAction);
}

std::string QxStageInfo::ResolveIconSuffix() const {
  // The rank is tested before isOpen, so a passed stage shows it even when closed. Arenas are kept
  // out because their bestResult is a kill count: a count of 2 would otherwise read as rank "b".
  if (stage && stage->IsStagePass() && !stage->IsArena()) {
    switch (stage->bestResult) {
      case BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S: return "s";
      case BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A: return "a";
      case BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_B: return "b";
      default: return "c";
    }
  }
  // Closed wins over the stage's kind: a closed end stage or arena gets "3", not "4" or "5".
  if (!isOpen) return "3";
  if (stage && stage->stageType == STAGE_TYPE::STAGE_TYPE_END) return "4";
  if (stage && stage->IsArena()) return "5";
  return "1";
}

QxActorFlashGoActionPtr QxStageInfo::CreateAction(std::string key, std::string_view templateName, bool loop) {
  std::shared_ptr<Template> found = QxUtility::QxLoadFlashGoPrefab(templateName);
  if (!found) return nullptr;
  return QxActorFlashGoAction::Make(std::move(key), std::move(found), loop, FallbackDurationSeconds, MaxDurationSeconds);
}

void QxStageInfo::BeSelected(bool selected) {
  if (!flashGo) return;
  isConfirming = false;
  // When the wanted action is missing, whatever is playing now is left running.
  if (const QxActorFlashGoActionPtr& action = selected ? selectAction : stayAction) flashGo->PlayLoop(action);
}

void QxStageInfo::Confirm() {
  // Set ahead of the early return, because IsConfirmEnded answers false while it is unset; an icon
  // without a confirm action would then never count as ended.
  isConfirming = true;
  if (!flashGo || !confirmAction) return;
  flashGo->PlaySequence(std::span<const QxActorFlashGoActionPtr>(&confirmAction, 1), true);
}

bool QxStageInfo::IsConfirmEnded() const {
  if (!isConfirming) return false;
  return !flashGo || !confirmAction || flashGo->IsCurrentActionEndedBySourceRule();
}

void QxStageInfo::DisposeFlashGo() {
  if (!flashGo) return;
  if (SceneObject* top = flashGo->TopObject()) top->SetActive(false);
  flashGo->Dispose();
  flashGo.reset();
}

void QxStageInfo::Dispose() {
  // The player is released before the actions it was given. A second call finds everything null
  // and does nothing, so the destructor may follow an explicit Dispose.
  DisposeFlashGo();
  stayAction.reset();
  selectAction.reset();
  confirmAction.reset();
}

}  // namespace nv1::game
