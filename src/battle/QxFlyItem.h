#pragma once
// A projectile: launched by a ranged attack or a skill (QxChar::CastFlyItem), it flies along its
// path, acts once where it arrives and leaves the world at the next step.
//
// Paths (FLY_ITEM_MOVE_TYPE):
//   LINE            straight at speedX pixels per 1/30 s of battle time, homing on the target's
//                   body (a tamer's skill shot on its feet);
//   LINE_CENTER     straight to the field centre (568, 320), slower;
//   PARABOLA        an arc of exactly 0.5 s to the target's position at launch, its apex 100
//                   pixels above the higher end (PARABOLA_CENTER becomes one aimed at the centre);
//   PLAY_IN_CENTER  an animation played once at the centre that acts on its first collision
//                   frame, or at its end when it has none.
// LINE and PARABOLA read the target at launch: CastFlyItem refuses them without one.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/data/FLY_ITEM_MOVE_TYPE.h"
#include "src/battle/QxObject.h"

namespace nv1::game {

class QxChar;
class QxSkillInfo;

class QxFlyItem : public QxObject {
 public:
  // Straight projectiles move speedX pixels per 1/30 s of battle time.
  static constexpr float SourceLogicFrameRate = 30;
  static constexpr float LineSpeed = 50;        // LINE and PLAY_IN_CENTER
  static constexpr float LineCenterSpeed = 20;  // LINE_CENTER
  static constexpr float FlightSeconds = 0.5f;  // every arc
  static constexpr float ApexHeight = 100;      // above the higher end of an arc
  static constexpr int SortingOrderOffset = 6000;
  static constexpr float FallbackDurationSeconds = 1.0f;
  static constexpr float MaxDurationSeconds = 30.0f;
  static constexpr int CritHitEffectId = 28;

  // The template "mov_flyitem_{flyItemAniId}"; without it a warning, no player, and the
  // projectile acts at its first step.
  QxFlyItem(int flyItemAniId, Vector2 pos, std::shared_ptr<QxChar> attacker, std::shared_ptr<QxChar> target,
            std::shared_ptr<QxSkillInfo> skillInfo, int hitNum, bool isCri);
  ~QxFlyItem() override;

  bool isAlwaysLetWorldStop = false;  // stops the world while it flies
  std::shared_ptr<QxChar> target;     // none for a centre shot
  std::shared_ptr<QxChar> attacker;
  bool isAlreadyHitTarget = false;          // arrived and acted
  std::shared_ptr<QxSkillInfo> skillInfo;   // none for a normal ranged attack
  FLY_ITEM_MOVE_TYPE flyMoveType = FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE;
  int hitNum = 0;
  bool isCri = false;
  std::unique_ptr<QxActorFlashGo> flashGo;
  QxActorFlashGo* BattlePlayer() override { return flashGo.get(); }
  std::string flashName;  // "mov_flyitem_{id}": its player's template and pool key
  Vector2 targetPos;  // the point taken at launch; every hit effect plays there
  float speedX = 0, speedY = 0;  // straight: pixels per 1/30 s in speedX; arcs: pixels per second
  float ax = 0, ay = 0;          // arcs: pixels per second squared
  float liftTime = 0;            // arcs: seconds of flight left

  // Where it flies now: the centre, the launch point of an arc, or the (moving) target.
  Vector2 GetTargetPoint() const;
  // The arc's velocity and acceleration for a flight of exactly FlightSeconds.
  void CaculateSpeed();
  void DoLogic(GameData* gameData, float delta, QxWorld& world) override;
  bool IsHitTarget() const;
  bool IsLetWorldStop() override { return isAlwaysLetWorldStop && !isAlreadyHitTarget; }
  bool IsNeedRemove() override { return isAlreadyHitTarget; }
  // At the centre, or at its place turned toward where it flies (a tamer's skill shot is
  // mirrored instead of turned); hidden once arrived.
  void SyncRender() override;
  void SyncWorldSortingOrder(int sortingOrder) override;
  // Its player waits in the field's effect pool for the next shot of the same kind.
  void OnRemovedFromWorld() override;
  void Dispose();

  // The rotation in degrees SyncRender gives a shot flying along (dx, dy).
  static float RotationDegreesToward(float dx, float dy);

 private:
  bool IsTamerSkillShot() const;
  // What it does where it arrives, by what launched it.
  void ActOnArrival(QxWorld& world);
  void HitEffect(int effectId, bool isFlipX) const;

  bool consumedCollisionThisStep_ = false;
};

}  // namespace nv1::game
