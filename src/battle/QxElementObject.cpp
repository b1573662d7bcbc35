/*
 * Plays one effect clip, on a player from the battle field's pool or, without a field, on one of
 * its own. The constructor loads the template and starts the clip at once; DoLogic then passes
 * collision frames to the callback, and IsNeedRemove reports the end. A null flashGo is a valid
 * state throughout: there is nothing to draw, and the effect asks to be removed.
 * OnRemovedFromWorld gives the player back for reuse, while Dispose destroys it.
 */
#include "src/battle/QxElementObject.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "src/app/QxUtility.h"
#include "src/battle/Nv1BattleField.h"

namespace nv1::game {

QxElementObject::QxElementObject(std::string elementName_, int loopNum, Vector2 pos, bool isFlipX, float scale)
    : isLoop(loopNum < 0), elementName(std::move(elementName_)) {
  currentPos = pos;
  posZ = 2;
  const std::shared_ptr<Template> flashTemplate = QxUtility::QxLoadFlashGoPrefab(elementName);
  if (!flashTemplate) {
    Log::Warning("QxElementObject: 特效缺失 " + elementName);
    return;
  }
  Nv1BattleField* controller = Nv1BattleField::Shared();
  Transform* parent = controller ? controller->BattleFlashRoot() : nullptr;
  // A negative x scale mirrors the clip: scale 2 flipped gives (-2, 2, 1).
  const Vector3 localScale = isFlipX ? Vector3{-scale, scale, 1} : Vector3{scale, scale, 1};
  const Vector3 at{pos.x, pos.y, 0};
  // The pool is keyed by elementName, and OnRemovedFromWorld gives back under the same name, so
  // elementName must not change in between.
  flashGo = controller ? controller->effectActorPool.Take(elementName, parent, at, localScale, EffectSortingOrderOffset)
                       : std::make_unique<QxActorFlashGo>(parent, elementName, at, localScale, EffectSortingOrderOffset, true);
  const auto action =
      QxActorFlashGoAction::Make(elementName, flashTemplate, isLoop, FallbackDurationSeconds, MaxDurationSeconds);
  if (isLoop) {
    flashGo->PlayLoop(action);
  } else {
    const QxActorFlashGoActionPtr sequence[] = {action};
    flashGo->PlaySequence(sequence, true);
  }
}

QxElementObject::~QxElementObject() { Dispose(); }

void QxElementObject::OnRemovedFromWorld() {
  onCollision = nullptr;
  Nv1BattleField* controller = Nv1BattleField::Shared();
  // Has to run before Dispose, which would destroy the player instead of letting the pool have it.
  if (controller && flashGo) controller->effectActorPool.Give(elementName, std::move(flashGo));
  Dispose();
}

void QxElementObject::SyncRenderWithOwnerVisibility(bool isOwnerVisible) {
  if (!flashGo) return;
  SceneObject* top = flashGo->TopObject();
  if (!top) return;
  // The position is set even while hidden, so the effect reappears in the right place.
  top->transform()->SetLocalPosition(Vector3{currentPos.x, currentPos.y, 0});
  top->SetActive(isOwnerVisible && !isHide);
}

void QxElementObject::Dispose() {
  onCollision = nullptr;
  if (!flashGo) return;
  flashGo->Dispose();
  flashGo.reset();
}

bool QxElementObject::IsLetWorldStop() { return flashGo && flashGo->IsCurrentActionStopping(); }

bool QxElementObject::IsLetWorldShake() { return flashGo && flashGo->IsCurrentActionShaking(); }

void QxElementObject::DoLogic(GameData*, float, QxWorld&) {
  if (!flashGo) return;
  int collisionIndex = -1, collisionFrameIndex = -1;
  if (!flashGo->TryConsumeCurrentActionCollision(collisionIndex, collisionFrameIndex)) return;
  // A copy: the callback may replace or clear the field.
  if (const std::function<void()> callback = onCollision) callback();
}

bool QxElementObject::IsNeedRemove() {
  if (!flashGo) return true;
  if (isLoop) return false;
  return flashGo->IsCurrentActionEndedBySourceRule();
}

void QxElementObject::SyncWorldSortingOrder(int sortingOrder) {
  if (flashGo) flashGo->SetSortingOrderOffset(sortingOrder);
}

}  // namespace nv1::game
