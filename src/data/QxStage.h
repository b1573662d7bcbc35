#pragma once
// A stage: one row of the table "world", the battle it stands for with its rewards, rank
// thresholds, map cell and links, boss and waves. The repository's stage objects are shared
// for the whole run and carry the player's best result; a battle fights a copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/data/BATTLE_RESULT.h"
#include "src/data/BATTLE_RESULT_LEVEL.h"
#include "src/data/QxEnemyGroup.h"
#include "src/data/STAGE_TYPE.h"
#include "src/data/IQxInfo.h"
#include "src/data/Nv1TableList.h"
#include "src/data/Nv1TableText.h"
#include "src/data/QxEnemy.h"

namespace nv1 {
class Transform;
}

namespace nv1::game {

class QxWorld;

class QxStage : public IQxInfo {
 public:
  // Enemy players draw above the field's bottom band.
  static constexpr int EnemySortingOffset = 1000;
  // A ranged enemy entering below the field walks up to a y below this.
  static constexpr int RangedWalkInMaxY = 150;
  // Ranged enemies right of this x walk in to the left.
  static constexpr float FieldCenterX = 568;
  // The replay reward falls in this many steps.
  static constexpr int RewardReductionSteps = 6;

  int32_t aniId = 0;  // background "bg_{0}"
  Nv1TableText name;
  int32_t stageId = 0;
  int32_t streetId = 0;
  int32_t startGroupIndex = 0;  // wave index a reset stage starts from
  int32_t x = 0, y = 0;         // cell on the street map
  bool isLinkDown = false, isLinkRight = false;
  int32_t cpReward = 0, moneyReward = 0;
  Nv1TableList<int32_t> equipmentRewardIdArray;  // item group ids by the win's total rank
  int32_t timeLevelSValue = 0, timePerLevel = 0;  // seconds
  int32_t hurtLevelSValue = 0, hurtPerLevel = 0;
  int32_t rewardOrigin = 0, rewardStep = 0;  // replay reward thresholds
  Nv1TableList<int32_t> shopRefreshIdArray;   // pairs (item group id, count), flattened
  STAGE_TYPE stageType{};
  std::vector<std::shared_ptr<QxEnemyGroup>> totalEnemyGroup;  // the waves, in row order
  int32_t currentEnemyGroupIndex = -1;  // the last wave that has started; -1 before the first
  int32_t bossId = 0;                   // charId of the boss enemy
  int32_t bgmId = 0;
  Nv1TableText details;
  // Best rank reached (lower is better); for an arena the best kill count.
  BATTLE_RESULT_LEVEL bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE;
  std::vector<std::shared_ptr<QxEnemy>> currentEnemyArray;  // spawned enemies not yet dropped
  float nextGroupDelay = -1;  // seconds until the pending wave spawns; -1 when none is pending
  Transform* battleFlashRoot = nullptr;  // the battle's animation root, kept while enemy animations exist
  // The worn title's enemy bonus is on this copy's enemies. A restart resets the same copy, and
  // the enemies keep their changed stats through Reset, so the bonus goes on only once.
  bool isEnemyBonusApplied = false;

  // The row's 20 fields. A pair array gives its first and second element (0 when missing); a
  // restock row counts only with two elements, a group id other than -1 and a count above 0.
  void InitFromBinaryReader(Nv1BinaryReader& reader) override;

  // The copy a battle fights: the definition, every wave with enemies of its own, no wave
  // started, nothing live and no animation root. The two id lists are never written, so the
  // copy's are plain copies of the repository's.
  std::shared_ptr<QxStage> Clone() const;
  // Prepares this copy for another battle: every wave's enemies recover, the live list empties,
  // no wave is pending and the waves start over from startGroupIndex.
  void Reset();

  // Calls f(QxEnemy&) for the enemy of every entry of every wave, in order.
  template <typename F>
  void ForEachWaveEnemy(F&& f) const {
    for (const auto& wave : totalEnemyGroup) {
      if (!wave) continue;
      for (const QxEnemyInfo& entry : wave->enemyInfoArray) {
        if (entry.enemy) f(*entry.enemy);
      }
    }
  }

  // The wave step, once per battle frame (delta in battle seconds): a pending wave counts down
  // and spawns, and nothing else happens in that step; otherwise the dead leave, then the next
  // wave starts (at once or after its delay) when it matches. At most one wave per step.
  void DoLogic(QxWorld& world, float delta);
  // Enemies whose death has been shown leave the live list, each counted as a kill of the
  // battle, its clip stopped and hidden (the instances go with the battle). The wave step starts with it; the tutorial stage, which has no
  // wave step, runs it alone so that its dead leave too.
  void DropDeadEnemies();
  // Spawns a wave onto the field: each enemy recovers with every skill ready, stands at a random
  // point of its region, shown, in the live list and the world, gives its first target its
  // default aggro, and a ranged or healing enemy walks in. The wave two places further is
  // prepared first, so every wave's actors exist before it enters.
  void AddEnemyGroupToCurrent(const std::shared_ptr<QxEnemyGroup>& group, QxWorld& world);
  // WIN once the live list is empty after the last wave started and died out; NONE while an
  // attackable battle hero lives or has a revival left; FALSE otherwise.
  BATTLE_RESULT IsStageFinish() const;

  // The wave at currentEnemyGroupIndex; none outside the list.
  std::shared_ptr<QxEnemyGroup> GetCurrentEnemyGroup() const;

  // Keeps the root and prepares the animations of the next two waves, hidden.
  void InitFirstTimeAnimations(Transform* ownerBattleFlashRoot);
  // Every entry of the wave gets its player "enemy_{charId}" under the root and its clips, and
  // waits hidden. Nothing outside the wave list or without a root.
  void InitEnemyAnimationsByGroupIndex(int32_t groupIndex);
  // Every wave's enemies get their players and clips (as the waves' own preparation gives them)
  // with every clip instantiated, hidden, so that no wave copies a template while it is fought.
  void PrepareAllEnemyAnimations();
  // Keeps the root; every wave's enemies recover and get their animations.
  void InitAllEnemyAnimations(Transform* ownerBattleFlashRoot);
  // Every enemy of every wave lets go of its clips, attached visuals and player; the root is
  // forgotten.
  void CleanAllEnemyAnimations();

  // The replay reward factor for the team's largest combat-point cost: 1 up to rewardOrigin,
  // then 1/6 less for each further rewardStep reached, exactly 0 at the sixth.
  float GetRewardPercent(int32_t maxHeroCp) const;

  // Won at least once (for an arena: played).
  bool IsStagePass() const { return bestResult != BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE; }
  // Enemy entries over all waves.
  int32_t GetTotalEnemyNum() const {
    size_t total = 0;
    for (const auto& wave : totalEnemyGroup) total += wave ? wave->enemyInfoArray.size() : 0;
    return static_cast<int32_t>(total);
  }
  bool IsArena() const {
    return stageType == STAGE_TYPE::STAGE_TYPE_ARENA1 || stageType == STAGE_TYPE::STAGE_TYPE_ARENA2;
  }
};

}  // namespace nv1::game
