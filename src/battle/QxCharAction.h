#pragma once
// A character's current step, driven by its clip: standing, running, a swing, a heal, the hit
// reactions, the knock-down with its slide, getting up, the fall-back slide, the falls and
// deaths, and the victory pose. The character's action machine (QxChar::DoAction) runs the
// action every tick and, once IsFinish holds, moves on by the action's type. The skill and rush
// actions are in QxCharAction_Skill.h.
#include <memory>

#include "engine/core/Math.h"
#include "src/battle/STANDARD_ACTION.h"

namespace nv1::game {

class QxChar;
class QxSkillInfo;
class QxWorld;

// Two battle points are the same when their squared distance is below 1e-10.
bool QxIsSamePosition(Vector2 a, Vector2 b);
// Left and right x between which knocked characters stay: the battle screen's, 30 pixels inside
// the field, or 30 and 1106 without one.
Vector2 QxBattleSafeHorizontalBounds();

class QxCharAction {
 public:
  explicit QxCharAction(STANDARD_ACTION actionType_) : actionType(actionType_) {}
  virtual ~QxCharAction() = default;

  STANDARD_ACTION actionType;

  virtual void DoAction(QxChar& actioner, float delta, QxWorld& world);
  // The skill a use-skill action carries out; none for every other action.
  virtual const QxSkillInfo* GetUsingSkillInfo() const { return nullptr; }
  // True once the character's clip has ended, and at once without a clip or player.
  virtual bool IsFinish(QxChar& actioner);
};

class QxCharMoveAction final : public QxCharAction {
 public:
  QxCharMoveAction() : QxCharAction(STANDARD_ACTION::ACTION_MOVE) {}
};

class QxCharStandAction final : public QxCharAction {
 public:
  QxCharStandAction() : QxCharAction(STANDARD_ACTION::ACTION_STAND) {}
};

// A swing at a target; each collision frame of its clip lands one part of the blow.
class QxCharAttackAction final : public QxCharAction {
 public:
  QxCharAttackAction(std::weak_ptr<QxChar> target_, bool isCri_)
      : QxCharAction(STANDARD_ACTION::ACTION_ATTACK1), target(std::move(target_)), isCri(isCri_) {}
  std::weak_ptr<QxChar> target;
  bool isCri = false;
  void DoAction(QxChar& actioner, float delta, QxWorld& world) override;
  bool IsFinish(QxChar& actioner) override;
};

class QxCharBeHittedAction final : public QxCharAction {
 public:
  QxCharBeHittedAction() : QxCharAction(STANDARD_ACTION::ACTION_BE_HITED) {}
};

// Knocked down: slides away from the side it faces while the fall clip plays, then lies for
// downTime seconds of wall clock (1 for a dead character, so it is seen to lie).
class QxCharDownAction final : public QxCharAction {
 public:
  static constexpr float InitialSpeed = 300;    // pixels per second
  static constexpr float Deceleration = 450;    // pixels per second, each second
  QxCharDownAction(int downTime_) : QxCharAction(STANDARD_ACTION::ACTION_DOWN), downTime(downTime_) {}
  double downBeginTime = 0;  // wall-clock seconds; 0 until the clip has ended
  int downTime = 0;          // seconds
  float speed = InitialSpeed;
  void DoAction(QxChar& actioner, float delta, QxWorld& world) override;
  bool IsFinish(QxChar& actioner) override;
};

class QxCharGetUpAction final : public QxCharAction {
 public:
  QxCharGetUpAction() : QxCharAction(STANDARD_ACTION::ACTION_GET_UP) {}
};

// Lying dead; the clip last shown stays.
class QxCharDeadAction final : public QxCharAction {
 public:
  QxCharDeadAction() : QxCharAction(STANDARD_ACTION::ACTION_DEAD) {}
};

class QxCharHealAction final : public QxCharAction {
 public:
  explicit QxCharHealAction(std::weak_ptr<QxChar> targetActor_)
      : QxCharAction(STANDARD_ACTION::ACTION_HEAL), targetActor(std::move(targetActor_)) {}
  std::weak_ptr<QxChar> targetActor;
  void DoAction(QxChar& actioner, float delta, QxWorld& world) override;
  bool IsFinish(QxChar& actioner) override;
};

// Thrown back to a point at the edge of the field.
class QxCharFallBackAction final : public QxCharAction {
 public:
  static constexpr float Speed = 1000;  // pixels per second
  explicit QxCharFallBackAction(Vector2 targetPos_)
      : QxCharAction(STANDARD_ACTION::ACTION_FALL_BACK), targetPos(targetPos_) {}
  Vector2 targetPos;
  float speed = Speed;
  void DoAction(QxChar& actioner, float delta, QxWorld& world) override;
  bool IsFinish(QxChar& actioner) override;
};

class QxCharFallDownAction final : public QxCharAction {
 public:
  QxCharFallDownAction() : QxCharAction(STANDARD_ACTION::ACTION_FALL_DOWN) {}
};

class QxCharHeadShotAction final : public QxCharAction {
 public:
  QxCharHeadShotAction() : QxCharAction(STANDARD_ACTION::ACTION_DEAD_HEAD_SHOT) {}
};

class QxCharSwordCutAction final : public QxCharAction {
 public:
  QxCharSwordCutAction() : QxCharAction(STANDARD_ACTION::ACTION_DEAD_SWORD) {}
};

// The victory pose never ends.
class QxCharWinAction final : public QxCharAction {
 public:
  QxCharWinAction() : QxCharAction(STANDARD_ACTION::ACTION_WIN) {}
  bool IsFinish(QxChar&) override { return false; }
};

}  // namespace nv1::game
