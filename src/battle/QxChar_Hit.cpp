// Hit resolution: every blow that lands on a character (a swing at its collision frame, a
// projectile or field effect arriving, a skill's hit, a reflected blow) goes through BeAttacked
// on the victim; the buffers a skill's hit applies go through QxSkillInfo::DoBuffer.
#include <algorithm>

#include "src/app/QxCommon.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxHalo.h"
#include "src/data/QxStage.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game {

namespace {

// The effect an area heal shows on each hero it heals.
constexpr const char* AreaHealEffectName = "mov_eff_42";

// Decides in ResolveHit whether an ordinary hit may interrupt the victim.
bool IsFreeAction(const QxCharAction* action) {
  return !action || action->actionType == STANDARD_ACTION::ACTION_MOVE ||
         action->actionType == STANDARD_ACTION::ACTION_STAND;
}

BUFFER_INFO Entry(BUFFER_TYPE type, float value, int32_t time, BUFFER_OR_DEBUFFER side) {
  return BUFFER_INFO(type, value, time, side);
}

// The side a chain shares a blow over: the living, attackable heroes for a hero, the whole live
// enemy list (the dead counted too) for an enemy.
std::vector<QxChar*> ChainSide(const Nv1BattleField* controller, const QxChar& victim) {
  std::vector<QxChar*> side;
  // Without a battlefield the side is empty, and ResolveNormalHit then turns a chained blow into 0
  // damage.
  if (!controller) return side;
  if (victim.IsHero()) {
    for (const auto& hero : controller->GetUndeadHeroArray()) side.push_back(hero.get());
  } else {
    for (const auto& enemy : controller->LiveEnemyArray()) {
      if (enemy) side.push_back(enemy.get());
    }
  }
  return side;
}

// A splash of a blow: it takes at most all hit points but one.
void LoseSparingLife(QxChar& c, int32_t part) {
  // With 5 hit points and a part of 10 the loss is 4, leaving 1. At 1 hit point or less the loss
  // is not positive and nothing happens.
  const float loss = std::min(static_cast<float>(part), c.hp - 1);
  if (loss > 0) c.ChangeHp(-loss);
}

void ShowAreaHeal(QxChar& hero) {
  // One effect at a time: a heal that arrives while it shows adds no second one.
  if (hero.IsHaveEffectByName(AreaHealEffectName)) return;
  hero.AddEffect(std::make_shared<QxElementObject>(AreaHealEffectName, 0, hero.currentPos, false, 1.0f));
}

std::shared_ptr<QxHero> SharedHero(QxChar& c) { return std::dynamic_pointer_cast<QxHero>(c.SharedChar()); }

}  // namespace

// The entry for blows from outside, which are never marked as reflected. Only ResolveNormalHit
// sends a blow back with that mark.
void QxChar::BeAttacked(QxChar& attacker, const QxSkillInfo* skillInfo, const QxObject* attackObject, int hitNum,
                        bool isCri) {
  ResolveHit(attacker, skillInfo, attackObject, hitNum, isCri, false);
}

// Runs before the damage of the same hit, for skills and swings alike. Each part of a blow split
// by hitNum counts as a hit of its own.
void QxChar::CountCombo(QxChar& attacker) {
  ++attacker.comboNum;
  if (attacker.comboNum < 10) return;
  if (const auto spdUp = attacker.GetBufferByBufferType(BUFFER_TYPE::BUFFER_CON_5_ATK_SPD_UP)) {
    if (const auto held = attacker.GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD)) {
      // A speed change already held only has its time renewed, so its value does not grow. If hit
      // 10 adds the buffer, hit 11 sets its remaining time back to the full span.
      held->leftTime = static_cast<float>(spdUp->bufferInfo.time);
    } else {
      attacker.AddBufferByBufferInfo(Entry(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD, spdUp->bufferInfo.value,
                                           spdUp->bufferInfo.time, BUFFER_OR_DEBUFFER::BUFFER),
                                     false);
    }
  }
  // The heal comes on hits 10, 20, 30 and so on, while the speed buffer above is looked after on
  // every hit from the tenth.
  if (attacker.comboNum % 10 == 0) {
    if (const auto heal = attacker.GetBufferByBufferType(BUFFER_TYPE::BUFFER_CON_5_HEAL)) {
      attacker.ChangeHpPercent(heal->bufferInfo.value);
    }
  }
}

void QxChar::ResolveHit(QxChar& attacker, const QxSkillInfo* skillInfo, const QxObject* attackObject, int hitNum,
                        bool isCri, bool isReflected) {
  // This stands before the combo count, so blows on the dead or the unattackable do not raise it.
  if (IsDead() || isCantBeAttack) return;
  CountCombo(attacker);
  // hitNum divides damage and aggro below, so zero or less must become 1.
  hitNum = std::max(1, hitNum);
  // A skill works through its buffer entries alone. Criticals, reflection, blood sucking and the
  // attacker's on-hit buffers belong to the swing branch.
  if (skillInfo) {
    skillInfo->DoBuffer(attacker, *this, attackObject, hitNum);
    // Only a skill whose aggro range is single adds its aggro here, split over the hits: 30 over 3
    // hits is 10 each. The cast relies on a character that is not a hero being an enemy.
    if (skillInfo->skill && !IsHero() && attacker.IsHero() &&
        skillInfo->skill->aggroInfo.aggroRange == RANGE_TYPE::RANGE_TYPE_SINGLE) {
      static_cast<QxEnemy*>(this)->AddAggro(SharedHero(attacker), skillInfo->skill->aggroInfo.aggro / hitNum);
    }
  } else {
    ResolveNormalHit(attacker, hitNum, isCri, isReflected);
  }

  const bool fallBack = isCri && attacker.IsHaveBuffer(BUFFER_TYPE::BUFFER_CRI_ATK_WITH_FALL_BACK);
  const bool fallDown = isCri && attacker.IsHaveBuffer(BUFFER_TYPE::BUFFER_CRI_ATK_WITH_FALL_DOWN);

  // Death is presented here, once the damage is done, so the kind of fall can depend on what
  // killed the victim. The return below keeps the dead from flinching or striking back.
  if (IsDead()) {
    // The battle screen slows the battle and fells the other enemies before the boss falls.
    if (Nv1BattleField* controller = Nv1BattleField::Shared()) {
      // Comes before the death action starts; BossDownFinish follows from OnActionFinish when the
      // fall has ended.
      if (controller->currentStage && controller->currentStage->bossId == charId) controller->BossBeKilled();
    }
    if (const auto reduce = attacker.GetBufferByBufferType(BUFFER_TYPE::BUFFER_KILL_REDUCE_COOLDOWN)) {
      attacker.ReduceSkillCooldown(reduce->bufferInfo.value);
    }
    PlaySound(deadSoundId);
    PlaySoundFallDown();
    // A hero falls plainly whatever killed it. For an enemy the skill's death type decides, or the
    // attacker's own on a critical swing; a swing that is not critical gives the plain fall.
    if (IsHero()) {
      SetAction_Down(attackObject);
    } else if (skillInfo && skillInfo->skill) {
      SetDeadActionByDeadType(skillInfo->skill->deadType, attackObject);
    } else if (isCri) {
      SetDeadActionByDeadType(attacker.attackDeadType, attackObject);
    } else {
      SetAction_Down(attackObject);
    }
    return;
  }

  // The two critical effects break into any action, and falling back wins if both apply. Otherwise
  // only a free victim flinches. A skill that has just thrown its victim down has made it busy, so
  // the fall is not replaced by the flinch.
  if (fallBack || fallDown || IsFreeAction(action.get())) {
    if (fallBack) {
      // The attacker itself is passed instead of attackObject, so the push goes away from the
      // fighter and not from its projectile.
      SetAction_FallBack(&attacker);
    } else if (fallDown) {
      SetAction_Down(&attacker);
    } else {
      SetAction_BeHited();
    }
  } else {
    // A busy victim finishes what it is doing and only flashes red.
    beHitColorTimeLeft = BeHitColorSeconds;
    color = Color(1, 0, 0, 1);
  }

  // An idle victim turns on its attacker; nobody turns on the dead.
  if (attackType != ATTACK_TYPE::ATTACK_TYPE_HEAL && !attacker.IsDead() &&
      (!currentGoal || dynamic_cast<const QxCharGoalStand*>(currentGoal.get()))) {
    DoAttack(attacker.SharedChar());
  }
}

// Works out one part of a swing, spreads it, then deals with what comes back to the attacker and
// what the blow leaves on the victim. The order matters: a reflected blow may kill the attacker,
// which the blood sucking further down has to see.
void QxChar::ResolveNormalHit(QxChar& attacker, int hitNum, bool isCri, bool isReflected) {
  PlaySound(attacker.doHitSoundId);
  int32_t victimDef = GetDef();
  if (const auto remote = GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_DEF_REMOTE_ATK)) {
    victimDef += static_cast<int32_t>(remote->bufferInfo.value);
  }
  int32_t damage = GetHurt(attacker.GetAtk(), victimDef);
  // The critical factor applies after defence and before the split. Damage 40 with a bonus of 0.25
  // becomes 70, and over 3 hits each part is 23, the remainder being dropped.
  if (isCri) damage = static_cast<int32_t>((1.5f + attacker.criDmgBonus) * static_cast<float>(damage));
  int32_t part = std::max(0, damage / hitNum);
  Nv1BattleField* controller = Nv1BattleField::Shared();
  // The battle's total takes the part as it is before a chain divides it.
  if (IsHero() && controller) controller->totalCostHp += part;

  if (IsHaveBuffer(BUFFER_TYPE::BUFFER_HURT_CHAIN)) {
    // The blow is shared by the victim's side; the others never lose their last hit point.
    const std::vector<QxChar*> side = ChainSide(controller, *this);
    // A part of 90 over a side of 3 becomes 30. The smaller value is kept, so the splashes and the
    // returned damage below also work from 30.
    part = side.empty() ? 0 : part / static_cast<int32_t>(side.size());
    // The struck victim has no such protection and may die of its share.
    ChangeHp(-static_cast<float>(part));
    for (QxChar* member : side) {
      if (member != this && !member->IsDead()) LoseSparingLife(*member, part);
    }
  } else {
    ChangeHp(-static_cast<float>(part));
  }

  // Each other member of the victim's side loses the whole part, not a fraction of it, down to the
  // last hit point.
  if (isCri && attacker.IsHaveBuffer(BUFFER_TYPE::BUFFER_CRI_ATK_HURT_ALL)) {
    for (QxChar* member : ChainSide(controller, *this)) {
      if (member != this && !member->IsDead()) LoseSparingLife(*member, part);
    }
  }

  // The attacker needs two halos for this, and the first one's range decides who is touched. An
  // opponent already splashed by the critical above can lose the part again here.
  if (controller && attacker.haloArray.size() >= 2 && attacker.IsHaveBuffer(BUFFER_TYPE::BUFFER_HALO_AOE)) {
    const QxHalo& halo = *attacker.haloArray.front();
    for (const auto& opponent : controller->GetUndeadHostilityCharArray(&attacker)) {
      if (opponent.get() != this && halo.IsInRange(opponent.get())) LoseSparingLife(*opponent, part);
    }
  }

  // A swing always brings the hero's own aggro value, split over the hits like its damage.
  if (!IsHero() && attacker.IsHero()) {
    if (auto hero = SharedHero(attacker)) static_cast<QxEnemy*>(this)->AddAggro(hero, hero->aggroValue / hitNum);
  }

  // Swings of ranged attackers are not sent back, and neither is a blow that is itself a
  // reflection.
  if (attacker.attackType == ATTACK_TYPE::ATTACK_TYPE_MELEE && !isReflected) {
    // The buffer's value is a chance in percent, compared with a random draw.
    if (const auto ref = GetBufferByBufferType(BUFFER_TYPE::BUFFER_REF_ATK);
        ref && ref->bufferInfo.value > static_cast<float>(QxCommon::Random(100))) {
      // The blow comes back as a fresh hit, which is never reflected again: two reflecting
      // melee fighters would otherwise trade blows without end.
      attacker.ResolveHit(*this, nullptr, this, 1, false, true);
    }
    if (const auto refAtk = GetBufferByBufferType(BUFFER_TYPE::BUFFER_REF_ATK_WITH_ATTACK_ATK)) {
      // The value is a percentage of the part: 20 of a part of 50 gives 10. The cap leaves the
      // attacker 1 hit point, so with 6 left it loses 5, and a dead attacker loses nothing.
      const float back = std::min(static_cast<float>(static_cast<int32_t>(refAtk->bufferInfo.value *
                                                                           static_cast<float>(part) / 100)),
                                  attacker.hp - 1);
      if (back > 0) attacker.ChangeHp(-static_cast<float>(static_cast<int32_t>(back)));
    }
  }

  // The attacker's on-hit buffers, each for the attacker's buffer's time.
  if (const auto stun = attacker.GetBufferByBufferType(BUFFER_TYPE::BUFFER_NORMAL_ATK_WITH_STUNE);
      stun && stun->bufferInfo.value > static_cast<float>(QxCommon::Random(100))) {
    AddBufferByBufferInfo(Entry(BUFFER_TYPE::BUFFER_TYPE_STUNE, 0, stun->bufferInfo.time, BUFFER_OR_DEBUFFER::DEBUFFER),
                          false);
  }
  if (const auto defDown = attacker.GetBufferByBufferType(BUFFER_TYPE::BUFFER_NORMAL_ATK_WITH_DEF_DOWN)) {
    AddBufferByBufferInfo(Entry(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, defDown->bufferInfo.value, defDown->bufferInfo.time,
                                BUFFER_OR_DEBUFFER::DEBUFFER),
                          false);
    if (controller) controller->AddEffectToTarget(*this, DefenceDownEffectId);
  }
  if (const auto slow = attacker.GetBufferByBufferType(BUFFER_TYPE::BUFFER_NORMAL_ATK_WITH_SLOWDOWN)) {
    AddBufferByBufferInfo(Entry(BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD, slow->bufferInfo.value, slow->bufferInfo.time,
                                BUFFER_OR_DEBUFFER::DEBUFFER),
                          false);
  }
  if (const auto poison = attacker.GetBufferByBufferType(BUFFER_TYPE::BUFFER_CRI_ATK_WITH_POISON)) {
    // The strength is fixed now, from the attacker's atk field and not from GetAtk: value 15 with
    // atk 200 gives 30.
    const float value =
        static_cast<float>(static_cast<int32_t>(poison->bufferInfo.value * static_cast<float>(attacker.atk) / 100));
    AddBufferByBufferInfo(Entry(BUFFER_TYPE::BUFFER_TYPE_POISON, value, poison->bufferInfo.time,
                                BUFFER_OR_DEBUFFER::DEBUFFER),
                          false);
  }

  // Blood sucking: a dead attacker (felled by a reflection, or a shooter gone before its shot
  // landed) gains nothing.
  if (!attacker.IsDead()) {
    // The two kinds add up, each healing on its own.
    for (const BUFFER_TYPE kind : {BUFFER_TYPE::BUFFER_BLOOD_SUCKING, BUFFER_TYPE::BUFFER_PASSIVE_BLOOD_SUCKING}) {
      const auto suck = attacker.GetBufferByBufferType(kind);
      if (!suck) continue;
      // The gain is a percentage of the attacker's atk, not of the damage dealt: value 10 with atk
      // 200 gives 20, and a critical with a bonus of 0.5 doubles it to 40.
      int32_t gain = static_cast<int32_t>(suck->bufferInfo.value * static_cast<float>(attacker.atk) / 100);
      if (isCri) gain = static_cast<int32_t>((1.5f + attacker.criDmgBonus) * static_cast<float>(gain));
      attacker.ChangeHp(static_cast<float>(gain));
    }
  }

  // Here the buffer is the victim's own. Its value serves twice, as the chance in percent and as
  // the value of the buffer it starts.
  if (const auto trigger = GetBufferByBufferType(BUFFER_TYPE::BUFFER_TRIGGER_CRAZY);
      trigger && trigger->bufferInfo.value > static_cast<float>(QxCommon::Random(100))) {
    AddBufferByBufferInfo(Entry(BUFFER_TYPE::BUFFER_TYPE_CRAZY, trigger->bufferInfo.value, trigger->bufferInfo.time,
                                trigger->bufferInfo.bufferOrDebuffer),
                          false);
  }
}

// ---- Skill buffers ----

bool QxSkillInfo::IsPassiveSkillExpandBuffer(BUFFER_TYPE bufferType) {
  // The kinds an upgrade adds to the skill's bonus fields. DoBuffer passes over them in upgrades,
  // so a kind listed here without a bonus behind it would have no effect, and one with a bonus but
  // not listed would count twice.
  switch (bufferType) {
    case BUFFER_TYPE::BUFFER_TYPE_HURT:
    case BUFFER_TYPE::BUFFER_TYPE_ADD_HP:
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK:
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF:
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_CRISTAL:
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD:
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD:
    case BUFFER_TYPE::BUFFER_TYPE_COOLDOWN:
    case BUFFER_TYPE::BUFFER_TYPE_LAST_TIME:
    case BUFFER_TYPE::BUFFER_BLOOD_SUCKING:
    case BUFFER_TYPE::BUFFER_SKILL_RESET:
    case BUFFER_TYPE::BUFFER_HALO_RANGE_BIG:
    case BUFFER_TYPE::BUFFER_HALO_LAST_TIME:
      return true;
    default:
      return false;
  }
}

void QxSkillInfo::DoBuffer(QxChar& attacker, QxChar& target, const BUFFER_INFO& buffer, const QxObject* attackObject,
                           int hitNum) const {
  hitNum = std::max(1, hitNum);
  const float v = buffer.value;
  // Upgrades lengthen every timed entry of the skill by the same amount.
  const int32_t time = buffer.time + lastTimeBonus;
  const BUFFER_OR_DEBUFFER side = buffer.bufferOrDebuffer;
  // Puts the entry on the target with its own type and side; only the value may differ, so that a
  // bonus can be added.
  auto timed = [&](float value) { target.AddBufferByBufferInfo(BUFFER_INFO(buffer.bufferType, value, time, side), false); };
  // Hurt and heal follow GetAtk, while poison and the two area heals use the plain atk field.
  const float atkNow = static_cast<float>(attacker.GetAtk());
  const float atkBase = static_cast<float>(attacker.atk);
  switch (buffer.bufferType) {
    case BUFFER_TYPE::BUFFER_TYPE_HURT: {
      // The percentage is taken before defence: a bonus of 20 and a value of 130 with attack 200
      // send 300 into GetHurt. The result is then split over the hits and kept from going below
      // zero.
      const int32_t raw = QxChar::GetHurt(static_cast<int32_t>((hurtBonus + v) * atkNow / 100), target.GetDef());
      const int32_t damage = std::max(0, raw / hitNum);
      target.ChangeHp(-static_cast<float>(damage));
      // A skill's blow costs the heroes as much as a swing's: the result's ranks count both.
      if (target.IsHero()) {
        if (Nv1BattleField* controller = Nv1BattleField::Shared()) controller->totalCostHp += damage;
      }
      return;
    }
    case BUFFER_TYPE::BUFFER_TYPE_ADD_HP:
      // The heal is not split: hitNum divides only the hurt entry, so each call gives the full
      // amount.
      target.ChangeHp(static_cast<float>(static_cast<int32_t>((healBonus + v) * atkNow / 100)));
      return;
    // Listed so that it does not reach the default case, which would put it on the target as a
    // timed buffer.
    case BUFFER_TYPE::BUFFER_TYPE_RECOVER:
      return;
    // Here and in the cases below, the bonus gathered from upgrades is added to the entry's own
    // value.
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK: timed(atkBonus + v); return;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF: timed(defBonus + v); return;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_CRISTAL: timed(criBonus + v); return;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD: timed(atkIntervalBonus + v); return;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD: timed(moveSpeedBonus + v); return;
    case BUFFER_TYPE::BUFFER_BLOOD_SUCKING: timed(bloodSuckBonus + v); return;
    case BUFFER_TYPE::BUFFER_TYPE_STUNE:
      // The buffer is added even to a target that an earlier entry has killed; only the flinch is
      // held back.
      timed(v);
      // A dead target keeps its death presentation.
      if (!target.IsDead()) target.SetAction_BeHited();
      return;
    // The amount is settled at the hit: a bonus of 5 and a value of 10 with atk 200 give 30,
    // whatever happens to the attacker later.
    case BUFFER_TYPE::BUFFER_TYPE_POISON: timed((poisonBonus + v) * atkBase / 100); return;
    case BUFFER_TYPE::BUFFER_TYPE_BLOW:
      if (!target.IsDead()) target.SetAction_FallBack(attackObject);
      return;
    case BUFFER_TYPE::BUFFER_TYPE_FALL_DOWN:
      if (!target.IsDead()) target.SetAction_Down(attackObject);
      return;
    case BUFFER_TYPE::BUFFER_ATK_AND_HEAL_ALL: {
      Nv1BattleField* controller = Nv1BattleField::Shared();
      if (!controller) return;
      // Shared among the living, attackable heroes: with none of them there is nothing to share.
      const size_t sharers = controller->GetUndeadHeroArray().size();
      if (sharers == 0) return;
      const float enemies = static_cast<float>(controller->LiveEnemyArray().size());
      // With v 50, atk 200, 3 enemies on the live list and 2 sharers, the pool is 300 and each
      // heal 150.
      const int32_t heal = static_cast<int32_t>(v * atkBase / 100 * enemies / static_cast<float>(sharers));
      for (const auto& hero : controller->battleHeroArray) {
        if (!hero || hero->IsDead()) continue;
        hero->ChangeHp(static_cast<float>(heal));
        ShowAreaHeal(*hero);
      }
      return;
    }
    case BUFFER_TYPE::BUFFER_ATK_AND_HEAL_LESS_HP: {
      Nv1BattleField* controller = Nv1BattleField::Shared();
      if (!controller) return;
      const auto hero = controller->GetHpPercentLessHero();
      if (!hero) return;
      const float enemies = static_cast<float>(controller->LiveEnemyArray().size());
      // The same pool as above, given whole to one hero: 50 percent of atk 200 over 3 enemies
      // heals 300.
      hero->ChangeHp(static_cast<float>(static_cast<int32_t>(v * atkBase / 100 * enemies)));
      ShowAreaHeal(*hero);
      return;
    }
    default:
      // A buffer type without a case of its own lands on the target with its value unchanged, so a
      // new timed type needs no code here.
      timed(v);
      return;
  }
}

void QxSkillInfo::DoBuffer(QxChar& attacker, QxChar& target, const QxObject* attackObject, int hitNum,
                           BUFFER_OR_DEBUFFER doBufferOrDebuffer) const {
  // BUFFER_AND_DEBUFFER lets every entry through; any other choice takes only entries of that same
  // side.
  auto matches = [&](const BUFFER_INFO& entry) {
    return doBufferOrDebuffer == BUFFER_OR_DEBUFFER::BUFFER_AND_DEBUFFER || doBufferOrDebuffer == entry.bufferOrDebuffer;
  };
  if (skill) {
    // Entries run in array order, the skill's own before those of its upgrades, so one entry may
    // kill the target before the next is applied.
    for (const BUFFER_INFO& entry : skill->bufferInfoArray) {
      if (matches(entry)) DoBuffer(attacker, target, entry, attackObject, hitNum);
    }
  }
  for (const auto& upgrade : belongSkillArray) {
    if (!upgrade) continue;
    for (const BUFFER_INFO& entry : upgrade->bufferInfoArray) {
      // These kinds became the skill's bonuses when the upgrade was attached.
      if (IsPassiveSkillExpandBuffer(entry.bufferType)) continue;
      if (matches(entry)) DoBuffer(attacker, target, entry, attackObject, hitNum);
    }
  }
}

// The form ResolveHit calls, which applies the entries of both sides.
void QxSkillInfo::DoBuffer(QxChar& attacker, QxChar& target, const QxObject* /*attackObject*/, int hitNum) const {
  // A skill's hit pushes away from its caster, not from the projectile that carried it.
  DoBuffer(attacker, target, &attacker, hitNum, BUFFER_OR_DEBUFFER::BUFFER_AND_DEBUFFER);
}

}  // namespace nv1::game
