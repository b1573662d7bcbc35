#pragma once
// The two actions that carry a started skill out (QxChar::SetAction_UseSkill and
// QxChar::SetAction_RushAndUseSkill start them):
// - the use-skill action plays the skill's clip and applies the skill by its kind on each
//   collision frame of that clip, every frame with the clip's frame count as its hit count, or
//   once after the first frame when the clip has none; a teleport strike lasts until the field
//   effect it spawned has ended;
// - the rush runs a player's melee skill user at three times its speed to touch its target, and
//   then the action machine starts the skill where the user stands.
#include <memory>

#include "engine/core/Math.h"
#include "src/data/DIR.h"
#include "src/battle/QxCharAction.h"

namespace nv1::game {

class QxChar;
class QxFieldEffect;
class QxSkillInfo;

class QxCharUseSkillAction final : public QxCharAction {
 public:
  QxCharUseSkillAction(std::shared_ptr<QxSkillInfo> skillInfo, std::weak_ptr<QxChar> target, const QxChar& user);

  std::shared_ptr<QxSkillInfo> skillInfo;
  // Weak, like every hold of an action on another character (an enemy's aggro holds its heroes).
  // Used without a second test of its life: the starts gave a living one.
  std::weak_ptr<QxChar> target;
  Vector2 skillTargetPos;               // where a rolling user (SKILL_TYPE_SCROLL_ATK) goes
  std::weak_ptr<QxFieldEffect> qxObj;   // the teleport strike's field effect, while the world holds it
  bool hasTriggeredNoCollisionFrame = false;
  // A halo clip may hit on several frames; the cast lays (and lends) one halo.
  bool hasLaidHalo = false;

  void DoAction(QxChar& actioner, float delta, QxWorld& world) override;
  const QxSkillInfo* GetUsingSkillInfo() const override { return skillInfo.get(); }
  // The clip has ended (or there is none) and the teleport strike's field effect is done.
  bool IsFinish(QxChar& actioner) override;

 private:
  // The skill's effect by its kind, once.
  void ApplySkill(QxChar& actioner, QxWorld& world, int hitNum);
  // Every living, attackable opponent in the skill's rectangle takes a hit.
  void AreaHit(QxChar& actioner, int hitNum, DIR facing);
  // Hides the user, moves it beside the target and lays the strike's field effect.
  void SpawnFieldEffectAtTarget(QxChar& actioner, QxWorld& world, bool isBehind, bool useTargetPosAsEffectPos);
  void LayHalo(QxChar& actioner);
};

class QxCharRushToFrontWithSkillAction final : public QxCharAction {
 public:
  static constexpr float SpeedFactor = 3;  // times the user's moveSpeed

  QxCharRushToFrontWithSkillAction(std::weak_ptr<QxChar> target_, std::shared_ptr<QxSkillInfo> skillInfo_)
      : QxCharAction(STANDARD_ACTION::ACTION_RUSH_WITH_SKILL), target(std::move(target_)), skillInfo(std::move(skillInfo_)) {}

  std::weak_ptr<QxChar> target;
  std::shared_ptr<QxSkillInfo> skillInfo;

  // Beside the target on the user's side, touching it.
  Vector2 GetTargetPos(const QxChar& actioner) const;
  void DoAction(QxChar& actioner, float delta, QxWorld& world) override;
  // Either side dead or gone, or the user on the spot (whole pixels).
  bool IsFinish(QxChar& actioner) override;
};

}  // namespace nv1::game
