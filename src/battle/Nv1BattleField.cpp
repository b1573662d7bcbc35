// What battle objects ask the battle field: who is on the field, who to pick, which slots are
// free, whether the AI may fire a skill; the one-shot effects they spawn; the per-frame clearing
// of halo-lent buffers and the pause and speed of every animation.
#include "src/battle/Nv1BattleField.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/app/QxCommon.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxFieldEffect.h"
#include "src/battle/QxFlyItem.h"
#include "src/battle/QxSkillInfo.h"
#include "src/data/QxStage.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game {

namespace {

// A living character flagged isCantBeAttack fails this test, so the pickers and lists built on it
// pass over that character even though it still stands on the field.
bool IsUndead(const QxChar& c) { return !c.IsDead() && !c.isCantBeAttack; }

template <class T>
std::vector<std::shared_ptr<T>> UndeadOf(const std::vector<std::shared_ptr<T>>& list) {
  // The result shares ownership of its members, so a caller can go on using it after the side's
  // own list has changed; null entries are dropped here.
  std::vector<std::shared_ptr<T>> result;
  for (const auto& c : list) {
    if (c && IsUndead(*c)) result.push_back(c);
  }
  return result;
}

// The per-step questions walk the sides in place rather than build their lists.
template <class T, class Pred>
bool AnyUndead(const std::vector<std::shared_ptr<T>>& list, Pred pred) {
  for (const auto& c : list) {
    // The predicate runs last, so it never sees a null, dead or unattackable member, and the walk
    // ends at the first hit.
    if (c && IsUndead(*c) && pred(*c)) return true;
  }
  return false;
}

// A vector of derived pointers does not convert to a vector of base pointers, so each element is
// converted one by one into a new vector.
template <class T>
std::vector<std::shared_ptr<QxChar>> AsChars(const std::vector<std::shared_ptr<T>>& list) {
  return std::vector<std::shared_ptr<QxChar>>(list.begin(), list.end());
}

// The first qualifying member for which better(candidate, best) holds against every earlier one.
template <class T, class Filter, class Better>
std::shared_ptr<T> FirstBest(const std::vector<std::shared_ptr<T>>& list, Filter filter, Better better) {
  std::shared_ptr<T> best;
  for (const auto& c : list) {
    if (!c || !filter(*c)) continue;
    // The first member to pass the filter is taken without calling better, so a better that
    // returns false throughout means "first match in list order". Null comes back when nobody
    // passes.
    if (!best || better(*c, *best)) best = c;
  }
  return best;
}

// Lowest hp fraction above 0 among the living, attackable members.
template <class T>
std::shared_ptr<T> GetHpPercentLessChar(const std::vector<std::shared_ptr<T>>& list) {
  // With fractions 0.5, 0.2 and 0.2 the second member is returned, because the third is not
  // strictly lower. A member at fraction 0 is left out even if it does not count as dead yet.
  return FirstBest(
      list, [](const QxChar& c) { return IsUndead(c) && c.GetHpPercent() > 0; },
      [](const QxChar& c, const QxChar& best) { return c.GetHpPercent() < best.GetHpPercent(); });
}

// Starts from 63, binary 111111, and clears one bit for each slot held: a holder on slot 2 removes
// 4 and leaves 59. A second holder on the same slot changes nothing. No target gives 0, so no slot
// is on offer, while a null attacker excludes nobody.
template <class T>
int EmptyAttackPosOver(const QxChar* beAttacker, const QxChar* attacker, const std::vector<std::shared_ptr<T>>* list) {
  if (!beAttacker) return 0;
  if (!list) return Nv1BattleField::AllAttackPosEmpty;
  int mask = Nv1BattleField::AllAttackPosEmpty;
  for (const auto& member : *list) {
    if (!member || member.get() == attacker || member->IsDead()) continue;
    const ATTACK_POS held = member->IsAttackingTarget(beAttacker);
    // The slot test must come before the shift, since IsAttackingTarget also returns
    // ATTACK_POS_NONE, which stands for no bit of the mask.
    if (IsAttackSlot(held)) mask &= ~(1 << static_cast<int>(held));
  }
  return mask;
}

// Whether c is a member of list: at once where c was last seen, else searched from there toward
// the front first (dropping the dead only moves members forward), then behind it.
template <class T>
bool IsListed(const QxChar& c, const std::vector<std::shared_ptr<T>>& list) {
  // A reference, so the assignments below store the found place back into the character although c
  // is const. The hint is only a guess: each hit is confirmed by comparing pointers, so a stale
  // one costs time but cannot give a wrong answer.
  size_t& at = c.sideListIndexHint;
  if (at < list.size() && list[at].get() == &c) return true;
  // Clipping to the list size handles a hint left past the end: with a hint of 4 and three
  // members, the places 2, 1 and 0 are tried. The decrement inside the condition lets the unsigned
  // index reach 0 without wrapping.
  for (size_t i = std::min(at, list.size()); i-- > 0;) {
    if (list[i].get() == &c) return (at = i, true);
  }
  for (size_t i = at + 1; i < list.size(); ++i) {
    if (list[i].get() == &c) return (at = i, true);
  }
  // A failed search leaves the hint as it was.
  return false;
}

// EmptyAttackPosOver(beAttacker, attacker, &list) without walking the list: the only members
// that can hold a slot on beAttacker are the characters whose attack goal is aimed at it.
template <class T>
int EmptyAttackPosAmongAttackers(const QxChar& beAttacker, const QxChar* attacker,
                                 const std::vector<std::shared_ptr<T>>& list) {
  int mask = Nv1BattleField::AllAttackPosEmpty;
  for (const QxChar* holder : beAttacker.AttackersOfThis()) {
    if (holder == attacker) continue;
    const ATTACK_POS held = holder->IsAttackingTarget(&beAttacker);
    // IsListed comes last because it may have to walk the list. It keeps the answer limited to the
    // given side: an attacker that is not in that list takes no slot.
    if (IsAttackSlot(held) && IsListed(*holder, list)) mask &= ~(1 << static_cast<int>(held));
  }
  return mask;
}

// Gives LiveEnemyArray something lasting to refer to when there is no stage, since it returns a
// reference.
const std::vector<std::shared_ptr<QxEnemy>> NoEnemies;

}  // namespace

// The reference is to the stage's own list, not a snapshot. A loop whose body may add or remove
// enemies has to copy it first, as BossBeKilled does.
const std::vector<std::shared_ptr<QxEnemy>>& Nv1BattleField::LiveEnemyArray() const {
  return currentStage ? currentStage->currentEnemyArray : NoEnemies;
}

// ---- Character lists ----

std::vector<std::shared_ptr<QxHero>> Nv1BattleField::GetUndeadHeroArray() const { return UndeadOf(battleHeroArray); }

std::vector<std::shared_ptr<QxEnemy>> Nv1BattleField::GetUndeadEnemyArray() const {
  return UndeadOf(LiveEnemyArray());
}

std::vector<std::shared_ptr<QxChar>> Nv1BattleField::GetUndeadHostilityCharArray(const QxChar* actor) const {
  if (!actor) return {};
  return actor->IsHero() ? AsChars(GetUndeadEnemyArray()) : AsChars(GetUndeadHeroArray());
}

std::vector<std::shared_ptr<QxChar>> Nv1BattleField::GetUndeadSameCharArray(const QxChar* actor) const {
  if (!actor) return {};
  return actor->IsHero() ? AsChars(GetUndeadHeroArray()) : AsChars(GetUndeadEnemyArray());
}

// ---- Single heroes ----

std::shared_ptr<QxHero> Nv1BattleField::GetLeader() const {
  // No test for life or for being attackable: the front entry stays leader even when dead.
  return battleHeroArray.empty() ? nullptr : battleHeroArray.front();
}

// Counts the qualifying heroes, draws a number below that count, then walks again to the chosen
// one. With A alive, B dead and C alive the count is 2; a draw of 1 passes A, skips B and returns
// C.
std::shared_ptr<QxHero> Nv1BattleField::GetRandomHero() const {
  int count = 0;
  for (const auto& hero : battleHeroArray) count += hero && IsUndead(*hero) ? 1 : 0;
  if (count == 0) return nullptr;
  int pick = QxCommon::Random(count);
  for (const auto& hero : battleHeroArray) {
    // The decrement stands last in the condition so that only qualifying heroes use up the draw;
    // placed earlier, null or dead entries would shift the choice.
    if (hero && IsUndead(*hero) && pick-- == 0) return hero;
  }
  return nullptr;
}

std::shared_ptr<QxHero> Nv1BattleField::GetNearestHero(const QxChar& enemy) const {
  // Whole pixels: distances that truncate alike tie, and the first wins.
  const auto distance = [&](const QxChar& c) {
    // Distances of 10.2 and 10.9 both become 10, so the hero earlier in the formation is chosen
    // even if it is the farther of the two.
    return static_cast<int>(QxCommon::GetDistance(c.currentPos, enemy.currentPos));
  };
  return FirstBest(battleHeroArray, IsUndead,
                   [&](const QxChar& c, const QxChar& best) { return distance(c) < distance(best); });
}

std::shared_ptr<QxHero> Nv1BattleField::GetHealerHero() const {
  // The comparison is always false, so the first living, attackable healer in formation order is
  // kept and later ones never replace it.
  return FirstBest(
      battleHeroArray, [](const QxChar& c) { return IsUndead(c) && c.job == JOB::JOB_HEALER; },
      [](const QxChar&, const QxChar&) { return false; });
}

std::shared_ptr<QxHero> Nv1BattleField::GetFarAttackHero() const {
  // Picks by formation order in the same way as GetHealerHero, with no regard to distance.
  return FirstBest(
      battleHeroArray, [](const QxChar& c) { return IsUndead(c) && c.attackType == ATTACK_TYPE::ATTACK_TYPE_FAR; },
      [](const QxChar&, const QxChar&) { return false; });
}

std::shared_ptr<QxHero> Nv1BattleField::GetHpPercentLessHero() const { return GetHpPercentLessChar(battleHeroArray); }

std::shared_ptr<QxHero> Nv1BattleField::GetHpPercentMoreHero() const {
  return FirstBest(battleHeroArray, IsUndead,
                   [](const QxChar& c, const QxChar& best) { return c.GetHpPercent() > best.GetHpPercent(); });
}

std::shared_ptr<QxHero> Nv1BattleField::GetHpPercentLessIncludeDeadHero() const {
  std::shared_ptr<QxHero> best;
  for (const auto& hero : battleHeroArray) {
    if (!hero) continue;
    // A dead hero ends the search at once, whatever was found before: with fractions 0.4 and 0.1
    // followed by a dead hero, the dead one is returned. The living are not tested for
    // isCantBeAttack, so a hero that cannot be attacked may be returned too.
    if (hero->IsDead()) return hero;
    if (!best || hero->GetHpPercent() < best->GetHpPercent()) best = hero;
  }
  return best;
}

// Nothing is drawn here: the answer is the first dead hero in formation order, the same one on
// every call until the heroes' states change.
std::shared_ptr<QxHero> Nv1BattleField::GetRandomDeadHero() const {
  for (const auto& hero : battleHeroArray) {
    if (hero && hero->IsDead()) return hero;
  }
  return nullptr;
}

std::shared_ptr<QxHero> Nv1BattleField::GetBattleHeroById(int32_t charId) const {
  for (const auto& hero : battleHeroArray) {
    // The dead are skipped rather than ending the search, so a living hero later in the list with
    // the same charId is still found.
    if (hero && !hero->IsDead() && hero->charId == charId) return hero;
  }
  return nullptr;
}

// ---- Single enemies ----

std::shared_ptr<QxEnemy> Nv1BattleField::GetHpPercentLessEnemy() const { return GetHpPercentLessChar(LiveEnemyArray()); }

std::shared_ptr<QxEnemy> Nv1BattleField::GetRandomEnemy() const {
  const auto& enemies = LiveEnemyArray();
  if (enemies.empty()) return nullptr;
  // The entry is returned unfiltered, so a caller that needs a living or attackable target must
  // test it. The empty check above keeps the draw from being made over no entries.
  return enemies[static_cast<size_t>(QxCommon::Random(static_cast<int>(enemies.size())))];
}

bool Nv1BattleField::IsValidAutoAttackEnemy(const QxChar* enemy) const {
  if (!enemy || !currentStage) return false;
  bool listed = false;
  for (const auto& e : currentStage->currentEnemyArray) {
    if (e.get() == enemy) {
      listed = true;
      break;
    }
  }
  // The enemy's fields are read only once the list has confirmed it as a current member; until
  // then the pointer is merely compared.
  return listed && !enemy->IsDead() && !enemy->isHide && !enemy->isCantBeAttack;
}

std::shared_ptr<QxEnemy> Nv1BattleField::GetNearestAutoAttackEnemy(const QxChar* attacker,
                                                                       bool isLimitToWarningRange) const {
  if (!attacker || !currentStage) return nullptr;
  std::shared_ptr<QxEnemy> best;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& enemy : currentStage->currentEnemyArray) {
    // IsValidAutoAttackEnemy without its search of the list this loop walks.
    if (!enemy || enemy->IsDead() || enemy->isHide || enemy->isCantBeAttack) continue;
    if (isLimitToWarningRange && !attacker->IsInWarningRange(enemy->currentPos)) continue;
    const float dx = enemy->currentPos.x - attacker->currentPos.x, dy = enemy->currentPos.y - attacker->currentPos.y;
    // Compared as a full float, unlike the whole pixels of GetNearestHero, so 10.2 beats 10.9
    // here.
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Only a nearer enemy can win (the first of equals does), so the slot test is made for
    // those alone.
    if (best && !(distance < bestDistance)) continue;
    // An enemy rejected here leaves best and bestDistance untouched, so a farther one with room
    // can still win. For a melee attacker with enemies at 50 (all slots held), 80 and 60, the
    // first is refused, 80 is taken, then 60 replaces it.
    if (attacker->attackType == ATTACK_TYPE::ATTACK_TYPE_MELEE && GetEmptyAttackPos(enemy.get(), attacker) == 0) continue;
    best = enemy;
    bestDistance = distance;
  }
  return best;
}

// ---- Attack slots and aggro ----

int Nv1BattleField::GetEmptyAttackPos(const QxChar* beAttacker, const QxChar* attacker) const {
  if (!beAttacker) return 0;
  // Slots on a hero are held by enemies and slots on anyone else by battle heroes, so the target's
  // side decides which list counts.
  if (beAttacker->IsHero()) return EmptyAttackPosAmongAttackers(*beAttacker, attacker, LiveEnemyArray());
  return EmptyAttackPosAmongAttackers(*beAttacker, attacker, battleHeroArray);
}

// A null list must carry its type, because a bare nullptr fits all three of these overloads
// equally well.
int Nv1BattleField::GetEmptyAttackPos(const QxChar* beAttacker, const QxChar* attacker,
                                          const std::vector<std::shared_ptr<QxHero>>* charArray) {
  return EmptyAttackPosOver(beAttacker, attacker, charArray);
}

int Nv1BattleField::GetEmptyAttackPos(const QxChar* beAttacker, const QxChar* attacker,
                                          const std::vector<std::shared_ptr<QxEnemy>>* charArray) {
  return EmptyAttackPosOver(beAttacker, attacker, charArray);
}

int Nv1BattleField::GetEmptyAttackPos(const QxChar* beAttacker, const QxChar* attacker,
                                          const std::vector<std::shared_ptr<QxChar>>* charArray) {
  return EmptyAttackPosOver(beAttacker, attacker, charArray);
}

bool Nv1BattleField::IsCharBeAttackPosEmpty(const QxChar* target, const QxChar* attacker,
                                                ATTACK_POS attackPos) const {
  if (!target || !attacker || !IsAttackSlot(attackPos)) return false;
  // With a mask of 59, slot 2 gives 59 & 4 = 0 and is taken, while slot 3 gives 8 and is free. A
  // slot the attacker itself holds counts as free, since GetEmptyAttackPos leaves the attacker
  // out.
  return (GetEmptyAttackPos(target, attacker) & (1 << static_cast<int>(attackPos))) != 0;
}

bool Nv1BattleField::IsHeroUnderMeleeAttack(const QxChar* targetHero) const {
  if (!targetHero || !currentStage) return false;
  for (const auto& enemy : currentStage->currentEnemyArray) {
    if (!enemy || enemy->IsDead() || enemy->attackType != ATTACK_TYPE::ATTACK_TYPE_MELEE) continue;
    if (enemy->IsAttackingTarget(targetHero) != ATTACK_POS::ATTACK_POS_NONE) return true;
  }
  return false;
}

void Nv1BattleField::AddAllAggro(const std::shared_ptr<QxHero>& hero, int32_t aggroValue) {
  // This walks the live list itself, so AddAggro must not add or remove enemies.
  for (const auto& enemy : LiveEnemyArray()) {
    if (enemy && !enemy->IsDead()) enemy->AddAggro(hero, aggroValue);
  }
}

std::shared_ptr<QxHero> Nv1BattleField::EnemyConfirmTarget(const QxEnemy& enemy) const {
  // A hero with the most aggro who is dead or cannot be attacked is ignored, and the strategy
  // below decides instead.
  if (auto aggro = enemy.GetMaxAggroHero(); aggro && IsUndead(*aggro)) return aggro;
  switch (enemy.enemyStratey) {
    case ENENMY_STRATEGY::STRATEGY_HEALER_FIRST:
      // Without a qualifying healer the choice falls back to a random hero; the far-attack
      // strategy does the same. The near and hp strategies need no fallback, as they find someone
      // whenever a hero fits their filter.
      if (auto healer = GetHealerHero()) return healer;
      return GetRandomHero();
    case ENENMY_STRATEGY::STRATEGY_FAR_ATK_FIRST:
      if (auto far = GetFarAttackHero()) return far;
      return GetRandomHero();
    case ENENMY_STRATEGY::STRATEGY_NEAR_FIRST:
      return GetNearestHero(enemy);
    case ENENMY_STRATEGY::STRATEGY_HP_LESS_FIRST:
      return GetHpPercentLessHero();
    case ENENMY_STRATEGY::STRATEGY_HP_MORE_FIRST:
      return GetHpPercentMoreHero();
    default:
      return GetRandomHero();
  }
}

// ---- The AI's skill test ----

bool Nv1BattleField::IsTargetInSkillRange(const QxChar* attacker, const QxSkillInfo* skillInfo) const {
  if (!attacker || !skillInfo || !skillInfo->skill || attacker->IsDead()) return false;
  const bool isHero = attacker->IsHero();
  // The two sides are lists of different types, so the choice of side is wrapped in a generic
  // lambda and the tests below need not repeat it.
  const auto anyOpponent = [&](auto pred) {
    return isHero ? AnyUndead(LiveEnemyArray(), pred) : AnyUndead(battleHeroArray, pred);
  };
  // Asked before the skill type is looked at, so even skills for oneself or teammates are refused
  // while no living, attackable opponent is on the field.
  if (!anyOpponent([](const QxChar&) { return true; })) return false;
  const QxSkill& skill = *skillInfo->skill;
  const auto anyOpponentIn = [&](DIR facing) {
    // The reach is worked out once per question and then held against each opponent's collision
    // rectangle until one overlaps.
    const Rect reach = skill.GetAttackRect(attacker->currentPos, facing);
    return anyOpponent([&](const QxChar& opponent) { return QxCommon::RectIntersects(opponent.GetCollisonRect(), reach); });
  };
  switch (skill.skillType) {
    case SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK:
    case SKILL_TYPE::SKILL_TYPE_MELEE_ATTACK:
    case SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE:
    case SKILL_TYPE::SKILL_TYPE_BONUS_SELF:
    case SKILL_TYPE::SKILL_TYPE_BONUS_ALL:
    case SKILL_TYPE::SKILL_TYPE_ATK_BEHIND:
    case SKILL_TYPE::SKILL_TYPE_ATK_MID:
    case SKILL_TYPE::SKILL_TYPE_REMOTE_ATK_ALL:
    case SKILL_TYPE::SKILL_TYPE_REBORN:
    case SKILL_TYPE::SKILL_TYPE_CALL_ALL_ATK:
    case SKILL_TYPE::SKILL_TYPE_ATK_BEFORE:
    case SKILL_TYPE::SKILL_TYPE_CALL_RANDOM_ATK:
      // For these types distance does not matter: the opponent found above is enough.
      return true;
    case SKILL_TYPE::SKILL_TYPE_NO_TARGET:
      return anyOpponentIn(attacker->dir);
    case SKILL_TYPE::SKILL_TYPE_SCROLL_ATK:
      // This type is tested behind the attacker: its rectangle is built for the direction opposite
      // to the one faced.
      return anyOpponentIn(QxChar::GetReverseDir(attacker->dir));
    default:
      // Halos and passives: the AI never lays a halo.
      return false;
  }
}

// ---- Effects ----

std::shared_ptr<QxElementObject> Nv1BattleField::AddEffect(const std::string& elementName, Vector2 pos,
                                                               bool isFlipX) {
  if (elementName.empty()) return nullptr;
  auto effect = std::make_shared<QxElementObject>(elementName, 0, pos, isFlipX, 1.0f);
  world.AddObjectToWorld(effect);
  return effect;
}

std::shared_ptr<QxElementObject> Nv1BattleField::AddEffectToTarget(const QxChar& target, int effectAniId,
                                                                       bool isRandom) {
  if (effectAniId < 0) return nullptr;
  const Vector2 at = target.currentPos;
  Vector2 pos(std::trunc(at.x), std::trunc(at.y));
  if (isRandom) {
    // The box spans the full width but only the middle half of the height. A character at (200,
    // 100), 100 wide and 80 high, gets x between 150 and 250 and y between 120 and 160. Without
    // isRandom the effect stays at currentPos, cut to whole units.
    pos.x = static_cast<float>(QxCommon::CosmeticRandomFromBeginToEnd(static_cast<int>(at.x - target.width / 2),
                                                                      static_cast<int>(at.x + target.width / 2)));
    pos.y = static_cast<float>(QxCommon::CosmeticRandomFromBeginToEnd(static_cast<int>(at.y + target.height / 4),
                                                                      static_cast<int>(at.y + 3 * target.height / 4)));
  }
  return AddEffect("mov_eff_" + std::to_string(effectAniId), pos, false);
}

void Nv1BattleField::AddBloodEffect(Vector2 center) {
  AddEffect(QxCommon::CosmeticRandom(2) == 0 ? "mov_eff_12" : "mov_eff_13", center, false);
}

// ---- Per-frame duties ----

void Nv1BattleField::DoTotalLogic() {
  // DoGameLogic calls this before world.DoLogic, so buffers lent in an earlier step are gone
  // before the world moves on. The dead are cleaned too.
  for (const auto& hero : battleHeroArray) {
    if (hero) hero->CleanHaloBuffer();
  }
  for (const auto& enemy : LiveEnemyArray()) {
    if (enemy) enemy->CleanHaloBuffer();
  }
}

// DoGameLogic calls this after world.DoLogic, so a battle speed changed during the world's step
// reaches the animations in that same step.
void Nv1BattleField::SyncBattlePlaybackSpeed() {
  const bool allPaused = IsBattleHeldByScreen() || world.isPause;
  const QxObject* stopObject = world.stopFrameObject.get();
  for (const auto& object : world.objectArray) {
    QxActorFlashGo* player = object->BattlePlayer();
    if (!player) continue;
    bool paused = allPaused;
    // A full pause outranks a world stop and halts even the stopping object. In a world stop that
    // object plays, one with isCantStop set plays, and the rest are paused.
    if (!allPaused && stopObject) paused = object.get() == stopObject ? false : !object->isCantStop;
    player->SetBattlePlaybackPausedBySourceRule(paused);
    player->SetBattlePlaybackSpeedBySourceRule(logicSpeedDelta);
    object->SyncAttachedFlashPlaybackState(paused, logicSpeedDelta);
  }
}

// ---- The boss and the field's edges ----

void Nv1BattleField::BossBeKilled() {
  logicSpeedDelta = BossKilledLogicSpeed;
  // DoGameLogic reads this flag and stops calling the stage's DoLogic while it is set.
  bossBeKill = true;
  // A copy: the deaths may change the stage's list.
  const std::vector<std::shared_ptr<QxEnemy>> enemies = LiveEnemyArray();
  for (const auto& enemy : enemies) {
    // Skips those already dead, including any that died from an earlier turn of this loop, so
    // their fall is not started again.
    if (!enemy || enemy->IsDead()) continue;
    // Taking the full maxHp makes the loss cover whatever is left: an enemy with 120 of 500 loses
    // 500.
    enemy->ChangeHp(-enemy->maxHp);
    enemy->SetAction_Down(nullptr);
  }
}

void Nv1BattleField::BossDownFinish() {
  // A result that is already set stands. The battle speed is left alone here; GameViewController's
  // override also puts it back to 1.
  if (battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE) battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;
}

Vector2 Nv1BattleField::GetBattleSafeHorizontalBounds(float edgeOffset) const {
  const float edge = std::max(edgeOffset, 0.0f);
  // An offset of 100 gives (100, 1036) and one of -20 gives (0, 1136). At 600 the right edge would
  // be 536, so the outer max lifts it to 600 and the range shrinks to a single point.
  return Vector2(edge, std::max(edge, BattleFieldWidth - edge));
}

}  // namespace nv1::game
