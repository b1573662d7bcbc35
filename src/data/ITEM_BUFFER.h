#pragma once
// An item's special effect. The tables use other values (such as -1) for none.
#include <cstdint>

namespace nv1::game {

enum class ITEM_BUFFER : int32_t {
  ITEM_BUFFER_RECOVER = 0,
  ITEM_BUFFER_ATK_FAR_DEF = 1,
  ITEM_BUFFER_COOLDOWN = 2,
  ITEM_BUFFER_REBORN = 3,
  ITEM_BUFFER_ADD_AP = 4,
};

}  // namespace nv1::game
