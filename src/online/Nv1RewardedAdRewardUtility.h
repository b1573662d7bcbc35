#pragma once
// What a watched rewarded advert pays: 10 combat points for an energy advert, and for an item
// advert a random item of the farthest street's first stage.
#include <memory>

namespace nv1::game {

class GameData;
class QxItem;

class Nv1RewardedAdRewardUtility {
 public:
  static constexpr int RewardCpAmount = 10;

  // None without a player state or with a full warehouse (no draw then); otherwise a level 0..3
  // is drawn and the stage's item group of that level gives a random item (none, with a warning,
  // when the stage has no group at that level).
  static std::shared_ptr<QxItem> GetRewardItemForAd(const GameData* gameData);
};

}  // namespace nv1::game
