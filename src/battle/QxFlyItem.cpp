/*
 * Launches, flies and lands one projectile. The constructor settles the path type first, since the
 * aim point, the clip and the starting speed depend on it. Each DoLogic step moves the shot, asks
 * IsHitTarget and, on arrival, runs ActOnArrival before setting isAlreadyHitTarget, which stops
 * further steps, hides the player and asks for removal. GetTargetPoint gives the goal for both
 * movement and drawing, while targetPos keeps the launch-time point for arcs and hit effects. On
 * removal the player goes to the field's pool, or is disposed when there is no field.
 */
#include "src/battle/QxFlyItem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "src/app/QxCommon.h"
#include "src/app/QxUtility.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxFieldEffect.h"
#include "src/battle/QxWorld.h"

namespace nv1::game {

namespace {

constexpr Vector2 FieldCenter{568, 320};

using MoveType = FLY_ITEM_MOVE_TYPE;

}  // namespace

QxFlyItem::QxFlyItem(int flyItemAniId, Vector2 pos, std::shared_ptr<QxChar> attacker_, std::shared_ptr<QxChar> target_,
                     std::shared_ptr<QxSkillInfo> skillInfo_, int hitNum_, bool isCri_)
    : target(std::move(target_)),
      attacker(std::move(attacker_)),
      skillInfo(std::move(skillInfo_)),
      hitNum(hitNum_),
      isCri(isCri_) {
  // Must precede GetTargetPoint below, which compares currentPos.x with the target to choose the
  // side to aim at.
  currentPos = pos;
  posZ = 1;
  if (skillInfo && skillInfo->skill) {
    flyMoveType = skillInfo->skill->flyItemInfo.flyItemMoveType;
  } else if (attacker) {
    flyMoveType = attacker->flyItemInfo.flyItemMoveType;
  }
  // A straight shot fixes the point of its hit effect here, even if the target moves on. An arc
  // only gets its own default targetPos back; the switch below fills it in.
  targetPos = GetTargetPoint();

  flashName = "mov_flyitem_" + std::to_string(flyItemAniId);
  const std::string& name = flashName;
  std::shared_ptr<Template> flashTemplate;
  if (QxUtility::QxTryLoadRes(QxUtility::QxBuildFlashGoPrefabPath(name), flashTemplate) && flashTemplate) {
    Nv1BattleField* controller = Nv1BattleField::Shared();
    Transform* parent = controller ? controller->BattleFlashRoot() : nullptr;
    const Vector3 at{pos.x, pos.y, 0};
    flashGo = controller ? controller->effectActorPool.Take(name, parent, at, Vector3{1, 1, 1}, SortingOrderOffset)
                         : std::make_unique<QxActorFlashGo>(parent, name, at, Vector3{1, 1, 1}, SortingOrderOffset, true);
    // Only the centre animation plays once, because IsHitTarget takes its end as arrival; the
    // other paths loop until the flight itself is over.
    const bool once = flyMoveType == MoveType::FLY_ITEM_MOVE_TYPE_PLAY_IN_CENTER;
    const auto action = QxActorFlashGoAction::Make(name, flashTemplate, !once, FallbackDurationSeconds, MaxDurationSeconds);
    if (once) {
      const QxActorFlashGoActionPtr sequence[] = {action};
      flashGo->PlaySequence(sequence, true);
    } else {
      flashGo->PlayLoop(action);
    }
  } else {
    Log::Warning("QxFlyItem: 飞行元件缺失 " + name);
  }

  switch (flyMoveType) {
    case MoveType::FLY_ITEM_MOVE_TYPE_PARABOLA:
      // targetPos must be final before CaculateSpeed, which reads the landing height from it. The
      // arc lands on currentPos itself, without the body offset of a straight shot.
      if (target) targetPos = target->currentPos;
      CaculateSpeed();
      break;
    case MoveType::FLY_ITEM_MOVE_TYPE_PARABOLA_CENTER:
      // Becomes the plain arc because DoLogic and IsHitTarget know only that one; left as it was,
      // it would move in a line and count as arrived at its first step.
      flyMoveType = MoveType::FLY_ITEM_MOVE_TYPE_PARABOLA;
      targetPos = FieldCenter;
      CaculateSpeed();
      break;
    case MoveType::FLY_ITEM_MOVE_TYPE_LINE_CENTER:
      speedX = LineCenterSpeed;
      break;
    default:
      speedX = LineSpeed;
      break;
  }
}

QxFlyItem::~QxFlyItem() { Dispose(); }

// A tamer's normal shot has no skillInfo, so it aims and turns like any other.
bool QxFlyItem::IsTamerSkillShot() const { return skillInfo && attacker && attacker->job == JOB::JOB_TAMER; }

Vector2 QxFlyItem::GetTargetPoint() const {
  switch (flyMoveType) {
    case MoveType::FLY_ITEM_MOVE_TYPE_LINE_CENTER:
    case MoveType::FLY_ITEM_MOVE_TYPE_PLAY_IN_CENTER:
      return FieldCenter;
    case MoveType::FLY_ITEM_MOVE_TYPE_LINE: {
      // Without a target (refused at launch; kept for safety) the shot stays where it is.
      if (!target) return currentPos;
      const Vector2 t = target->currentPos;
      if (IsTamerSkillShot()) return t;
      // Aims at the near side of the body, a fifth of the width short of its middle, and at half
      // its height. A shot from x 200 at a target at (500, 300), 60 wide and 100 high, goes to
      // (488, 350).
      const float x = t.x > currentPos.x ? t.x - 0.2f * target->width : t.x + 0.2f * target->width;
      return Vector2(x, t.y + 0.5f * target->height);
    }
    default:
      return targetPos;
  }
}

// The time to rise or fall a height grows with its square root, so the flight is split between the
// two legs in the ratio r = sqrt(rise / fall), which makes both fit into FlightSeconds.
void QxFlyItem::CaculateSpeed() {
  const Vector2 goal = GetTargetPoint();
  const float y0 = currentPos.y, y1 = targetPos.y;
  float rise = ApexHeight, fall = ApexHeight;
  if (y1 > y0) {
    rise = y1 - y0 + ApexHeight;
  } else {
    fall = y0 - y1 + ApexHeight;
  }
  const float r = std::sqrt(rise / fall);
  // With the target 300 higher, rise is 400 and fall 100, so r is 2 and tUp 1/3 s; ay becomes
  // -7200 and speedY 2400, which after 0.5 s gives 1200 - 900 = 300.
  const float tUp = FlightSeconds * r / (r + 1);
  ay = -2 * rise / (tUp * tUp);
  ax = 0;
  speedY = -ay * tUp;
  speedX = (goal.x - currentPos.x) / FlightSeconds;
  liftTime = FlightSeconds;
}

void QxFlyItem::DoLogic(GameData*, float delta, QxWorld& world) {
  if (isAlreadyHitTarget) return;
  if (flyMoveType == MoveType::FLY_ITEM_MOVE_TYPE_PARABOLA) {
    const float vx = speedX, vy = speedY;
    speedX += ax * delta;
    speedY += ay * delta;
    // Uses the velocity from before this step plus half the acceleration term, which is exact for
    // constant acceleration, so the arc does not depend on the step size.
    currentPos = Vector2(currentPos.x + vx * delta + ax * delta * delta / 2,
                         currentPos.y + vy * delta + ay * delta * delta / 2);
    liftTime -= delta;
  } else {
    // The goal is asked for anew at each step, which is what makes a LINE shot home. At speedX 50
    // a step of 0.02 s covers 50 x 30 x 0.02 = 30 pixels.
    currentPos = QxCommon::CloseToByDegree(currentPos, GetTargetPoint(), speedX * SourceLogicFrameRate * delta);
  }
  // Taking a collision frame consumes it, so it is taken once here and remembered for IsHitTarget,
  // which can then stay const.
  consumedCollisionThisStep_ = false;
  if (flashGo && flyMoveType == MoveType::FLY_ITEM_MOVE_TYPE_PLAY_IN_CENTER) {
    int collisionIndex = -1, collisionFrameIndex = -1;
    consumedCollisionThisStep_ = flashGo->TryConsumeCurrentActionCollision(collisionIndex, collisionFrameIndex);
  }
  if (!IsHitTarget()) return;
  ActOnArrival(world);
  isAlreadyHitTarget = true;
}

bool QxFlyItem::IsHitTarget() const {
  if (!flashGo) return true;
  switch (flyMoveType) {
    case MoveType::FLY_ITEM_MOVE_TYPE_PARABOLA:
      return liftTime <= 0;
    case MoveType::FLY_ITEM_MOVE_TYPE_PLAY_IN_CENTER:
      return consumedCollisionThisStep_ || flashGo->IsCurrentActionEndedBySourceRule();
    case MoveType::FLY_ITEM_MOVE_TYPE_LINE:
      if (!target) return true;
      [[fallthrough]];
    case MoveType::FLY_ITEM_MOVE_TYPE_LINE_CENTER: {
      const Vector2 goal = GetTargetPoint();
      const float dx = goal.x - currentPos.x, dy = goal.y - currentPos.y;
      // The bound is on the squared distance, so it means under 0.00001 pixel: at field
      // coordinates such as 568 a float must match the goal exactly.
      return dx * dx + dy * dy < 1e-10f;
    }
    default:
      return true;
  }
}

void QxFlyItem::HitEffect(int effectId, bool isFlipX) const {
  if (Nv1BattleField* controller = Nv1BattleField::Shared()) {
    controller->AddEffect("mov_eff_" + std::to_string(effectId), targetPos, isFlipX);
  }
}

void QxFlyItem::ActOnArrival(QxWorld& world) {
  if (!attacker) return;
  Nv1BattleField* controller = Nv1BattleField::Shared();

  // A normal ranged attack.
  if (!skillInfo || !skillInfo->skill) {
    const DIR toward = target ? (target->currentPos.x > attacker->currentPos.x ? DIR::DIR_RIGHT : DIR::DIR_LEFT)
                              : attacker->dir;
    // Only a tamer's hit effect is mirrored, and only when the target lies to the left or level
    // with the attacker.
    const bool mirrored = attacker->job == JOB::JOB_TAMER && toward == DIR::DIR_LEFT;
    HitEffect(isCri ? CritHitEffectId : attacker->flyItemInfo.flyItemHitAniId, mirrored);
    if (target) target->BeAttacked(*attacker, nullptr, attacker.get(), hitNum, isCri);
    return;
  }

  const QxSkill& skill = *skillInfo->skill;
  const FLY_ITEM_INFO& fly = skill.flyItemInfo;
  auto blast = [&](Vector2 at, const std::shared_ptr<QxChar>& blastTarget, bool cantStop) {
    auto effect = std::make_shared<QxFieldEffect>(attacker, blastTarget, skillInfo, at,
                                                  "mov_eff_" + std::to_string(fly.flyItemGenAniId), 0, -1.0f, false);
    effect->isCantStop = cantStop;
    if (fly.isGenAniInTop) effect->posZ = 2;
    world.AddObjectToWorld(effect);
  };

  // Tested first, so this skill type ignores the target and flyItemGenAniId: each living opponent
  // gets a blast of its own, and without a field nothing happens.
  if (skill.skillType == SKILL_TYPE::SKILL_TYPE_CALL_ALL_ATK) {
    if (!controller) return;
    for (const auto& opponent : controller->GetUndeadHostilityCharArray(attacker.get())) {
      blast(opponent->currentPos, nullptr, false);
    }
    return;
  }

  // The generated effect replaces the direct hit: BeAttacked is not called here and no hit sound
  // is played.
  if (fly.flyItemGenAniId != -1) {
    blast(targetPos, target, true);
    return;
  }

  HitEffect(fly.flyItemHitAniId, false);
  bool anyHit = false;
  if (target) target->BeAttacked(*attacker, skillInfo.get(), attacker.get(), hitNum, false);
  if (skill.rangeType == RANGE_TYPE::RANGE_TYPE_ALL) {
    // The area lies around where the shot is now, in the attacker's present facing. The main
    // target was already hit above and is skipped so that it is not hit twice.
    for (const auto& opponent : attacker->GetOpponentsInSkillRect(skill, currentPos, attacker->dir)) {
      if (opponent == target) continue;
      opponent->BeAttacked(*attacker, skillInfo.get(), this, hitNum, false);
      HitEffect(fly.flyItemHitAniId, false);
      anyHit = true;
    }
  }
  // One sound per landing, however many were hit, and none when nobody was.
  if (target || anyHit) QxChar::PlaySound(skill.hitSoundId);
}

float QxFlyItem::RotationDegreesToward(float dx, float dy) {
  constexpr float HalfPi = QxCommon::PI / 2;
  float radians;
  if (dx == 0) {
    // A zero dx never reaches atan2: straight up gives 90, while straight down and (0, 0) both
    // give -90. Otherwise (1, 1) gives 45 and (-1, 0) gives 180.
    radians = dy > 0 ? HalfPi : -HalfPi;
  } else {
    radians = std::atan2(dy, dx);
  }
  return radians * 180 / QxCommon::PI;
}

void QxFlyItem::SyncRender() {
  if (!flashGo) return;
  SceneObject* top = flashGo->TopObject();
  if (!top) return;
  if (isAlreadyHitTarget || isHide) {
    top->SetActive(false);
    return;
  }
  top->SetActive(true);
  Transform* t = top->transform();
  if (flyMoveType == MoveType::FLY_ITEM_MOVE_TYPE_PLAY_IN_CENTER) {
    t->SetLocalPosition(Vector3{FieldCenter.x, FieldCenter.y, 0});
    return;
  }
  t->SetLocalPosition(Vector3{currentPos.x, currentPos.y, 0});
  // For an arc this is the fixed landing point, so the shot points there and not along its curve.
  const Vector2 goal = GetTargetPoint();
  if (IsTamerSkillShot()) {
    t->SetLocalScale(Vector3{goal.x < currentPos.x ? -1.0f : 1.0f, 1, 1});
    return;
  }
  t->SetLocalRotation(RotationDegreesToward(goal.x - currentPos.x, goal.y - currentPos.y));
}

void QxFlyItem::SyncWorldSortingOrder(int sortingOrder) {
  if (flashGo) flashGo->SetSortingOrderOffset(sortingOrder);
}

void QxFlyItem::OnRemovedFromWorld() {
  Nv1BattleField* controller = Nv1BattleField::Shared();
  // Giving comes before Dispose, which then only ends a player still held, as when there is no
  // field.
  if (controller && flashGo) controller->effectActorPool.Give(flashName, std::move(flashGo));
  Dispose();
}

void QxFlyItem::Dispose() {
  if (!flashGo) return;
  flashGo->Dispose();
  flashGo.reset();
}

}  // namespace nv1::game
