#pragma once
// What the target-selection marker shows (QxSelectPoint).
#include <cstdint>

namespace nv1::game {

enum class SELECT_POINT_STATE : int32_t {
  SELECT_POINT_STATE_NORMAL = 0,                 // ring at a ground point while the finger is down
  SELECT_POINT_STATE_CONFIRMING_TARGET = 1,      // ring on the character the finger is on
  SELECT_POINT_STATE_SELECT_FIELD = 2,           // a move order was given: pulse at the point
  SELECT_POINT_STATE_DISAPPEAR = 3,              // no target ring
  SELECT_POINT_STATE_CONFIRM_TARGET_FINISH = 4,  // an attack or heal order was given: pulse on the target
};

}  // namespace nv1::game
