#include "src/battle/QxHalo.h"

namespace nv1::game {

int32_t QxHalo::GetBufferAniId(BUFFER_TYPE bufferType, int32_t value) {
  switch (bufferType) {
    case BUFFER_TYPE::BUFFER_TYPE_ADD_HP:
    case BUFFER_TYPE::BUFFER_HALO_HEAL:
      return 5;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK:
      return value <= 0 ? 59 : 0;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF:
      return value <= 0 ? 60 : 57;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD:
      return value > 0 ? 58 : 0;
    case BUFFER_TYPE::BUFFER_HALO_INVINCIBLE:
      return 61;
    default:
      return 0;
  }
}

}  // namespace nv1::game
