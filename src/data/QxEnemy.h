#pragma once
// An enemy: a row of the table "enemy" that is also a battle character. The repository keeps
// the definitions; every enemy that enters a battle is a copy (Clone) with its own hit points
// and skill states over the shared skill definitions.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "src/data/ENENMY_STRATEGY.h"
#include "src/battle/QxChar.h"
#include "src/data/IQxInfo.h"

namespace nv1::game {

class QxHero;

// One hero's aggro on an enemy.
struct HeroAggroInfo {
  std::shared_ptr<QxHero> hero;
  int32_t aggroValue = 0;
  // Dead heroes order before living ones; otherwise by aggro, ascending.
  int CompareTo(const HeroAggroInfo& other) const;
};

class QxEnemy : public QxChar, public IQxInfo {
 public:
  // The table's strategy code of the patrolling boss (no ENENMY_STRATEGY member carries it).
  static constexpr int32_t PatrolBossStrategy = 6;
  // Where that boss patrols, in this order: x at 0.2 and 0.8 of the 1136-wide field.
  static constexpr std::array<Vector2, 4> PatrolBossMovePos = {
      Vector2{227.2f, 352.0f}, Vector2{908.8f, 352.0f}, Vector2{227.2f, 88.0f}, Vector2{908.8f, 88.0f}};
  // Skill ids in a row; ids not above 0 or without a skill give none.
  static constexpr int SkillIdsPerRow = 4;
  // Seconds before a reset enemy patrols to its next point.
  static constexpr float PatrolRestartSeconds = 15;

  QxEnemy();

  int32_t defaultAggro = 0;  // given to the first target when the enemy enters
  ENENMY_STRATEGY enemyStratey{};
  ENENMY_STRATEGY sourceEnemyStratey{};  // the table's strategy
  int32_t stumResistance = 0, hurtResistance = 0, thumpResistance = 0, apDownResistance = 0, defDownResistance = 0;
  int32_t movePosIndex = 0;
  std::vector<Vector2> movePos;  // patrol points
  float nextMoveTimeLeft = 0;    // seconds
  std::vector<HeroAggroInfo> aggroArray;  // in the order the heroes first gave aggro

  // The row's 26 fields; the skills are looked up in the shared repository, so the skill table
  // must be loaded first.
  void InitFromBinaryReader(Nv1BinaryReader& reader) override;

  // A new enemy equal to this definition, with skill states of its own over the same skill
  // definitions (upgrades attached to its skills are not carried over).
  std::shared_ptr<QxEnemy> Clone() const;

  // The common reset, then every skill's cooldown starts over at its full time and the patrol
  // starts again from its first point in 15 s.
  void Recover() override;
  bool IsBattleDamageIgnoredByInitInfo() const override;
  // The patrol timer runs, then the character's tick.
  void DoLogic(GameData* gameData, float delta, QxWorld& world) override;
  // A dead enemy leaves the field once it lies dead.
  bool IsNeedRemove() override;
  // Leaving the field, its attached visuals go and its player stops and hides: the clips'
  // instances stay until the battle's animations are released, so the step destroys nothing.
  void OnRemovedFromWorld() override;
  // The common start of a skill, then the enemy turns anew: its aggro is forgotten, it picks its
  // targets at random, gives its entry aggro to a random hero, its clip moves on one source frame
  // at once and its goal is dropped.
  void SetAction_UseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target) override;

  // Aggro: adds to the hero's entry (a new one at the end); an attack goal turns to the hero
  // with the most aggro. Nothing for none, 0 or a dead hero.
  void AddAggro(const std::shared_ptr<QxHero>& hero, int32_t value);
  // The living, attackable hero with the most aggro; the first wins ties.
  std::shared_ptr<QxHero> GetMaxAggroHero() const;
  void ResetMoveTime() { nextMoveTimeLeft = PatrolRestartSeconds; }
  bool IsPatrolBoss() const { return static_cast<int32_t>(sourceEnemyStratey) == PatrolBossStrategy; }
  // The patrolling boss walks to its next point every 15 s and when it stands on a field edge;
  // in between, and for every other enemy, the common AI strategy.
  void DoStragety() override;
  bool IsNeedResetGoal() override;
};

}  // namespace nv1::game
