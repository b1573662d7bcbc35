#pragma once
// What a character pursues over many ticks: walking to a point, walking after another
// character, healing a target, or standing for a while. A goal runs only in ticks in which its
// character is alive and free (running, standing or without action). Stand goals count wall
// clock seconds, so they run on whatever the battle speed.
#include <memory>

#include "engine/core/Math.h"
#include "src/battle/ATTACK_POS.h"

namespace nv1::game {

class QxChar;
class QxCharGoalAttack;

class QxCharGoal {
 public:
  virtual ~QxCharGoal() = default;
  virtual bool IsFinish(QxChar&) { return false; }
  virtual void DoLogic(QxChar&, float) {}
  virtual void Finish(QxChar&) {}
  // The goal as an attack, or none. The slot searches ask it of every character of a side for
  // every candidate target, each step.
  virtual const QxCharGoalAttack* AsAttack() const { return nullptr; }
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

// Strikes a target from a slot around it (a ranged attacker from anywhere). The slot is held
// while this goal names it: no slot is stored on the target, only a claim naming the goal, so a
// goal is made and turned on another target through QxChar::SetAttackGoal and TurnAttackGoal
// alone (the slot searches find the goals aimed at a target by those claims).
class QxCharGoalAttack final : public QxCharGoal {
 public:
  QxCharGoalAttack(std::weak_ptr<QxChar> targetActor_, ATTACK_POS attackPos_)
      : targetActor(std::move(targetActor_)), attackPos(attackPos_) {}
  std::weak_ptr<QxChar> targetActor;
  ATTACK_POS attackPos;  // ATTACK_POS_FAR for a ranged attacker
  // The target is gone or dead; for a summon also when its owner is dead or after another one.
  bool IsFinish(QxChar& actioner) override;
  // A skill first (AI), then a swing once the cooldown allows and the slot is reached.
  void DoLogic(QxChar& actioner, float delta) override;
  // The nearest free slot inside the field; a ranged attacker FAR; unchanged when none is free.
  void RefreshAttackPos(QxChar& attacker);
  const QxCharGoalAttack* AsAttack() const override { return this; }
};

class QxCharGoalHeal final : public QxCharGoal {
 public:
  // The target's hp fraction above which a hero healer may turn to someone more hurt.
  static constexpr float SmartHealingSwitchHpPercent = 0.8f;

  explicit QxCharGoalHeal(std::weak_ptr<QxChar> targetActor_) : targetActor(std::move(targetActor_)) {}
  std::weak_ptr<QxChar> targetActor;
  bool hasHealedTarget = false;  // this goal has healed its target at least once
  void MarkTargetHealed() { hasHealedTarget = true; }
  // No target, a dead one, or (for an enemy healer) one at full hit points.
  bool IsFinish(QxChar& actioner) override;
  void DoLogic(QxChar& actioner, float delta) override;
  // A hero healer that has healed its target once turns to the most hurt hero when the target
  // is above 0.8 and no melee enemy holds a slot on it (smart healing, not in the tutorial).
  bool TryChangeSmartHealingTarget(QxChar& actioner);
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
