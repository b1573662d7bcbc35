#pragma once
// An animation a skill places on the field (a teleport strike, the blast where a projectile
// lands, one strike of a rain) that hits on the collision frames of its own clip: each frame
// deals one part of the blow, split by the clip's number of collision frames. A teleport
// strike's effect also brings its hidden attacker back when it ends or is removed, once.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/battle/QxObject.h"

namespace nv1::game {

class QxChar;
class QxSkillInfo;

class QxFieldEffect : public QxObject {
 public:
  static constexpr int SortingOrderOffset = 1000;
  static constexpr float FallbackDurationSeconds = 1.0f;
  static constexpr float MaxDurationSeconds = 30.0f;

  // loopNum < 0 loops, else plays once; liftTime < 0 lasts until the clip ends. A missing
  // template logs a warning and leaves it without a player: it hits nobody and leaves.
  QxFieldEffect(std::shared_ptr<QxChar> attacker, std::shared_ptr<QxChar> target, std::shared_ptr<QxSkillInfo> skill,
                Vector2 pos, const std::string& elementName, int loopNum, float liftTime, bool isFlipX);
  QxFieldEffect(std::shared_ptr<QxChar> attacker, std::shared_ptr<QxSkillInfo> skill, Vector2 pos,
                const std::string& elementName, int loopNum, float liftTime, bool isFlipX)
      : QxFieldEffect(std::move(attacker), nullptr, std::move(skill), pos, elementName, loopNum, liftTime, isFlipX) {}
  ~QxFieldEffect() override;

  std::shared_ptr<QxSkillInfo> skillInfo;
  std::shared_ptr<QxChar> attacker;
  std::shared_ptr<QxChar> target;  // none: it hits what stands in the skill's rectangle
  std::unique_ptr<QxActorFlashGo> flashGo;
  QxActorFlashGo* BattlePlayer() override { return flashGo.get(); }
  float liftTime = -1;  // seconds left; negative: until the clip ends
  bool hasRestoredTeleportAttacker = false;

  void DoLogic(GameData* gameData, float delta, QxWorld& world) override;
  bool IsNeedRemove() override;
  // Once, for a teleport strike: its attacker is shown again and, when alive, stands facing
  // away from the target. A dead attacker is only shown: it is on its way to lying dead.
  void RestoreTeleportAttackerAfterEffect();
  bool IsTeleportAttackEffect() const;
  bool IsLetWorldStop() override { return flashGo && flashGo->IsCurrentActionStopping(); }
  bool IsLetWorldShake() override { return flashGo && flashGo->IsCurrentActionShaking(); }
  void SyncRender() override;
  void SyncWorldSortingOrder(int sortingOrder) override;
  void OnRemovedFromWorld() override;
  void Dispose();
};

}  // namespace nv1::game
