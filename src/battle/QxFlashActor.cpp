#include "src/battle/QxFlashActor.h"

#include "src/app/QxCommon.h"

namespace nv1::game {

std::string QxFlashActor::GetAniNameByAction(STANDARD_ACTION action, DIR dir) {
  const std::string value = std::to_string(static_cast<int>(action));
  return dir == DIR::DIR_LEFT ? "ani_" + value : "ani_r_" + value;
}

int QxFlashActor::GetSkillAction(int skillIndex) {
  if (skillIndex < 0 || skillIndex >= MAX_SKILL_NUM) return -1;
  return static_cast<int>(STANDARD_ACTION::ACTION_USE_SKILL) + skillIndex;
}

Rect QxFlashActor::GetTouchRect() const {
  const float touchWidth = width + HIT_POINT_OFFSET_WIDTH;
  return Rect(currentPos.x - touchWidth / 2, currentPos.y - HIT_POINT_OFFSET_Y, touchWidth, height + HIT_POINT_OFFSET_Y);
}

bool QxFlashActor::IsHit(Vector2 point) const { return GetTouchRect().Contains(point); }

Rect QxFlashActor::GetCollisonRect() const { return Rect(currentPos.x - width / 2, currentPos.y - 25, width, 50); }

void QxFlashActor::MoveToBySpeed(Vector2 point, float speed, float delta) {
  currentPos = QxCommon::CloseToByDegree(currentPos, point, speed * delta);
}

}  // namespace nv1::game
