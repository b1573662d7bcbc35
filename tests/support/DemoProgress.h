#pragma once
// Player states over the demo's repository for headless battles (the repository must be filled,
// as start-up fills it):
//   Strong  every hero joined and paid, the bought fourth slot, the team Rocco, Dex, Mabel and
//           Bram (with his dog), every talent learned, each slot holding the best item that
//           hero may wear, no title worn (a title's bonus makes the enemies stronger too).
//   Weak    a new player's state: the starting heroes alone, nothing learned or worn.
#include <array>
#include <memory>

#include "src/data/EQUIP_POS.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemInfo.h"

namespace nv1::game::testing {

enum class DemoTeam { Strong, Weak };

inline const char* DemoTeamName(DemoTeam team) { return team == DemoTeam::Strong ? "strong" : "weak"; }

// The charIds of the strong team, in roster order.
inline constexpr std::array<int32_t, 4> kStrongTeam = {1, 2, 3, 6};

inline std::shared_ptr<GameData> MakeDemoProgress(DemoTeam team) {
  auto state = std::make_shared<GameData>();
  if (team == DemoTeam::Weak) {
    state->RefreshAllHeroProperties();
    return state;
  }
  const auto repository = QxDataManager::ShareDataManager();
  state->isBuySlot = true;
  for (const auto& hero : state->heroArray) {
    hero->isJoin = hero->isPaid = true;
    hero->isInBattle = false;
    for (int32_t id : kStrongTeam) hero->isInBattle = hero->isInBattle || hero->charId == id;
    for (const auto& page : hero->talentPageArray) {
      for (const auto& point : page) point->isLearn = true;
    }
    for (EQUIP_POS pos : {EQUIP_POS::EQUIP_POS_HAND, EQUIP_POS::EQUIP_POS_NECKLACE, EQUIP_POS::EQUIP_POS_RING}) {
      std::shared_ptr<QxItem> best;
      for (const auto& [id, item] : repository->itemDic) {
        if (!item || item->equipPos != pos || (item->heroId != 0 && item->heroId != hero->charId)) continue;
        if (!best || item->starLevel > best->starLevel) best = item;
      }
      if (best) hero->SetItemForPos(pos, std::make_shared<QxItemInfo>(best, true));
    }
  }
  state->RefreshAllHeroProperties();
  return state;
}

}  // namespace nv1::game::testing
