#include "src/battle_ui/TutorialCommand.h"

#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxCharAction.h"
#include "src/battle/QxCharGoal.h"
#include "src/data/QxStage.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattleSkillButtonView.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1PointerTipsView.h"
#include "src/ui/Nv1SafeAreaService.h"

namespace nv1::game {

namespace {

using Mode = Nv1PointerSafeAreaMode;

// A pointer on the display's canvas, under its modal root so that the pause view and the result
// modals cover it (and its tap catcher does not take their taps).
Nv1PointerTipsView* CreatePointer(GameViewController& controller, const std::string& tips, const char* sprite,
                                  Vector2 at, DIR dir, Mode mode) {
  Transform* canvas = controller.HudCanvasTransform();
  Nv1PointerTipsView* view = Nv1PointerTipsView::Create(canvas, tips, sprite, at, dir, mode);
  if (!view) return nullptr;
  Nv1BattleHudController* hud = controller.battleHudController.get();
  RectTransform* modalRoot = hud ? hud->ModalRoot() : nullptr;
  if (modalRoot && modalRoot->parent() == canvas) view->transform()->SetSiblingIndex(modalRoot->GetSiblingIndex());
  return view;
}

Vector2 DesignPoint(const GameViewController& controller, const QxChar& c, float height) {
  return controller.ConvertBattleGlPositionToHudDesignPosition({c.currentPos.x, c.currentPos.y + height});
}

void ClosePointer(Ref<Nv1PointerTipsView>& view) {
  if (view) view->Close();
  view.reset();
}

// Above the first skill button (the buttons sit along the display's bottom edge), in the
// display's design units from its lower-left corner, before the notch's shift: the pointer adds
// that shift itself and follows it. Without a button, above the skill row's own rectangle.
Vector2 SkillPointerPosition(const GameViewController& controller) {
  const Nv1BattleHudController* hud = controller.battleHudController.get();
  auto* canvasRect = dynamic_cast<RectTransform*>(controller.HudCanvasTransform());
  const RectTransform* target = nullptr;
  if (hud) {
    for (const Ref<Nv1BattleSkillButtonView>& button : hud->SkillButtonViews())
      if (button) {
        target = button->rectTransform();
        break;
      }
    if (!target) target = hud->SkillButtonRootRect();
  }
  if (!hud || !canvasRect || !target) return {90, 160};
  Vector2 low{0, 0}, high{0, 0};
  bool first = true;
  for (const Vector3& corner : target->GetWorldCorners()) {
    const Vector3 local = canvasRect->InverseTransformPoint(corner);
    if (first || local.x < low.x) low.x = local.x;
    if (first || local.y < low.y) low.y = local.y;
    if (first || local.x > high.x) high.x = local.x;
    if (first || local.y > high.y) high.y = local.y;
    first = false;
  }
  const Rect r = canvasRect->rect();
  Vector2 at{(low.x + high.x) / 2 - r.x, high.y - r.y + Nv1PointerTipsView::TapPointerHeight / 2};
  if (Nv1SafeAreaService::IsNotchOnLeft())
    at.x -= Nv1SafeAreaService::GetNotchInsetCanvasUnits(canvasRect->GetComponent<Canvas>());
  return at;
}

// The drag pointer of an attack or heal order from actor to target; `shift` moves all three
// points left (the drag hand's finger is at its right edge).
void LayOutDragPointer(GameViewController& controller, Ref<Nv1PointerTipsView>& view, const std::string& tips,
                       const QxChar& actor, const QxChar& target, float shift) {
  const Vector2 left{shift, 0};
  const Vector2 initial = DesignPoint(controller, actor, actor.height) - left;
  const Vector2 begin = DesignPoint(controller, actor, Nv1PointerTipsView::TapPointerHeight) - left;
  const Vector2 end = DesignPoint(controller, target, Nv1PointerTipsView::TapPointerHeight) - left;
  if (view) {
    view->RefreshDragLayout(initial, begin, end);
    return;
  }
  view = CreatePointer(controller, tips, TutorialCommand::DragPointerSprite, initial, DIR::DIR_DOWN, Mode::ClampBubble);
  if (view) view->StartDragAnimation(begin, end);
}

template <class Goal>
bool HasGoal(const QxChar& c) {
  return dynamic_cast<const Goal*>(c.currentGoal.get()) != nullptr;
}

// The wait of an order taught with a drag pointer: laid out on the first run and again after a
// notch change, closed once the actor has the goal.
template <class Goal>
void WaitForOrder(TutorialCommand& command, bool firstRun, GameViewController& controller,
                  Ref<Nv1PointerTipsView>& view, const std::string& tips, const QxChar& actor, const QxChar& target,
                  float shift) {
  if (command.IsFinish()) return;
  const bool changed = command.ConsumeSafeAreaLayoutChange();
  if (firstRun || (view && changed)) LayOutDragPointer(controller, view, tips, actor, target, shift);
  if (!HasGoal<Goal>(actor)) return;
  ClosePointer(view);
  command.Finish();
}

// A character the script prepared hidden enters the field: its animation player (made when the
// script was built; made now when it is missing), reset for the battle, its visuals, standing at
// the point, shown and drawn once, in the world.
void Appear(GameViewController& controller, const std::shared_ptr<QxChar>& c, const std::string& actorName, Vector2 at) {
  c->CreateFlashGo(controller.BattleFlashRoot(), actorName, {0, 0, 0}, {1, 1, 1}, GameViewController::SortingBattleChar);
  c->InitAnimation();
  c->Recover();
  c->InitializeAttachedBattleVisuals();
  c->SetAction_Stand();
  c->currentPos = at;
  c->isHide = false;
  c->SyncRender();
  controller.world.AddObjectToWorld(c);
}

}  // namespace

// ---- the base ---------------------------------------------------------------------------------------

bool TutorialCommand::FirstRun() {
  if (executeCount != 0) return false;
  executeCount = 1;
  return true;
}

bool TutorialCommand::ConsumeSafeAreaLayoutChange() {
  const int revision = Nv1SafeAreaService::HorizontalLayoutRevision();
  if (revision == lastSafeAreaLayoutRevision) return false;
  lastSafeAreaLayoutRevision = revision;
  return true;
}

Vector2 TutorialCommand::GetPointerPosAboveChar(const GameViewController& controller, const QxChar& character) {
  return DesignPoint(controller, character, character.height) + Vector2{0, Nv1PointerTipsView::TapPointerHeight / 2};
}

std::function<void()> TutorialCommand::FinishOnTap() {
  std::weak_ptr<TutorialCommand> self = weak_from_this();
  return [self] {
    if (const std::shared_ptr<TutorialCommand> command = self.lock()) command->Finish();
  };
}

// ---- characters ------------------------------------------------------------------------------------

void TutorialCommand_NewHeroAppear::DoIt(GameViewController& controller) {
  if (!FirstRun() || !newHero) return Finish();
  controller.battleHeroArray.push_back(newHero);
  Appear(controller, newHero, "hero_" + std::to_string(newHero->charId), initPos);
  Finish();
}

void TutorialCommand_NewEnemyAppear::DoIt(GameViewController& controller) {
  if (!FirstRun() || !newEnemy) return Finish();
  if (controller.currentStage) controller.currentStage->currentEnemyArray.push_back(newEnemy);
  Appear(controller, newEnemy, "enemy_" + std::to_string(newEnemy->charId), initPos);
  Finish();
}

void TutorialCommand_MoveTo::DoIt(GameViewController& controller) {
  (void)controller;
  if (!actor) return Finish();
  if (FirstRun()) actor->currentGoal = std::make_shared<QxCharGoalMoveTo>(targetPos);
  const Vector2 d = actor->currentPos - targetPos;
  if (d.x * d.x + d.y * d.y < 1e-10f) Finish();
}

void TutorialCommand_Attack::DoIt(GameViewController& controller) {
  (void)controller;
  if (actor1 && actor2) actor1->DoAttack(actor2);
  Finish();
}

void TutorialCommand_StopAttack::DoIt(GameViewController& controller) {
  (void)controller;
  if (actor) actor->currentGoal = nullptr;
  Finish();
}

// ---- pointers ----------------------------------------------------------------------------------------

void TutorialCommand_ShowPointerTips::DoIt(GameViewController& controller) {
  if (FirstRun()) {
    const Vector2 at = targetChar ? GetPointerPosAboveChar(controller, *targetChar) : pos;
    pointerTipsView = CreatePointer(controller, tips, TapPointerSprite, at, dir, Mode::ClampBubble);
    // Without a pointer nobody could tap it away: the step is skipped.
    if (!pointerTipsView) return Finish();
    pointerTipsView->SetTapScreenAction(FinishOnTap());
    ConsumeSafeAreaLayoutChange();
    return;
  }
  if (targetChar && pointerTipsView && ConsumeSafeAreaLayoutChange())
    pointerTipsView->RefreshPointerDesignPosition(GetPointerPosAboveChar(controller, *targetChar));
}

void TutorialCommand_WaitForAtk::DoIt(GameViewController& controller) {
  if (!actor || !target) return Finish();
  WaitForOrder<QxCharGoalAttack>(*this, FirstRun(), controller, pointerTipsView, tips, *actor, *target,
                                 Nv1PointerTipsView::DragPointerWidth / 2);
}

void TutorialCommand_WaitForHeal::DoIt(GameViewController& controller) {
  if (!actor || !target) return Finish();
  WaitForOrder<QxCharGoalHeal>(*this, FirstRun(), controller, pointerTipsView, tips, *actor, *target, 0);
}

bool TutorialCommand_WaitForUseSkill::IsSkillAccepted(const QxChar& actor) {
  if (!actor.action) return false;
  const STANDARD_ACTION type = actor.action->actionType;
  return type == STANDARD_ACTION::ACTION_USE_SKILL || type == STANDARD_ACTION::ACTION_RUSH_WITH_SKILL;
}

void TutorialCommand_WaitForUseSkill::DoIt(GameViewController& controller) {
  if (IsFinish()) return;
  if (!actor) return Finish();
  if (FirstRun())
    tipsView = CreatePointer(controller, tips, TapPointerSprite, SkillPointerPosition(controller), DIR::DIR_DOWN,
                             Mode::ClampBubbleAndOffsetLeftPointer);
  if (!IsSkillAccepted(*actor)) return;
  ClosePointer(tipsView);
  Finish();
}

// ---- the world, the orders allowed and the display ----------------------------------------------------

void TutorialCommand_StopWorld::DoIt(GameViewController& controller) {
  controller.StopWorldForTutorial();
  Finish();
}

void TutorialCommand_ResumeWorld::DoIt(GameViewController& controller) {
  controller.ResumeWorldForTutorial();
  Finish();
}

void TutorialCommand_StagePass::DoIt(GameViewController& controller) {
  controller.battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;
  controller.FinishBattle();
  Finish();
}

void TutorialCommand_SetControlLimit::DoIt(GameViewController& controller) {
  controller.controlLimit = controlLimitBit;
  Finish();
}

void TutorialCommand_NoControlLimit::DoIt(GameViewController& controller) {
  controller.controlLimit = 0;
  Finish();
}

void TutorialCommand_WaitForHpBelow::DoIt(GameViewController& controller) {
  (void)controller;
  if (!actor || actor->GetHpPercent() <= hpPercent) Finish();
}

void TutorialCommand_WaitForHpAbove::DoIt(GameViewController& controller) {
  (void)controller;
  if (!actor || actor->GetHpPercent() >= hpPercent) Finish();
}

void TutorialCommand_HideSkillButton::DoIt(GameViewController& controller) {
  controller.ClearSkillIcon();
  Finish();
}

void TutorialCommand_ChangeFocusHero::DoIt(GameViewController& controller) {
  controller.ChangeSelectedHero(hero);
  Finish();
}

}  // namespace nv1::game
