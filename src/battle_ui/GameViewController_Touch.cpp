// The player's touches on the battle field as orders for the selected hero, and the conversions
// between the screen, the battle field (1136 x 640, y up) and the display's design canvas.
//
// One press is followed from its press to its release. A press on a hero selects it; a press on
// an enemy with a fighter selected aims the marker at it; anywhere else puts the marker's ring on
// the ground. Dragging moves the marker (onto a hero for a healer, onto an enemy for anyone
// else). The release gives the order the marker shows: an attack or a heal on its target, or a
// move to the ground point. A tap that only selected a hero gives no order.
#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxCharAction.h"
#include "src/battle/QxCharGoal.h"
#include "src/battle/QxSelectPoint.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "src/ui/Nv1UIInputUtility.h"

namespace nv1::game {

namespace {

bool IsHealer(const QxChar* c) { return c && c->attackType == ATTACK_TYPE::ATTACK_TYPE_HEAL; }

bool IsTouchable(const QxChar& c, Vector2 p) { return !c.isCantBeAttack && !c.IsDead() && c.IsHit(p); }

bool IsAction(const QxChar& c, STANDARD_ACTION actionType) { return c.action && c.action->actionType == actionType; }

}  // namespace

// ---- the multi-touch guard ----------------------------------------------------------------------

bool GameViewController::HandleUnsupportedMultiTouch() {
  const int count = Input::touchCount();
  if (count <= 0) {
    consumeUnsupportedMultiTouchUntilRelease = false;
    return false;
  }
  if (count == 1) return consumeUnsupportedMultiTouchUntilRelease;
  // A second finger ends the gesture in progress; nothing reacts until every finger is up.
  CancelBattleCommandTouch();
  consumeUnsupportedMultiTouchUntilRelease = true;
  return true;
}

void GameViewController::ResetUnsupportedMultiTouchState() { consumeUnsupportedMultiTouchUntilRelease = false; }

void GameViewController::CancelBattleCommandTouch() {
  isTouch = false;
  isTouchMove = false;
  isChangeSelctedHero = false;
}

// ---- the touch orders ---------------------------------------------------------------------------

void GameViewController::HandleTouch() {
  if (battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE) return;
  const Vector2 screenPoint = Input::pointerPosition();
  if (Input::GetPointerDown()) {
    HandleTouchPress(screenPoint);
  } else if (Input::GetPointer() && isTouch) {
    HandleTouchHeld(screenPoint);
  } else if (Input::GetPointerUp() && isTouch) {
    HandleTouchRelease(screenPoint);
  }
}

void GameViewController::HandleTouchPress(Vector2 screenPoint) {
  if (!IsScreenPointInsideBattleViewport(screenPoint) || Nv1UIInputUtility::IsPrimaryPointerOverUi()) {
    CancelBattleCommandTouch();
    return;
  }
  const Vector2 p = ScreenPosToGlPos(screenPoint);
  lastTouchScreenPosition = screenPoint;
  isTouch = true;
  if (std::shared_ptr<QxHero> hero = GetTouchHero(p); hero && hero != selectedHero) {
    // Kept for the release: a tap that selected gives no order.
    isChangeSelctedHero = true;
    ChangeSelectedHero(hero);
    if (selectPoint) selectPoint->ChangeToDisappearState();
    return;
  }
  if (selectPoint) {
    std::shared_ptr<QxEnemy> enemy = GetTouchEnemy(p);
    if (enemy && selectedHero && !IsHealer(selectedHero.get())) {
      selectPoint->ChangeStateToConfirmTarget(enemy);
    } else {
      selectPoint->pos = ClampPlayerMoveTarget(p);
      selectPoint->ChangeToNormalState();
    }
  }
  isChangeSelctedHero = false;
}

void GameViewController::HandleTouchHeld(Vector2 screenPoint) {
  const Vector2 d = screenPoint - lastTouchScreenPosition;
  if (d.x * d.x + d.y * d.y < 1e-10f) return;
  lastTouchScreenPosition = screenPoint;
  Vector2 p = ScreenPosToGlPos(screenPoint);
  isTouchMove = true;
  p.y = std::min(p.y, BattleFieldTopLimit);
  if (!selectPoint) return;
  std::shared_ptr<QxChar> target;
  if (IsHealer(selectedHero.get()))
    target = GetTouchHero(p);
  else
    target = GetTouchEnemy(p);
  if (!target) {
    const Vector2 bounds = GetBattleSafeHorizontalBounds(PlayerMoveEdgeOffset);
    selectPoint->pos = Vector2(std::clamp(p.x, bounds.x, bounds.y), p.y);
    selectPoint->ChangeToNormalState();
    return;
  }
  if (selectPoint->state != SELECT_POINT_STATE::SELECT_POINT_STATE_CONFIRMING_TARGET ||
      selectPoint->targetChar != target)
    selectPoint->ChangeStateToConfirmTarget(target);
}

void GameViewController::HandleTouchRelease(Vector2 screenPoint) {
  const Vector2 p = ScreenPosToGlPos(screenPoint);
  if (!selectedHero || selectedHero->IsDead()) {
    if (selectPoint) selectPoint->ChangeStateToSelectField();
  } else if (battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE) {
    if (selectPoint && selectPoint->state == SELECT_POINT_STATE::SELECT_POINT_STATE_CONFIRMING_TARGET) {
      std::shared_ptr<QxChar> target = selectPoint->targetChar;
      if (!IsTargetControlLimit(LIMIT_CONTROL_ATK)) {
        if (std::dynamic_pointer_cast<QxEnemy>(target))
          selectedHero->DoAttack(target);
        else
          selectedHero->DoHeal(target);
      }
      // The pulse plays also for an order the tutorial refused.
      selectPoint->ChangeToConfirmTargetFinish(target);
    } else if (isChangeSelctedHero && !isTouchMove) {
      CancelBattleCommandTouch();
      return;
    } else {
      const Vector2 q = ClampPlayerMoveTarget(p);
      if (selectPoint) {
        selectPoint->pos = q;
        selectPoint->ChangeStateToSelectField();
      }
      if (!IsAction(*selectedHero, STANDARD_ACTION::ACTION_DOWN) && !IsTargetControlLimit(LIMIT_CONTROL_MOVE)) {
        if (!selectedHero->IsCurrentMoveOrStandAction() && !IsAction(*selectedHero, STANDARD_ACTION::ACTION_USE_SKILL))
          selectedHero->SetAction_Stand();
        selectedHero->currentGoal = std::make_shared<QxCharGoalMoveTo>(q);
      }
    }
  }
  CancelBattleCommandTouch();
}

void GameViewController::ChangeSelectedHero(const std::shared_ptr<QxHero>& hero) {
  selectedHero = hero;
  if (battleHudController) {
    if (hero)
      ChangeSkillIcon(hero.get());
    else
      ClearSkillIcon();
  }
  if (selectPoint) selectPoint->fromChar = hero;
}

bool GameViewController::IsTargetControlLimit(int bit) const { return ((controlLimit >> bit) & 1) != 0; }

Vector2 GameViewController::ClampPlayerMoveTarget(Vector2 point) const {
  const Vector2 bounds = GetBattleSafeHorizontalBounds(PlayerMoveEdgeOffset);
  return Vector2(std::clamp(point.x, bounds.x, bounds.y), std::min(point.y, BattleFieldTopLimit));
}

// ---- touched characters -------------------------------------------------------------------------

std::shared_ptr<QxHero> GameViewController::GetTouchHero(Vector2 p) const {
  std::shared_ptr<QxHero> best;
  int bestDistance = 0;
  for (const std::shared_ptr<QxObject>& object : world.objectArray) {
    std::shared_ptr<QxHero> hero = std::dynamic_pointer_cast<QxHero>(object);
    if (!hero || !IsTouchable(*hero, p)) continue;
    // Truncated, so that nearly equal heroes fall to the earlier one in the list.
    const int distance = static_cast<int>(std::fabs(hero->currentPos.x - p.x) + std::fabs(hero->currentPos.y - p.y));
    if (!best || distance < bestDistance) {
      best = std::move(hero);
      bestDistance = distance;
    }
  }
  return best;
}

std::shared_ptr<QxEnemy> GameViewController::GetTouchEnemy(Vector2 p) const {
  for (const std::shared_ptr<QxObject>& object : world.objectArray) {
    std::shared_ptr<QxEnemy> enemy = std::dynamic_pointer_cast<QxEnemy>(object);
    if (enemy && IsTouchable(*enemy, p)) return enemy;
  }
  return nullptr;
}

// ---- coordinates --------------------------------------------------------------------------------

bool GameViewController::IsScreenPointInsideBattleViewport(Vector2 s) const {
  if (!mainCamera) return true;
  const Rect r = mainCamera->pixelRect();
  return s.x >= r.x && s.x < r.x + r.width && s.y >= r.y && s.y < r.y + r.height;
}

Vector2 GameViewController::ScreenPosToGlPos(Vector2 s) const {
  if (!mainCamera) return Vector2(s.x / BattleViewScale, s.y / BattleViewScale);
  const Vector3 world = mainCamera->ScreenToWorldPoint(Vector3{s.x, s.y, 0});
  if (Transform* root = BattleFlashRoot()) {
    const Vector3 local = root->InverseTransformPoint(world);
    return Vector2(local.x, local.y);
  }
  return Vector2(world.x / BattleViewScale, world.y / BattleViewScale);
}

Vector2 GameViewController::ConvertBattleGlPositionToHudDesignPosition(Vector2 p) const {
  const Vector2 fallback(p.x * BattleViewScale, p.y * BattleViewScale);
  Transform* root = BattleFlashRoot();
  Transform* canvasNode = HudCanvasTransform();
  if (!mainCamera || !root || !canvasNode) return fallback;
  auto* canvasRect = dynamic_cast<RectTransform*>(canvasNode);
  Canvas* canvas = canvasNode->GetComponent<Canvas>();
  if (!canvasRect || !canvas) return fallback;
  const Vector3 screen = mainCamera->WorldToScreenPoint(root->TransformPoint(Vector3{p.x, p.y, 0}));
  if (screen.z < 0) return fallback;
  const Camera* eventCamera = canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvasRect, Vector2(screen.x, screen.y), eventCamera,
                                                                local))
    return fallback;
  // Measured from the canvas's lower-left corner.
  const Rect r = canvasRect->rect();
  return Vector2(local.x - r.x, local.y - r.y);
}

Vector2 GameViewController::GetBattleSafeHorizontalBounds(float edgeOffset) const {
  const float edge = std::max(edgeOffset, 0.0f);
  float minX = edge;
  float maxX = std::max(edge, BattleFieldWidth - edge);
  Nv1SafeAreaService::PollScreen();
  float inset = Nv1SafeAreaService::NotchInsetPixels();
  if (inset < 0) return Vector2(minX, maxX);
  const float screenWidth = static_cast<float>(Screen::width());
  inset = std::min(inset, std::max(screenWidth, 0.0f));
  if (inset <= 0 || screenWidth < 1 || !mainCamera || !BattleFlashRoot()) return Vector2(minX, maxX);
  const bool onLeft = Nv1SafeAreaService::IsNotchOnLeft();
  const Vector2 innerEdge(onLeft ? inset : screenWidth - inset, Screen::height() * 0.5f);
  const float nx = ScreenPosToGlPos(innerEdge).x;
  if (onLeft) {
    if (edge + nx >= edge) minX = std::min(edge + nx, maxX);
  } else if (nx - edge < edge) {
    maxX = minX;  // the notch hides the whole field: one point is left
  } else {
    maxX = std::min(maxX, nx - edge);
  }
  return Vector2(minX, maxX);
}

}  // namespace nv1::game
