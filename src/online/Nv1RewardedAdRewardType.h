#pragma once
// What a watched rewarded advert pays: combat points or an item. The city draws the kind it
// offers at random (0 or 1).
#include <cstdint>
#include <string>

namespace nv1::game {

enum class Nv1RewardedAdRewardType : int32_t { Energy = 0, Equipment = 1 };

inline std::string ToString(Nv1RewardedAdRewardType type) {
  return type == Nv1RewardedAdRewardType::Equipment ? "Equipment" : "Energy";
}

}  // namespace nv1::game
