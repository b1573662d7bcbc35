#pragma once
// An animated battle object: its facing, walking speed and body size, the touch and body
// rectangles that hits and picking use, and its movement. The binding to its animation player
// (the clip registry, the clip of each action and the timeline questions) is not built yet.
#include <string>

#include "engine/core/Math.h"
#include "src/battle/DIR.h"
#include "src/battle/QxObject.h"
#include "src/battle/STANDARD_ACTION.h"

namespace nv1::game {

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
};

}  // namespace nv1::game
