#pragma once
// What a character pursues over many ticks: walking to a point, walking after another
// character, healing a target, or standing for a while. A goal runs only in ticks in which its
// character is alive and free (running, standing or without action). Stand goals count wall
// clock seconds, so they run on whatever the battle speed.
#include <memory>

#include "engine/core/Math.h"

namespace nv1::game {

class QxChar;

class QxCharGoal {
 public:
  virtual ~QxCharGoal() = default;
  virtual bool IsFinish(QxChar&) { return false; }
  virtual void DoLogic(QxChar&, float) {}
  virtual void Finish(QxChar&) {}
};

class QxCharGoalMoveTo final : public QxCharGoal {
 public:
  explicit QxCharGoalMoveTo(Vector2 targetPos_) : targetPos(targetPos_) {}
  Vector2 targetPos;
  bool IsFinish(QxChar& actioner) override;
  void DoLogic(QxChar& actioner, float delta) override;
};

// Walks to the target's feet, 2 pixels below them, recomputed every tick.
class QxCharGoalMoveToTarget final : public QxCharGoal {
 public:
  explicit QxCharGoalMoveToTarget(std::weak_ptr<QxChar> target_) : target(std::move(target_)) {}
  std::weak_ptr<QxChar> target;
  bool IsFinish(QxChar& actioner) override;
  void DoLogic(QxChar& actioner, float delta) override;
};

class QxCharGoalHeal final : public QxCharGoal {
 public:
  explicit QxCharGoalHeal(std::weak_ptr<QxChar> targetActor_) : targetActor(std::move(targetActor_)) {}
  std::weak_ptr<QxChar> targetActor;
  bool hasHealedTarget = false;  // this goal has healed its target at least once
  void MarkTargetHealed() { hasHealedTarget = true; }
  // No target, a dead one, or (for an enemy healer) one at full hit points.
  bool IsFinish(QxChar& actioner) override;
  void DoLogic(QxChar& actioner, float delta) override;
};

class QxCharGoalStand final : public QxCharGoal {
 public:
  // Finishes time seconds of wall clock from now.
  explicit QxCharGoalStand(float time);
  double finishTime = 0;  // wall-clock seconds
  bool IsFinish(QxChar& actioner) override;
};

// Wall-clock seconds: the clock behaviour waits run on.
double QxBattleClockSeconds();

}  // namespace nv1::game
