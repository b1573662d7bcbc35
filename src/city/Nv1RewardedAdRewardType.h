#pragma once
// What a watched rewarded advert pays. The values are drawn at random (0 or 1) and stored.
#include <cstdint>

namespace nv1::game {

enum class Nv1RewardedAdRewardType : int32_t { Energy = 0, Equipment = 1 };

}  // namespace nv1::game
