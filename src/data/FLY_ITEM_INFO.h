#pragma once
// The look of what a skill or a ranged attack launches. Copied by value.
//   flyItemAniId     projectile "mov_flyitem_{0}" (for strikes the field effect, for halos the halo)
//   flyItemHitAniId  effect "mov_eff_{0}" on each target hit
//   flyItemGenAniId  -1: the projectile hits directly; else the field effect "mov_eff_{0}" it leaves
//   isGenAniInTop    that field effect is drawn above the characters
#include <cstdint>

#include "src/data/FLY_ITEM_MOVE_TYPE.h"

namespace nv1::game {

struct FLY_ITEM_INFO {
  int32_t flyItemAniId = 0;
  FLY_ITEM_MOVE_TYPE flyItemMoveType = FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE;
  int32_t flyItemHitAniId = 0;
  int32_t flyItemGenAniId = 0;
  bool isGenAniInTop = false;

  constexpr FLY_ITEM_INFO() = default;
  constexpr FLY_ITEM_INFO(int32_t flyItemAniId_, FLY_ITEM_MOVE_TYPE flyItemMoveType_, int32_t flyItemHitAniId_,
                          int32_t flyItemGenAniId_, bool isGenAniInTop_)
      : flyItemAniId(flyItemAniId_),
        flyItemMoveType(flyItemMoveType_),
        flyItemHitAniId(flyItemHitAniId_),
        flyItemGenAniId(flyItemGenAniId_),
        isGenAniInTop(isGenAniInTop_) {}
  constexpr bool operator==(const FLY_ITEM_INFO&) const = default;
};

}  // namespace nv1::game
