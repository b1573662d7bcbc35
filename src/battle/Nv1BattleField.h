#pragma once
// The battle field as the battle's objects see it: its state (the world, the stage copy being
// fought, the battle heroes, the counters), the questions they ask about who is on the field,
// the one-shot effects they spawn and the boss's death. The battle screen (GameViewController)
// is one; battle objects reach the live one only through Shared(), never the screen itself.
//
// Searches walk their list in order and let the first candidate win ties: a later candidate
// replaces the best only when it is strictly better. List queries return a new list.
//
// Tests make one without a scene: construct it, fill battleHeroArray and currentStage, add the
// characters to world and register it with SetShared (the screen registers itself when it
// wakes).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Math.h"
#include "src/battle/ATTACK_POS.h"
#include "src/battle/Nv1EffectActorPool.h"
#include "src/battle/QxWorld.h"
#include "src/data/BATTLE_RESULT.h"

namespace nv1::game {

class QxChar;
class QxElementObject;
class QxEnemy;
class QxHero;
class QxSkill;
class QxSkillInfo;
class QxStage;

class Nv1BattleField {
 public:
  // The battle field, battle units; y points up.
  static constexpr float BattleFieldWidth = 1136;
  static constexpr float BattleFieldHeight = 640;
  // Melee slots, move points and teleport targets stay at or below this y.
  static constexpr float BattleFieldTopLimit = 440;
  // A free-slot mask with all six slots free.
  static constexpr int AllAttackPosEmpty = 63;
  // The battle speed from the boss's death until the victory.
  static constexpr float BossKilledLogicSpeed = 0.3f;

  Nv1BattleField() = default;
  Nv1BattleField(const Nv1BattleField&) = delete;
  Nv1BattleField& operator=(const Nv1BattleField&) = delete;
  virtual ~Nv1BattleField() { ClearSharedIfCurrent(); }

  // ---- The live field ----
  static Nv1BattleField* Shared() { return shared_; }
  static void SetShared(Nv1BattleField* field) { shared_ = field; }
  // Clears it only while it is still this field (a later one may have taken the place).
  void ClearSharedIfCurrent() {
    if (shared_ == this) shared_ = nullptr;
  }
  static void ResetForTests() { shared_ = nullptr; }

  // ---- Battle state ----
  // Before the world: the world's objects may still give their players back while it goes.
  Nv1EffectActorPool effectActorPool;
  QxWorld world;
  std::shared_ptr<QxStage> currentStage;  // the copy being fought; its enemy list is the live one
  std::vector<std::shared_ptr<QxHero>> battleHeroArray;  // formation order, a summon last
  int32_t stageId = 0;
  float totalCostTime = 0;        // battle seconds, at the battle speed
  int32_t totalCostHp = 0;        // damage the heroes took
  int32_t totalKillEnemyNum = 0;  // enemies the stage dropped dead
  std::set<std::shared_ptr<QxSkill>> diffSkillUsedThisBattle;
  BATTLE_RESULT battleResut = BATTLE_RESULT::BATTLE_RESULT_NONE;
  bool bossBeKill = false;    // the waves stop
  float logicSpeedDelta = 1;  // battle speed
  bool isTutorialStage = false;

  // The parent of every battle animation; null leaves them unparented.
  Transform* BattleFlashRoot() const { return battleFlashRoot_.get(); }
  void SetBattleFlashRoot(Transform* root) { battleFlashRoot_ = root; }
  // The stage copy's live enemy list; empty without a stage.
  const std::vector<std::shared_ptr<QxEnemy>>& LiveEnemyArray() const;

  // ---- Per-frame duties and the boss ----
  // Every battle hero, then every enemy of the live list, forgets what halos lent it.
  void DoTotalLogic();
  // Pause and battle speed for every animation of the world: while the screen holds the battle
  // (IsBattleHeldByScreen) or the world is paused everything stops; during a world stop only the stopping object and those
  // that cannot be stopped play.
  void SyncBattlePlaybackSpeed();
  // The boss has died: battle speed 0.3, the waves stop, every living enemy dies and falls.
  void BossBeKilled();
  // The dead boss's fall has ended: the victory when no result is set yet (the screen
  // then shows it; nothing more here).
  virtual void BossDownFinish();
  // (min x, max x) of the field that no display notch hides, edgeOffset units inside both edges
  // [e, 1136 - e] with e = max(edgeOffset, 0) here; the screen narrows it where a notch hides the
  // field. Max never below min.
  virtual Vector2 GetBattleSafeHorizontalBounds(float edgeOffset) const;
  // On the tutorial stage: its script allows the player no order at all, because it is playing a
  // scene of its own (the characters then keep to the script's rules).
  virtual bool IsTutorialSceneShowing() const { return false; }

  // ---- Character lists (new lists, list order) ----
  std::vector<std::shared_ptr<QxHero>> GetUndeadHeroArray() const;
  std::vector<std::shared_ptr<QxEnemy>> GetUndeadEnemyArray() const;
  // The opponents of actor: enemies for a hero, heroes for anyone else; empty for none.
  std::vector<std::shared_ptr<QxChar>> GetUndeadHostilityCharArray(const QxChar* actor) const;
  // The actor's own side, the actor included when it qualifies; empty for none.
  std::vector<std::shared_ptr<QxChar>> GetUndeadSameCharArray(const QxChar* actor) const;

  // ---- Single heroes ----
  std::shared_ptr<QxHero> GetLeader() const;
  std::shared_ptr<QxHero> GetRandomHero() const;
  std::shared_ptr<QxHero> GetNearestHero(const QxChar& enemy) const;
  std::shared_ptr<QxHero> GetHealerHero() const;
  std::shared_ptr<QxHero> GetFarAttackHero() const;
  // Lowest hp fraction above 0 among the living, attackable heroes.
  std::shared_ptr<QxHero> GetHpPercentLessHero() const;
  std::shared_ptr<QxHero> GetHpPercentMoreHero() const;
  // The first dead hero met, else the most hurt living one (a revival's target).
  std::shared_ptr<QxHero> GetHpPercentLessIncludeDeadHero() const;
  std::shared_ptr<QxHero> GetRandomDeadHero() const;
  // The first hero alive with that charId.
  std::shared_ptr<QxHero> GetBattleHeroById(int32_t charId) const;

  // ---- Single enemies ----
  std::shared_ptr<QxEnemy> GetHpPercentLessEnemy() const;
  // Any member of the live list, dead ones included.
  std::shared_ptr<QxEnemy> GetRandomEnemy() const;
  // In the live list, living, shown and attackable.
  bool IsValidAutoAttackEnemy(const QxChar* enemy) const;
  // The nearest (straight line) valid enemy a hero may attack on its own; with the limit only
  // inside its warning rectangle; a melee attacker skips enemies without a free slot for it.
  std::shared_ptr<QxEnemy> GetNearestAutoAttackEnemy(const QxChar* attacker, bool isLimitToWarningRange) const;

  // ---- Attack slots and aggro ----
  // Bit i set when slot i of beAttacker is free for attacker among the other side's holders.
  int GetEmptyAttackPos(const QxChar* beAttacker, const QxChar* attacker) const;
  // The same over a list of possible holders: 63 for no list; the attacker itself and the dead
  // hold nothing.
  static int GetEmptyAttackPos(const QxChar* beAttacker, const QxChar* attacker,
                               const std::vector<std::shared_ptr<QxHero>>* charArray);
  static int GetEmptyAttackPos(const QxChar* beAttacker, const QxChar* attacker,
                               const std::vector<std::shared_ptr<QxEnemy>>* charArray);
  static int GetEmptyAttackPos(const QxChar* beAttacker, const QxChar* attacker,
                               const std::vector<std::shared_ptr<QxChar>>* charArray);
  bool IsCharBeAttackPosEmpty(const QxChar* target, const QxChar* attacker, ATTACK_POS attackPos) const;
  // Some living melee enemy holds a slot on the hero.
  bool IsHeroUnderMeleeAttack(const QxChar* targetHero) const;
  void AddAllAggro(const std::shared_ptr<QxHero>& hero, int32_t aggroValue);
  // Aggro first, then the enemy's strategy; none when no hero qualifies.
  std::shared_ptr<QxHero> EnemyConfirmTarget(const QxEnemy& enemy) const;

  // ---- The AI's skill test ----
  bool IsTargetInSkillRange(const QxChar* attacker, const QxSkillInfo* skillInfo) const;

  // ---- Effects (one-shot effect animations added to the world) ----
  std::shared_ptr<QxElementObject> AddEffect(const std::string& elementName, Vector2 pos, bool isFlipX);
  std::shared_ptr<QxElementObject> AddEffect(const std::string& elementName, Vector2 pos) {
    return AddEffect(elementName, pos, false);
  }
  // "mov_eff_{id}" on the character: a random point of its body, or its feet; none for id < 0.
  std::shared_ptr<QxElementObject> AddEffectToTarget(const QxChar& target, int effectAniId, bool isRandom);
  std::shared_ptr<QxElementObject> AddEffectToTarget(const QxChar& target, int effectAniId) {
    return AddEffectToTarget(target, effectAniId, true);
  }
  void AddBloodEffect(Vector2 center);
  void AddBumpEffect(const QxChar& target) { AddEffectToTarget(target, 3, true); }
  void AddGunShotEffect(const QxChar& target) { AddEffectToTarget(target, 1, true); }

 protected:
  // True while the screen holds the whole battle still (its pause view is open).
  virtual bool IsBattleHeldByScreen() const { return false; }

 private:
  static inline Nv1BattleField* shared_ = nullptr;
  Ref<Transform> battleFlashRoot_;
};

}  // namespace nv1::game
