/*
 * Turns one title row into three things: a yes or no on its unlock condition, changes to a hero's
 * or a stage's enemies' numbers, and entries for display. The table reader fills the fields, and
 * the other methods read them without changing them. Testing the condition combines the player
 * state passed in with the shared repository, while the bonus methods write straight into the hero
 * or stage they are given. The condition test and the bonuses are independent, so a caller decides
 * for itself whether a title is open before applying it.
 */
#include "src/data/QxAchievement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/app/QxGameLocaleString.h"
#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "src/data/GameData.h"
#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/QxDataManager.h"
#include "src/data/Nv1Truncate.h"
#include "src/data/QxHero.h"

namespace nv1::game {

// The reads follow the row's column order, which is not the order of the declarations: gcAchiId
// comes before the texts, and bufferDetails before the bonuses. Moving one read shifts the meaning
// of every field after it.
void QxAchievement::InitFromBinaryReader(Nv1BinaryReader& reader) {
  achId = reader.ReadInt32();
  gcAchiId = Nv1TableText::Read(reader);
  conditionType = static_cast<CONDITION_TYPE>(reader.ReadInt32());
  conditionValue1 = Nv1TableList<int32_t>::Read(reader);
  conditionValue2 = Nv1TableList<int32_t>::Read(reader);
  bufferTarget = static_cast<JOB>(reader.ReadInt32());
  name = Nv1TableText::Read(reader);
  details = Nv1TableText::Read(reader);
  bufferDetails = Nv1TableText::Read(reader);
  // The order of this list is the column order as well. Each bonus is read as an integer and
  // becomes a float only here.
  for (float* field : {&addHpPercent, &addHp, &addApPercent, &addAp, &addDpPercent, &addDp, &addCri, &addCriDmg,
                       &addAtkSpd, &addCoolDown, &addRecoverAuto, &addRebornSkillCollDown, &addRebornTime, &addDogAtk,
                       &addMoney, &addCP, &addArenaEnemyPro, &addEnemyPro}) {
    *field = static_cast<float>(reader.ReadInt32());
  }
}

// Gathers the first entry of both lists up front, then lets the condition type decide which of
// them count.
bool QxAchievement::IsReached(const GameData& state) const {
  using C = CONDITION_TYPE;
  // The flags tell a missing entry from a real 0. Without has2, an empty list would leave the
  // threshold at 0, and a count of 0 would already reach it.
  const bool has1 = !conditionValue1.empty();
  const bool has2 = !conditionValue2.empty();
  const int32_t subject = has1 ? conditionValue1.front() : 0;
  const int32_t threshold = has2 ? conditionValue2.front() : 0;
  // The lookup happens before the type is examined, so a stage or street id is tried as a hero id
  // too; those cases ignore the result.
  const auto hero = has1 ? state.GetHeroById(subject) : nullptr;
  const auto repository = QxDataManager::ShareDataManager();
  // One street short of S level is enough for false. With no streets loaded the loop finds nothing
  // against it and gives true.
  auto allStreetsS = [&] {
    for (const auto& [id, street] : repository->streetDic) {
      if (!street->IsAllStageSLevel()) return false;
    }
    return true;
  };
  switch (conditionType) {
    // Conditions that name a hero are false while the roster lacks it; the others never look.
    case C::CONDITION_TYPE_TARGET_WIN_NUM: return has2 && hero && state.GetHeroPassStageNum(subject) >= threshold;
    // Here the second list holds skill ids, not a threshold. Each id must be found among the
    // hero's skills or passive skills, so with 11 and 12 listed, a hero who has only 11 fails.
    case C::CONDITION_TYPE_LEARN_SKILL:
      if (!has1 || !has2 || !hero) return false;
      for (int32_t skillId : conditionValue2) {
        if (!hero->GetSkillInfoBySkillId(skillId) && !hero->GetPassiveSkillBySkillId(skillId)) return false;
      }
      return true;
    case C::CONDITION_TYPE_LEARN_ALL_SKILL: return hero && hero->IsLearnAllSkill();
    // A hero with a join price above 0 must also be paid for; at 0 or below, joining is enough.
    case C::CONDITION_TYPE_HERO_JOIN: return hero && hero->isJoin && (hero->joinPrice <= 0 || hero->isPaid);
    case C::CONDITION_TYPE_CRI_NUM_IN_ONE_BATTLE: return has2 && hero && hero->lastBattleCriNum >= threshold;
    case C::CONDITION_TYPE_BATTLE_WIN_NUM: return has2 && state.GetTotalWinNum() >= threshold;
    case C::CONDITION_TYPE_TARGET_BATTLE_WIN_NUM: return has1 && has2 && state.GetTargetStageWinNum(subject) >= threshold;
    case C::CONDITION_TYPE_TARGET_STREET_ALL_S: {
      if (!has1) return false;
      const auto street = repository->GetStreetById(subject);
      return street && street->IsAllStageSLevel();
    }
    case C::CONDITION_TYPE_SOLO_WIN_NUM: return has2 && state.GetMaxSoloWinNum() >= threshold;
    case C::CONDITION_TYPE_TARGET_TEAM_WIN_NUM:
      // Passes the whole first list, because the count is for a group of heroes and not just the
      // first one.
      return has1 && has2 && state.GetHeroArrayPassStageNum(conditionValue1) >= threshold;
    case C::CONDITION_TYPE_REBORN_NUM: return has2 && state.totalRebornTime >= threshold;
    case C::CONDITION_TYPE_SKILL_DIFF_SKIL_NUM_IN_ONE_BATTLE: return has2 && state.lastBattleUseDiffSkillNum >= threshold;
    case C::CONDITION_TYPE_SELL_MONEY_NUM: return has2 && state.totalSellMoneyNum >= threshold;
    case C::CONDITION_TYPE_IDENDIFY_NUM: return has2 && state.identifyNum >= threshold;
    case C::CONDITION_TYPE_BUY_NUM: return has2 && state.totalBuyMoneyNum >= threshold;
    case C::CONDITION_TYPE_IAP_NUM: return has2 && state.iapCostCashNum >= threshold;
    case C::CONDITION_TYPE_ALL_HERO_ALL_CP:
      return std::all_of(state.heroArray.begin(), state.heroArray.end(), [](const auto& h) { return h->IsLearnAllTP(); });
    case C::CONDITION_TYPE_ARENA_PERCENT:
      for (const auto& arena : repository->GetArenaArray()) {
        const auto best = static_cast<int32_t>(arena->bestResult);
        // One arena is enough. A best result of 30 against 30 enemies passes and 29 does not; a
        // negative result is ruled out whatever the total.
        if (best >= 0 && best >= arena->GetTotalEnemyNum()) return true;
      }
      return false;
    case C::CONDITION_TYPE_ALL_STAGE_PASS: return allStreetsS();
    case C::CONDITION_TYPE_TOTAL_USE_SKILL_NUM: return has2 && hero && hero->totalUseSkillNum >= threshold;
    // CONDITION_TYPE_NONE and values without a case end here, so such a title is never reached
    // through this test.
    default: return false;
  }
}

bool QxAchievement::IsForHero(const QxChar* hero) const {
  return hero != nullptr && (bufferTarget == JOB::JOB_ALL || bufferTarget == hero->job);
}

// Amounts go in before percents, so the percent also raises the amount: attack 100 with addAp 20
// and addApPercent 50 gives 120 * 1.5 = 180. The hero is changed in place, and a second call
// without recomputing the stats would stack the bonuses.
void QxAchievement::AddValue(QxHero* hero) const {
  if (!IsForHero(hero)) return;
  // Percents are divided in single precision, as the stats are floats.
  hero->atk = TruncateToInt32(static_cast<float>(hero->atk + TruncateToInt32(addAp)) * (1 + addApPercent / 100.0f));
  hero->maxHp = (hero->maxHp + addHp) * (1 + addHpPercent / 100.0f);
  hero->def = TruncateToInt32(static_cast<float>(hero->def + TruncateToInt32(addDp)) * (1 + addDpPercent / 100.0f));
  hero->cri += TruncateToInt32(addCri);
  hero->criDmg += TruncateToInt32(addCriDmg);
  // A bonus shortens the interval: 20 turns 2.0 into 1.6. The value has to stay below 100, where
  // the interval would reach zero.
  hero->atkInterval = hero->atkInterval * (1 - addAtkSpd / 100.0f);
  hero->cooldownReduceValue += addCoolDown;
  // Only zero is skipped, so a title without this bonus adds no buffer of zero strength.
  if (addRecoverAuto != 0) {
    hero->AddBufferByBufferInfo(
        BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS, addRecoverAuto, 0, BUFFER_OR_DEBUFFER::BUFFER), true, true);
  }
  if (addRebornTime != 0) {
    hero->AddBufferByBufferInfo(BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_REBORN, addRebornTime, 0, BUFFER_OR_DEBUFFER::BUFFER),
                                true, true);
  }
}

void QxAchievement::AddEnemyValue(QxStage& stage) const {
  if (bufferTarget != JOB::JOB_ENEMY || stage.isEnemyBonusApplied) return;
  const int32_t percent = TruncateToInt32(stage.IsArena() ? addArenaEnemyPro : addEnemyPro);
  // Leaves the stage unmarked, since nothing was changed.
  if (percent == 0) return;
  // A percent of 20 gives 1.2 for the strengths and 0.8 for the attack interval; -25 gives 0.75
  // and 1.25, which weakens the enemies.
  const float stronger = 1 + static_cast<float>(percent) / 100.0f;
  const float faster = 1 - static_cast<float>(percent) / 100.0f;
  stage.ForEachWaveEnemy([&](QxEnemy& enemy) {
    enemy.maxHp = enemy.maxHp * stronger;
    enemy.atkInterval = enemy.atkInterval * faster;
    enemy.atk = TruncateToInt32(static_cast<float>(enemy.atk) * stronger);
    enemy.def = TruncateToInt32(static_cast<float>(enemy.def) * stronger);
    enemy.moveSpeed = enemy.moveSpeed * stronger;
    // Has to follow the new maxHp, as recovery fills up to it.
    enemy.Recover();
  });
  // Without this mark a second call would multiply again, and 20 percent would grow to 1.2 * 1.2 =
  // 1.44.
  stage.isEnemyBonusApplied = true;
}

std::string QxAchievement::GetBufferTargetString() const {
  switch (bufferTarget) {
    case JOB::JOB_DOG: return QxGameLocaleString::GetLocaleString("AV_DOG_STR");
    case JOB::JOB_ENEMY: return QxGameLocaleString::GetLocaleString("AV_ENEMY_STR");
    case JOB::JOB_ALL: return QxGameLocaleString::GetLocaleString("AV_ALL_STR");
    default: break;
  }
  // A missing current state is treated like a missing hero and gives the dash.
  const auto state = GameData::Current();
  const auto hero = state ? state->GetHeroByJob(bufferTarget) : nullptr;
  return hero ? hero->name : "-";
}

void QxAchievement::AddBufferEntry(std::vector<QxAchievementBufferEntry>& entries, HERO_PRO_TYPE propertyType,
                                   float sourceValue, bool isPercent) {
  // Truncating before the test drops fractions below 1: 0.9 becomes 0 and is left out, 1.5 is
  // listed as 1. Negative values are left out too.
  const int32_t value = TruncateToInt32(sourceValue);
  if (value > 0) entries.emplace_back(propertyType, value, isPercent);
}

// The order of the calls is the order of the list, which is empty when no bonus qualifies.
std::vector<QxAchievementBufferEntry> QxAchievement::GetBufferEntries() const {
  using P = HERO_PRO_TYPE;
  std::vector<QxAchievementBufferEntry> entries;
  AddBufferEntry(entries, P::HERO_PRO_HP, addHp, false);
  AddBufferEntry(entries, P::HERO_PRO_AP, addAp, false);
  AddBufferEntry(entries, P::HERO_PRO_DP, addDp, false);
  AddBufferEntry(entries, P::HERO_PRO_CRI, addCri, true);
  AddBufferEntry(entries, P::HERO_PRO_ATKSPEED, addAtkSpd, true);
  AddBufferEntry(entries, P::HERO_PRO_CRIDMG, addCriDmg, true);
  AddBufferEntry(entries, P::HERO_PRO_HP_PERCENT, addHpPercent, true);
  AddBufferEntry(entries, P::HERO_PRO_AP_PERCENT, addApPercent, true);
  AddBufferEntry(entries, P::HERO_PRO_DP_PERCENT, addDpPercent, true);
  return entries;
}

}  // namespace nv1::game
