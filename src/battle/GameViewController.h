#pragma once
// The battle scene's controller component. It owns the battle's world and the stage copy being
// fought, holds the heroes of the battle, steps the battle once per frame (DoGameLogic) and
// answers every question battle objects ask about who is on the field: battle objects keep no
// lists of their allies or opponents and reach the live controller only through
// ShareGameViewController.
//
// The class is spread over several files by duty:
//   GameViewController_Queries.cpp   side lists, single picks, free slots, targets, the AI's
//                                    skill test, effect spawning, halo clearing, playback sync
//   GameViewController_Logic.cpp     the battle step and the boss's death
//   GameViewController_StandIns.cpp  what the screen's own files will take over
// The screen side (start, loading, the frame loop, touches, results) lives in src/battle_ui.
//
// Searches walk their list in order and let the first candidate win ties: a later candidate
// replaces the best only when it is strictly better. List queries return a new list.
//
// Tests make one without a scene: construct it, fill battleHeroArray and currentStage, add the
// characters to world and register it with SetShareGameViewController (the screen registers
// itself when it wakes).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Math.h"
#include "src/battle/ATTACK_POS.h"
#include "src/battle/BATTLE_RESULT.h"
#include "src/battle/QxWorld.h"

namespace nv1::game {

class QxChar;
class QxElementObject;
class QxEnemy;
class QxHero;
class QxSkill;
class QxSkillInfo;
class QxStage;
class Nv1BattlePauseViewController;
class Nv1BattleModalViewController;

class GameViewController : public Component {
  NV1_COMPONENT(GameViewController)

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

  GameViewController();
  ~GameViewController() override;

  // ---- The live controller ----
  static GameViewController* ShareGameViewController() { return shareGameViewController_; }
  static void SetShareGameViewController(GameViewController* controller) { shareGameViewController_ = controller; }
  // Clears it only while it is still this controller (a later one may have taken the place).
  void ClearShareGameViewControllerIfCurrent() {
    if (shareGameViewController_ == this) shareGameViewController_ = nullptr;
  }
  static void ResetForTests() { shareGameViewController_ = nullptr; }

  // ---- Battle state ----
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
  Nv1BattlePauseViewController* pauseView = nullptr;         // while the pause view is open
  Nv1BattleModalViewController* resultTipsView = nullptr;    // while a result modal is on screen

  // The parent of every battle animation; null leaves them unparented.
  Transform* BattleFlashRoot() const { return battleFlashRoot_.get(); }
  void SetBattleFlashRoot(Transform* root) { battleFlashRoot_ = root; }
  // The stage copy's live enemy list; empty without a stage.
  const std::vector<std::shared_ptr<QxEnemy>>& LiveEnemyArray() const;

  // ---- One battle step and the per-frame duties ----
  // dt = the engine's frame time x the battle speed. With the pause view closed: halo-lent
  // buffers cleared, the tutorial's script, the world, the playback sync, the waves (unless the
  // world stops, a result exists, the boss is dead or this is the tutorial). The battle time runs
  // while neither the pause view nor a result modal is open; the result test runs every frame.
  void DoGameLogic();
  // Every battle hero, then every enemy of the live list, forgets what halos lent it.
  void DoTotalLogic();
  // Pause and battle speed for every animation of the world: while the pause view is open or
  // the world is paused everything stops; during a world stop only the stopping object and those
  // that cannot be stopped play.
  void SyncBattlePlaybackSpeed();
  // The boss has died: battle speed 0.3, the waves stop, every living enemy dies and falls.
  void BossBeKilled();
  // The dead boss's fall has ended: the victory when no result is set yet.
  void BossDownFinish();
  // The battle's end: results and modals (nothing while the result is NONE).
  void FinishBattle();
  // One step of the first stage's scripted tutorial.
  void DoTutorialLogic();
  // [e, 1136 - e] with e = max(edgeOffset, 0); max never below min.
  Vector2 GetBattleSafeHorizontalBounds(float edgeOffset) const;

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

 private:
  static inline GameViewController* shareGameViewController_ = nullptr;
  Ref<Transform> battleFlashRoot_;
};

}  // namespace nv1::game
