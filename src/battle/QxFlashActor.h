#pragma once
// An animated battle object bound to one animation player: the clips it can play, registered
// under "ani_{action}" (facing left) and "ani_r_{action}" (facing right) keys, the clip of each
// action it enters, the timeline questions its actions ask, its touch and body rectangles, and
// its movement. Without a player every question answers as if no clip were playing.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/data/DIR.h"
#include "src/battle/QxObject.h"
#include "src/battle/STANDARD_ACTION.h"

namespace nv1::game {

class QxCharAction;

class QxFlashActor : public QxObject {
 public:
  static constexpr float DEFAULT_MOVE_SPEED = 8;  // pixels per second
  static constexpr int MAX_SKILL_NUM = 5;
  static constexpr float FallbackActionDurationSeconds = 1.0f;
  static constexpr float MaxActionDurationSeconds = 10.0f;
  // The touch rectangle reaches this far below the feet and this much wider than the body.
  static constexpr float HIT_POINT_OFFSET_Y = 50;
  static constexpr float HIT_POINT_OFFSET_WIDTH = 30;

  float moveSpeed = DEFAULT_MOVE_SPEED;
  DIR dir = DIR::DIR_LEFT;  // only DIR_LEFT and DIR_RIGHT are used
  bool isHaveAttack2 = false, isHaveAttack3 = false;
  float width = 0, height = 0;  // body size in field pixels
  std::map<std::string, QxActorFlashGoActionPtr> elementList;  // the clip registry, by key
  std::string currentAniKey;                                 // empty without a current clip
  std::unique_ptr<QxActorFlashGo> flashGo;
  QxActorFlashGo* BattlePlayer() override { return flashGo.get(); }
  std::shared_ptr<QxCharAction> action;
  bool hasCurrentElement = false;

  QxFlashActor() = default;
  ~QxFlashActor() override;

  // Creates the animation player once (nothing when one exists), with one sorting group for
  // the whole actor.
  void CreateFlashGo(Transform* parentTransform, const std::string& actorName, Vector3 worldPosition,
                     Vector3 localScale, int sortingOrderOffset);
  // Releases the player and empties the registry.
  void DisposeFlashGo();
  // Empties the registry, forgets the current clip and clears the player's cached instances.
  virtual void CleanAnimation();
  // As CleanAnimation, but the player is only parked (stopped, its top object hidden): the
  // instances stay until the player is disposed, so a character leaving the field destroys
  // nothing then.
  virtual void RetireAnimation();
  // The player instantiates every registered clip now, hidden, so that no first play copies a
  // template. Nothing without a player.
  void PrepareAllAnimations();
  // Registers both facings of one action from the template elementName: the right-facing clip
  // as it is, the left-facing one mirrored, from elementName + "_r" when that template exists.
  // Nothing for an empty name or a missing template.
  void SetLeftRightStandardAni(const std::string& elementName, STANDARD_ACTION action, int skinIndex);
  // The template of a clip, or null: silently when the package does not list it (most
  // characters have only some clips), else (damage) with a warning naming the path and why, or,
  // when `failure` is given, with that said there instead.
  static std::shared_ptr<Template> LoadClipTemplate(const std::string& elementName, std::string* failure = nullptr);
  // A looping action of the player whose first show mirrors the instance when isFlip and puts on
  // the avatar skin when skinIndex > 0.
  static QxActorFlashGoActionPtr CreateAction(const std::string& actionKey, std::shared_ptr<const Template> flashTemplate,
                                              int skinIndex, bool isFlip);
  // Plays a registered clip: loopNum < 0 endlessly, else loopNum + 1 times, replacing what
  // played. An unregistered key logs a warning and leaves no current clip.
  void SetCurrentAni(const std::string& aniName, int loopNum);
  void SetCurrentAni(const std::string& aniName) { SetCurrentAni(aniName, -1); }
  // Stores the action and plays its clip, chosen by the action and the facing at this moment.
  virtual void SetActionAndAnimation(std::shared_ptr<QxCharAction> newAction, int loopNum);
  void ClearCurrentElement();
  bool HasCurrentElement() const { return hasCurrentElement; }
  // True without a current clip or player, or once the clip has ended.
  bool IsCurrentElementPlayEnds() const;
  // Takes one pending collision frame of the current clip: each call consumes, so a caller asks
  // once per tick.
  bool IsCurrentElementCollision();
  int GetCurrentCollisionFrameNum() const;
  bool IsCurrentElementPassFrameIndex(int frameIndex) const;
  // The clip then plays at 1 / scale.
  void SetCurrentElementSpeedScale(float sourceSpeedScale);

  // "ani_{action}" facing left, "ani_r_{action}" for any other facing.
  static std::string GetAniNameByAction(STANDARD_ACTION action, DIR dir);
  // ACTION_USE_SKILL + skillIndex for indexes 0 to 4, else -1.
  static int GetSkillAction(int skillIndex);

  // The area a touch picks the object by: (width + 30) wide around x, from 50 below the feet to
  // the top of the body.
  Rect GetTouchRect() const;
  // Left and bottom edges inside, right and top edges outside.
  bool IsHit(Vector2 point) const;
  // The body band hits are tested against: the body's width, 25 pixels either side of the feet.
  Rect GetCollisonRect() const;
  void MoveTo(Vector2 point) { currentPos = point; }
  void MoveBy(float dx, float dy) { currentPos = Vector2(currentPos.x + dx, currentPos.y + dy); }
  // A straight step of speed x delta toward the point, never past it.
  void MoveToBySpeed(Vector2 point, float speed, float delta);
  void MoveToBySpeed(Vector2 point, float delta) { MoveToBySpeed(point, moveSpeed, delta); }

  void OnRemovedFromWorld() override { DisposeFlashGo(); }
  // Puts the player's top object at the object's place, shown unless hidden.
  void SyncRender() override;
  void SyncWorldSortingOrder(int sortingOrder) override;

 protected:
  // Plays the clip of that action in the current facing.
  void PlayActionClip(STANDARD_ACTION clipAction, int loopNum) { SetCurrentAni(GetAniNameByAction(clipAction, dir), loopNum); }
};

}  // namespace nv1::game
