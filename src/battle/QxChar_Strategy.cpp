// Strategies and orders: what a free character without a goal pursues next, the attack and heal
// orders, the six melee slots around a character with their choice, the near and warning
// rectangles, and the enemies' aggro table with the boss patrol.
#include <algorithm>

#include "src/app/QxCommon.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/battle/Nv1BattleTargetingSettings.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game {

namespace {

// A summon walks back to its owner beyond this Manhattan distance.
constexpr float SummonFollowDistance = 100;
// Seconds a character that found nothing to do stands before it asks again.
constexpr float IdleStandSeconds = 1;
// The step the patrolling boss's new goal runs at once, so that it turns in the same tick.
constexpr float PatrolFirstStepSeconds = 0.01f;
// Ranged heroes of the tutorial take the target of the first of these heroes that has one.
constexpr int32_t TutorialLeadHeroIds[] = {4, 6, 7, 1, 8};

bool IsPointInField(Vector2 point) {
  return point.x >= 0 && point.x <= Nv1BattleField::BattleFieldWidth && point.y >= 0 &&
         point.y <= Nv1BattleField::BattleFieldTopLimit;
}

// Bit n of the mask stands for the slot with enum value n, and a set bit means free: a mask of 5
// leaves slots 0 and 2 open. The argument must be a real slot.
bool IsSlotFree(int emptyMask, ATTACK_POS pos) { return (emptyMask & (1 << static_cast<int>(pos))) != 0; }

bool IsRunning(const QxChar& c) { return c.action && c.action->actionType == STANDARD_ACTION::ACTION_MOVE; }

}  // namespace

bool QxChar::IsHero() const { return dynamic_cast<const QxHero*>(this) != nullptr; }

// ---- Slots and ranges ----

Vector2 QxChar::GetBeAttackPosPosition(ATTACK_POS attackPos, const QxChar& attacker) const {
  // Half of both widths puts the two bodies side by side: at x 100 with widths 40 and 20 the slots
  // lie at 70 and 130. The four corner slots move inwards by h and up or down by v.
  const float left = currentPos.x - width / 2 - attacker.width / 2;
  const float right = currentPos.x + width / 2 + attacker.width / 2;
  const float h = static_cast<float>(ATTACK_RANGE_OFFSET_H), v = static_cast<float>(ATTACK_RANGE_OFFSET_V);
  switch (attackPos) {
    case ATTACK_POS::ATTACK_POS_LEFT:
      return Vector2(left, currentPos.y);
    case ATTACK_POS::ATTACK_POS_RIGHT:
      return Vector2(right, currentPos.y);
    case ATTACK_POS::ATTACK_POS_RIGHT_UP:
      return Vector2(right - h, currentPos.y + v);
    case ATTACK_POS::ATTACK_POS_LEFT_UP:
      return Vector2(left + h, currentPos.y + v);
    case ATTACK_POS::ATTACK_POS_RIGHT_DOWN:
      return Vector2(right - h, currentPos.y - v);
    case ATTACK_POS::ATTACK_POS_LEFT_DOWN:
      return Vector2(left + h, currentPos.y - v);
    default:
      // This point for a value that is no slot would pass IsPointInField, so callers have to ask
      // for a real slot.
      return Vector2(0, 0);
  }
}

int QxChar::GetDistanceToThisCharAttackPos(const QxChar& attacker, ATTACK_POS attackPos) const {
  return static_cast<int>(QxCommon::GetDistance(GetBeAttackPosPosition(attackPos, attacker), attacker.currentPos));
}

// Only the side within each pair is chosen by distance; the pairs keep their order of level, up,
// down. An attacker on the right gets right, left, right-up, left-up, right-down, left-down, even
// if left is farther than right-up. A tie puts left first.
std::array<ATTACK_POS, 6> QxChar::GetNearestAttackPos(const QxChar& attacker) const {
  using P = ATTACK_POS;
  constexpr std::array<std::pair<P, P>, 3> Pairs = {{{P::ATTACK_POS_LEFT, P::ATTACK_POS_RIGHT},
                                                     {P::ATTACK_POS_LEFT_UP, P::ATTACK_POS_RIGHT_UP},
                                                     {P::ATTACK_POS_LEFT_DOWN, P::ATTACK_POS_RIGHT_DOWN}}};
  std::array<ATTACK_POS, 6> order{};
  size_t n = 0;
  for (const auto& [leftPos, rightPos] : Pairs) {
    const bool rightFirst =
        GetDistanceToThisCharAttackPos(attacker, rightPos) < GetDistanceToThisCharAttackPos(attacker, leftPos);
    order[n++] = rightFirst ? rightPos : leftPos;
    order[n++] = rightFirst ? leftPos : rightPos;
  }
  return order;
}

// A slot needs both a free bit and a place inside the field. For a target at x 10 with widths 40
// and 20 the left slot would be at -20 and is passed over. NONE means that no slot is left.
ATTACK_POS QxChar::GetFirstFreeAttackPosInField(const QxChar& attacker, int emptyMask) const {
  for (const ATTACK_POS pos : GetNearestAttackPos(attacker)) {
    if (IsPointInField(GetBeAttackPosPosition(pos, attacker)) && IsSlotFree(emptyMask, pos)) return pos;
  }
  return ATTACK_POS::ATTACK_POS_NONE;
}

ATTACK_POS QxChar::GetInTargetWhichAttackPos(const QxChar& target) const {
  for (int i = 0; i < static_cast<int>(ATTACK_POS::ATTACK_POS_NUM); ++i) {
    const auto pos = static_cast<ATTACK_POS>(i);
    if (QxCommon::PointEqualToPointInt(target.GetBeAttackPosPosition(pos, *this), currentPos)) return pos;
  }
  return ATTACK_POS::ATTACK_POS_NONE;
}

// Read from the goal and not from targetActor, so it tells what the character is pursuing now. A
// ranged attacker yields ATTACK_POS_FAR, which is neither a slot nor NONE.
ATTACK_POS QxChar::IsAttackingTarget(const QxChar* target) const {
  if (!target || !currentGoal || IsDead()) return ATTACK_POS::ATTACK_POS_NONE;
  const QxCharGoalAttack* goal = currentGoal->AsAttack();
  if (goal && goal->targetActor.lock().get() == target) return goal->attackPos;
  return ATTACK_POS::ATTACK_POS_NONE;
}

// The goal must be in place before the claim, since AddAttackClaim records whatever currentGoal is
// at that moment.
void QxChar::SetAttackGoal(const std::shared_ptr<QxChar>& target, ATTACK_POS slot) {
  currentGoal = std::make_shared<QxCharGoalAttack>(target, slot);
  AddAttackClaim(target);
}

// Keeps the goal object and its slot and changes only the target. The old target's claim is not
// removed here; AttackersOfThis drops it when it sees the goal pointing elsewhere.
void QxChar::TurnAttackGoal(const std::shared_ptr<QxChar>& target) {
  auto* goal = dynamic_cast<QxCharGoalAttack*>(currentGoal.get());
  if (!goal) return;
  goal->targetActor = target;
  AddAttackClaim(target);
}

void QxChar::AddAttackClaim(const std::shared_ptr<QxChar>& target) {
  if (!target) return;
  const std::shared_ptr<const QxCharGoal> goal = currentGoal;
  for (const AttackClaim& claim : target->attackClaims_) {
    // A goal turned away and back again is claimed once.
    if (!claim.goal.owner_before(goal) && !goal.owner_before(claim.goal)) return;
  }
  target->attackClaims_.push_back({SharedChar(), goal});
}

// Stale claims are dropped while the list is rebuilt, so nobody has to withdraw one when a goal is
// replaced or its holder vanishes. The result refers to a member that the next call clears, and
// its raw pointers own nothing: use it at once and do not store it. Dead holders stay listed while
// their goal exists.
const std::vector<QxChar*>& QxChar::AttackersOfThis() const {
  attackers_.clear();
  std::erase_if(attackClaims_, [&](const AttackClaim& claim) {
    const std::shared_ptr<QxChar> holder = claim.holder.lock();
    const std::shared_ptr<const QxCharGoal> goal = claim.goal.lock();
    if (!holder || !goal) return true;
    const QxCharGoalAttack* attack = goal->AsAttack();
    // Turned on another target: that one holds the claim now.
    if (!attack || attack->targetActor.lock().get() != this) return true;
    attackers_.push_back(holder.get());
    return false;
  });
  return attackers_;
}

std::shared_ptr<QxChar> QxChar::GetAttackTarget() const {
  const QxCharGoalAttack* goal = currentGoal ? currentGoal->AsAttack() : nullptr;
  return goal ? goal->targetActor.lock() : nullptr;
}

// One unit wider on each side than the slots, so that they do not fall on its edge: at x 100 with
// widths 40 and 20 it runs from 69 to 131, with the slots at 70 and 130.
Rect QxChar::GetNearbyRange(const QxChar& attacker) const {
  return Rect(currentPos.x - width / 2 - attacker.width / 2 - 1, currentPos.y - 61, width + attacker.width + 2, 122);
}

bool QxChar::IsNearBy(const QxChar* targetChar) const {
  return targetChar && GetNearbyRange(*targetChar).Contains(targetChar->currentPos);
}

// warningRange is the full size, not a radius: 200 by 100 reaches 100 to each side and 50 up and
// down.
bool QxChar::IsInWarningRange(Vector2 point) const {
  const Rect warning(currentPos.x - warningRange.x / 2, currentPos.y - warningRange.y / 2, warningRange.x,
                     warningRange.y);
  return warning.Contains(point);
}

// The first match in list order wins, not the nearest. Ranged attackers and JOB_DOG skip both the
// range and the slot test; others pass over an enemy whose slots are all taken.
std::shared_ptr<QxEnemy> QxChar::IsAnyActorInWarningRange(const std::vector<std::shared_ptr<QxEnemy>>* list) const {
  if (!list) return nullptr;
  // The live list keeps the dead until their death has been shown: they are no targets.
  const bool anyInRange = attackType == ATTACK_TYPE::ATTACK_TYPE_FAR || job == JOB::JOB_DOG;
  const Nv1BattleField* controller = Nv1BattleField::Shared();
  for (const auto& enemy : *list) {
    if (!enemy || enemy->IsDead()) continue;
    if (anyInRange) return enemy;
    if (!IsInWarningRange(enemy->currentPos)) continue;
    const int mask = controller ? controller->GetEmptyAttackPos(enemy.get(), this) : Nv1BattleField::AllAttackPosEmpty;
    if (mask != 0) return enemy;
  }
  return nullptr;
}

bool QxChar::IsTargetInAttackRange(const QxChar* target) const {
  return attackType == ATTACK_TYPE::ATTACK_TYPE_FAR || IsNearBy(target);
}

bool QxChar::IsInTargetAttackPos(const QxChar& target) const {
  return attackType == ATTACK_TYPE::ATTACK_TYPE_FAR || IsAttackSlot(GetInTargetWhichAttackPos(target));
}

bool QxChar::IsInTargetAttackPos(const QxChar& target, ATTACK_POS attackPos) const {
  return attackType == ATTACK_TYPE::ATTACK_TYPE_FAR ||
         QxCommon::PointEqualToPointInt(target.GetBeAttackPosPosition(attackPos, *this), currentPos);
}

DIR QxChar::GetDirToTargetChar(const QxObject* other) const {
  return other ? GetDirToTargetPos(other->currentPos) : dir;
}

// A point with the same x counts as left.
DIR QxChar::GetDirToTargetPos(Vector2 point) const { return point.x > currentPos.x ? DIR::DIR_RIGHT : DIR::DIR_LEFT; }

DIR QxChar::GetReverseDir(DIR dir) {
  switch (dir) {
    case DIR::DIR_UP:
      return DIR::DIR_DOWN;
    case DIR::DIR_DOWN:
      return DIR::DIR_UP;
    case DIR::DIR_LEFT:
      return DIR::DIR_RIGHT;
    case DIR::DIR_RIGHT:
      return DIR::DIR_LEFT;
    default:
      return DIR::DIR_NONE;
  }
}

// ---- Orders ----

std::shared_ptr<QxChar> QxChar::GetSkillTarget(const QxSkillInfo& skillInfo, const std::shared_ptr<QxChar>& intended) {
  // Only the three team types are redirected; any other skill gets its intended target back, null
  // included.
  if (!skillInfo.skill) return intended;
  const SKILL_TYPE type = skillInfo.skill->skillType;
  if (type != SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE && type != SKILL_TYPE::SKILL_TYPE_BONUS_ALL &&
      type != SKILL_TYPE::SKILL_TYPE_REBORN) {
    return intended;
  }
  if (intended && intended->IsHero() == IsHero()) return intended;
  // An order aims at an opponent: a team skill there would strengthen the other side.
  std::shared_ptr<QxChar> self = SharedChar();
  const Nv1BattleField* controller = Nv1BattleField::Shared();
  if (!controller || type == SKILL_TYPE::SKILL_TYPE_BONUS_ALL) return self;
  if (type == SKILL_TYPE::SKILL_TYPE_REBORN && IsHero()) {
    const std::shared_ptr<QxChar> fallen = controller->GetHpPercentLessIncludeDeadHero();
    return fallen ? fallen : self;
  }
  // The most hurt living member; a teammate's skill passes over the caster, which it never aims at.
  std::shared_ptr<QxChar> member;
  for (const auto& c : controller->GetUndeadSameCharArray(this)) {
    if (type == SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE && c.get() == this) continue;
    // The strict comparison keeps the earlier member on a tie: of 50, 20 and 20 percent the second
    // is chosen.
    if (!member || c->GetHpPercent() < member->GetHpPercent()) member = c;
  }
  // A lone caster of a teammate's skill gets itself back, which UseSkill then parks instead of
  // starting.
  return member ? member : self;
}

void QxChar::DoAttack(const std::shared_ptr<QxChar>& targetChar) {
  if (!targetChar) return;
  const ATTACK_POS current = IsAttackingTarget(targetChar.get());
  // A repeated order on the same target changes nothing: goal and slot stay, and a parked skill
  // keeps waiting.
  if (IsAttackSlot(current) || current == ATTACK_POS::ATTACK_POS_FAR) return;
  if (IsRunning(*this)) SetAction_Stand();
  ATTACK_POS slot = ATTACK_POS::ATTACK_POS_FAR;
  if (attackType != ATTACK_TYPE::ATTACK_TYPE_FAR) {
    const Nv1BattleField* controller = Nv1BattleField::Shared();
    const int mask =
        controller ? controller->GetEmptyAttackPos(targetChar.get(), this) : Nv1BattleField::AllAttackPosEmpty;
    const ATTACK_POS standing = GetInTargetWhichAttackPos(*targetChar);
    // A free slot the attacker already stands on is preferred, which spares it a walk.
    // IsAttackSlot comes first because IsSlotFree needs a real slot.
    slot = IsAttackSlot(standing) && IsSlotFree(mask, standing) ? standing
                                                                : targetChar->GetFirstFreeAttackPosInField(*this, mask);
  }
  // With no slot left the former goal and targetActor remain, so the step below may concern the
  // former target and not targetChar.
  if (slot != ATTACK_POS::ATTACK_POS_NONE) {
    SetAttackGoal(targetChar, slot);
    targetActor = targetChar;
  }
  const auto target = targetActor.lock();
  // The teammate test matches the one in UseSkill; without it the skill would be taken out only to
  // be parked and counted again.
  if (currentHavntUseSkillInfo && target && !target->IsDead() && currentHavntUseSkillInfo->skill &&
      !(currentHavntUseSkillInfo->skill->skillType == SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE && target.get() == this)) {
    UseKeptSkill(target);
  }
}

// Unlike an attack, healing takes no slot and leaves no claim, so several healers can serve one
// target.
void QxChar::DoHeal(const std::shared_ptr<QxChar>& targetChar) {
  if (!targetChar || targetChar->IsDead()) return;
  currentGoal = std::make_shared<QxCharGoalHeal>(targetChar);
  targetActor = targetChar;
  if (currentHavntUseSkillInfo) UseKeptSkill(targetChar);
}

// UseSkill starts skills other than team skills against targetActor, not against the target passed
// here, so the orders settle targetActor before this call. A press that UseSkill refuses outright,
// for instance during a stun, is not parked again.
void QxChar::UseKeptSkill(const std::shared_ptr<QxChar>& target) {
  // Forgotten before the press: a press that parks again keeps it anew.
  const std::shared_ptr<QxSkillInfo> kept = std::move(currentHavntUseSkillInfo);
  currentHavntUseSkillInfo.reset();
  UseSkill(kept, target);
}

void QxChar::DoMoveToTarget(const std::shared_ptr<QxChar>& target) {
  if (target) currentGoal = std::make_shared<QxCharGoalMoveToTarget>(target);
}

// ---- Strategies ----

void QxChar::DoStragety() {
  if (IsDead()) return;
  Nv1BattleField* controller = Nv1BattleField::Shared();
  if (controller) {
    const auto* enemy = dynamic_cast<const QxEnemy*>(this);
    if (currentStragety == CHAR_STRAGETY::STRAGETY_HEAL) {
      const std::shared_ptr<QxChar> hurt = enemy ? std::shared_ptr<QxChar>(controller->GetHpPercentLessEnemy())
                                                 : std::shared_ptr<QxChar>(controller->GetHpPercentLessHero());
      if (hurt) {
        DoHeal(hurt);
        return;
      }
    } else {
      const std::shared_ptr<QxChar> target = enemy ? std::shared_ptr<QxChar>(controller->EnemyConfirmTarget(*enemy))
                                                   : std::shared_ptr<QxChar>(controller->GetRandomEnemy());
      // A melee fighter whose target has no empty slot does not queue for it but stands for
      // IdleStandSeconds.
      if (target && (attackType == ATTACK_TYPE::ATTACK_TYPE_FAR || controller->GetEmptyAttackPos(target.get(), this) != 0)) {
        DoAttack(target);
        return;
      }
    }
  }
  currentGoal = std::make_shared<QxCharGoalStand>(IdleStandSeconds);
}

void QxChar::DoPlayerStragety() {
  if (IsDead()) return;
  // An owned character follows its owner instead of choosing: it goes to a fallen owner, fights
  // the owner's living target, or walks back when too far off. If none of these applies, its goal
  // stays as it was.
  if (const std::shared_ptr<QxChar> master = owner.lock()) {
    if (master->IsDead()) {
      DoMoveToTarget(master);
    } else if (const auto ownerTarget = master->targetActor.lock(); ownerTarget && !ownerTarget->IsDead()) {
      DoAttack(ownerTarget);
    } else if (QxCommon::GetDistance(currentPos, master->currentPos) > SummonFollowDistance) {
      DoMoveToTarget(master);
    }
    return;
  }
  Nv1BattleField* controller = Nv1BattleField::Shared();
  if (controller && controller->isTutorialStage) {
    // While the script allows no order at all it is showing a scene of its own (an entrance, an
    // enemy going for the barmaid): a hero that started a fight there would end the scene before
    // its end, and the script would wait for ever.
    if (!IsHero() || controller->IsTutorialSceneShowing()) {
      DoScriptedTutorialStragety(*controller);
      return;
    }
    DoSourcePlayerStragety(*controller);
    return;
  }
  if (controller) {
    switch (attackType) {
      case ATTACK_TYPE::ATTACK_TYPE_HEAL:
        if (const auto hurt = controller->GetHpPercentLessHero(); hurt && !hurt->IsDead() && !hurt->IsHpFull()) {
          DoHeal(hurt);
          return;
        }
        break;
      case ATTACK_TYPE::ATTACK_TYPE_FAR: {
        std::shared_ptr<QxChar> target = targetActor.lock();
        // A valid target is kept even when another enemy has come nearer; the search runs only
        // when it is missing, a hero or no longer valid.
        if (!target || target->IsHero() || !controller->IsValidAutoAttackEnemy(target.get())) {
          target = controller->GetNearestAutoAttackEnemy(this, false);
        }
        if (target) {
          DoAttack(target);
          return;
        }
        break;
      }
      case ATTACK_TYPE::ATTACK_TYPE_MELEE: {
        if (!IsHero()) return;
        std::shared_ptr<QxEnemy> target;
        // FullScreen searches with the same argument as ranged attackers use above. A setting
        // other than these two finds nothing, and the hero stands.
        switch (Nv1BattleTargetingSettings::DetectionRange()) {
          case Nv1BattleDetectionRange::Small:
            target = controller->GetNearestAutoAttackEnemy(this, true);
            break;
          case Nv1BattleDetectionRange::FullScreen:
            target = controller->GetNearestAutoAttackEnemy(this, false);
            break;
          default:
            break;
        }
        if (target) {
          DoAttack(target);
          return;
        }
        break;
      }
    }
  }
  currentGoal = std::make_shared<QxCharGoalStand>(IdleStandSeconds);
}

void QxChar::DoScriptedTutorialStragety(Nv1BattleField& gameViewController) {
  if (!IsHero()) {
    // An enemy of the script fights back: it takes on the first living hero that attacks it.
    for (const std::shared_ptr<QxHero>& hero : gameViewController.battleHeroArray) {
      // Asks for the hero's attack goal, so a hero that merely has this enemy as its targetActor
      // does not provoke it.
      if (!hero || hero->IsDead() || hero->GetAttackTarget().get() != this) continue;
      DoAttack(hero);
      return;
    }
  }
  currentGoal = std::make_shared<QxCharGoalStand>(IdleStandSeconds);
}

// There is no stand goal as a fallback: if nothing is found the current goal stays, since DoHeal
// and DoAttack ignore null.
void QxChar::DoSourcePlayerStragety(Nv1BattleField& gameViewController) {
  switch (attackType) {
    case ATTACK_TYPE::ATTACK_TYPE_HEAL:
      DoHeal(targetActor.lock());
      return;
    case ATTACK_TYPE::ATTACK_TYPE_MELEE:
      DoAttack(IsAnyActorInWarningRange(&gameViewController.LiveEnemyArray()));
      return;
    case ATTACK_TYPE::ATTACK_TYPE_FAR:
      // The order of the ids is the order of precedence: if hero 4 has no attack target and hero 6
      // has one, that one is taken, whatever hero 1 attacks.
      for (const int32_t id : TutorialLeadHeroIds) {
        const auto lead = gameViewController.GetBattleHeroById(id);
        if (const auto target = lead ? lead->GetAttackTarget() : nullptr) {
          DoAttack(target);
          return;
        }
      }
      return;
  }
}

// ---- Aggro and the boss patrol ----

int HeroAggroInfo::CompareTo(const HeroAggroInfo& other) const {
  // Dead or missing heroes rank below living ones whatever their value: dead at 500 against living
  // at 10 gives -1. Values count only when both are alike in this.
  const bool dead = !hero || hero->IsDead(), otherDead = !other.hero || other.hero->IsDead();
  if (dead != otherDead) return dead ? -1 : 1;
  return aggroValue < other.aggroValue ? -1 : (aggroValue > other.aggroValue ? 1 : 0);
}

// Values add up per hero and may be negative: 30 and then -10 leaves 20. The table is changed
// before the goal is checked, so a single call can turn the enemy at once. Without an attack goal
// only the tally changes.
void QxEnemy::AddAggro(const std::shared_ptr<QxHero>& hero, int32_t value) {
  if (!hero || value == 0 || hero->IsDead()) return;
  const auto entry = std::find_if(aggroArray.begin(), aggroArray.end(),
                                  [&](const HeroAggroInfo& info) { return info.hero == hero; });
  if (entry != aggroArray.end()) {
    entry->aggroValue += value;
  } else {
    aggroArray.push_back({hero, value});
  }
  auto* goal = dynamic_cast<QxCharGoalAttack*>(currentGoal.get());
  if (!goal) return;
  const auto most = GetMaxAggroHero();
  if (!most || most == goal->targetActor.lock()) return;
  // Only the goal turns: its slot and the enemy's own target stay. Should another enemy hold
  // that slot on the new target, the goal picks a free one again when the enemy walks to it.
  TurnAttackGoal(most);
}

// The first eligible hero is taken whatever its value and a later one only if strictly higher, so
// a tie goes to the earlier entry. Null when no hero in the table can be attacked.
std::shared_ptr<QxHero> QxEnemy::GetMaxAggroHero() const {
  const HeroAggroInfo* best = nullptr;
  for (const auto& info : aggroArray) {
    if (!info.hero || info.hero->IsDead() || info.hero->isCantBeAttack) continue;
    if (!best || info.aggroValue > best->aggroValue) best = &info;
  }
  return best ? best->hero : nullptr;
}

// DoStragety repeats these conditions to decide on a patrol, so change both together; otherwise a
// boss whose goal was reset could get an ordinary goal instead of its next point. The edges are
// compared exactly: x 0.5 is not on the edge.
bool QxEnemy::IsNeedResetGoal() {
  if (!IsPatrolBoss() || movePos.empty()) return false;
  return nextMoveTimeLeft <= 0 || currentPos.x == 0 || currentPos.x == Nv1BattleField::BattleFieldWidth;
}

void QxEnemy::DoStragety() {
  if (IsDead()) return;
  const bool onEdge = currentPos.x == 0 || currentPos.x == Nv1BattleField::BattleFieldWidth;
  if (!IsPatrolBoss() || movePos.empty() || (nextMoveTimeLeft > 0 && !onEdge)) {
    QxChar::DoStragety();
    return;
  }
  ResetMoveTime();
  // Advanced before use, so from index 0 the second point comes first, and with three points 2
  // wraps to 0. The early return above rules out an empty list, which would mean a division by
  // zero here.
  movePosIndex = (movePosIndex + 1) % static_cast<int32_t>(movePos.size());
  currentGoal = std::make_shared<QxCharGoalMoveTo>(movePos[static_cast<size_t>(movePosIndex)]);
  // The new goal's first step runs here, once: going through the goal step again would ask
  // IsNeedResetGoal, which on a field edge is still true and would patrol again without end.
  RunCurrentGoalStep(PatrolFirstStepSeconds);
}

}  // namespace nv1::game
