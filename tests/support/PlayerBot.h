#pragma once
// A player's choices in the city between two stages, made straight on the player state (the
// screens' own rules, without their taps), for the headless play-through:
//   - the bought team place as soon as the team is full and the money is there, and a hero
//     who has joined is bribed when the money is there and the team has room for one more
//     (heroes on the bench would only eat the money their team needs for items); the shop
//     spends only what is left above the next of those prices (the player saves for it);
//   - the team: Rocco in front and Mabel healing, then the strongest others;
//   - unidentified items are identified when affordable; each team hero wears the best item
//     for each slot among the worn ones and the warehouse (stars first, then the stats), and
//     a shop item that beats what its slot holds is bought when the money is there;
//   - the warehouse keeps room for the next rewards: beyond kWarehouseKept items the weakest
//     are sold;
//   - combat points go to talents, the cheapest open point of the team first (a page opens once
//     the end point of the page before is learned; a point opens beside a learned one, as the
//     training screen links them).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1TalentViewController.h"
#include "src/data/EQUIP_POS.h"
#include "src/data/GameData.h"
#include "src/data/JOB.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemInfo.h"
#include "src/data/TalentPoint.h"
#include "src/startup/MainController.h"

namespace nv1::game::testing {

class PlayerBot {
 public:
  static constexpr int kWarehouseKept = 12;
  static constexpr int32_t kTankId = 1, kHealerId = 3;

  // What one visit to the city did.
  struct Visit {
    int bribes = 0, identified = 0, bought = 0, sold = 0, talents = 0, equipped = 0;
  };

  static int ItemScore(const QxItem& item) {
    return item.starLevel * 1000 + item.ap * 3 + item.dp * 2 + item.hp / 5 + item.atkSpeed * 2 + item.cri * 3;
  }

  // The hero's strength for the team choice, from its computed stats.
  static double HeroPower(const QxHero& hero) {
    const double interval = hero.atkInterval > 0 ? hero.atkInterval : 1.0;
    return hero.maxHp * (hero.atk * (1.0 + hero.cri / 100.0) / interval) * (1.0 + hero.def / 100.0);
  }

  Visit VisitCity(GameData& state) {
    Visit visit;
    PayBribes(state, visit);
    ChooseTeam(state);
    Identify(state, visit);
    BuyFromShop(state, visit);
    EquipBest(state, visit);
    SellSurplus(state, visit);
    LearnTalents(state, visit);
    state.RefreshAllHeroProperties();
    return visit;
  }

 private:
  static std::vector<std::shared_ptr<QxHero>> Team(const GameData& state) { return state.GetBattleHeroArray(); }

  static void PayBribes(GameData& state, Visit& visit) {
    if (WantsTeamPlace(state)) MainController::TryPurchaseExtraHeroSlot();
    for (const auto& hero : state.heroArray) {
      if (!hero->isJoin || hero->isPaid || WantsTeamPlace(state) || PaidHeroes(state) >= state.GetMaxBattleNum()) continue;
      if (!state.TrySpendMoney(hero->joinPrice)) continue;
      hero->isPaid = true;
      ++visit.bribes;
    }
  }

  // The bought team place comes first once the team is full: it fields one hero more.
  static bool WantsTeamPlace(const GameData& state) {
    return !state.isBuySlot && PaidHeroes(state) >= state.GetMaxBattleNum();
  }

  static int PaidHeroes(const GameData& state) {
    int paid = 0;
    for (const auto& hero : state.heroArray) paid += hero->isJoin && hero->isPaid ? 1 : 0;
    return paid;
  }

  static void ChooseTeam(GameData& state) {
    state.RefreshAllHeroProperties();
    std::vector<std::shared_ptr<QxHero>> ready;
    for (const auto& hero : state.heroArray)
      if (hero->isJoin && hero->isPaid) ready.push_back(hero);
    std::stable_sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) {
      auto rank = [](const QxHero& h) { return h.charId == kTankId ? 0 : h.charId == kHealerId ? 1 : 2; };
      if (rank(*a) != rank(*b)) return rank(*a) < rank(*b);
      return HeroPower(*a) > HeroPower(*b);
    });
    for (const auto& hero : state.heroArray) hero->isInBattle = false;
    for (size_t i = 0; i < ready.size() && static_cast<int>(i) < state.GetMaxBattleNum(); ++i) ready[i]->isInBattle = true;
  }

  static void Identify(GameData& state, Visit& visit) {
    for (const auto& info : state.GetItemList()) {
      if (!info || !info->item || info->isIdentify) continue;
      if (!state.TrySpendMoney(info->item->identifyPrice)) continue;
      info->isIdentify = true;
      state.identifyNum += 1;
      ++visit.identified;
    }
  }

  static int WornScore(const QxHero& hero, EQUIP_POS pos) {
    const auto worn = hero.GetItemByPos(pos);
    return worn && worn->item ? ItemScore(*worn->item) : -1;
  }

  // A bought item goes to the warehouse; EquipBest then puts it on.
  static void BuyFromShop(GameData& state, Visit& visit) {
    if (state.IsWarehouseFull()) return;
    const int32_t reserve = Savings(state);
    for (const auto& hero : Team(state)) {
      for (EQUIP_POS pos : kSlots) {
        auto shop = state.GetShopItemList();
        int best = -1;
        for (size_t i = 0; i < shop.size(); ++i) {
          const auto& info = shop[i];
          if (!Fits(info, *hero, pos) || !info->isIdentify) continue;
          if (state.money() - info->item->GetBuyPrice() < reserve) continue;
          if (ItemScore(*info->item) <= WornScore(*hero, pos)) continue;
          if (best < 0 || ItemScore(*info->item) > ItemScore(*shop[static_cast<size_t>(best)]->item)) best = static_cast<int>(i);
        }
        if (best < 0 || state.IsWarehouseFull()) continue;
        auto bought = shop[static_cast<size_t>(best)];
        if (!state.TrySpendMoney(bought->item->GetBuyPrice())) continue;
        state.totalBuyMoneyNum += bought->item->GetBuyPrice();
        state.SetShopItemList(nullptr, best);
        state.AutoInsertToItemList(bought);
        ++visit.bought;
      }
    }
  }

  static void EquipBest(GameData& state, Visit& visit) {
    for (const auto& hero : Team(state)) {
      for (EQUIP_POS pos : kSlots) {
        auto items = state.GetItemList();
        int best = -1;
        for (size_t i = 0; i < items.size(); ++i) {
          if (!Fits(items[i], *hero, pos) || !items[i]->isIdentify) continue;
          if (ItemScore(*items[i]->item) <= WornScore(*hero, pos)) continue;
          if (best < 0 || ItemScore(*items[i]->item) > ItemScore(*items[static_cast<size_t>(best)]->item)) best = static_cast<int>(i);
        }
        if (best < 0) continue;
        auto chosen = items[static_cast<size_t>(best)];
        GameData::SetItemToItemInfoList(items, hero->GetItemByPos(pos), best);
        hero->SetItemForPos(pos, chosen);
        ++visit.equipped;
      }
    }
  }

  static void SellSurplus(GameData& state, Visit& visit) {
    auto items = state.GetItemList();
    for (;;) {
      int held = 0, weakest = -1;
      for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i] || !items[i]->item) continue;
        ++held;
        if (weakest < 0 || ItemScore(*items[i]->item) < ItemScore(*items[static_cast<size_t>(weakest)]->item))
          weakest = static_cast<int>(i);
      }
      if (held <= kWarehouseKept || weakest < 0) return;
      const int32_t price = items[static_cast<size_t>(weakest)]->item->GetSellPrice();
      state.GrantMoney(price);
      state.totalSellMoneyNum += price;
      GameData::SetItemToItemInfoList(items, nullptr, weakest);
      ++visit.sold;
    }
  }

  static void LearnTalents(GameData& state, Visit& visit) {
    for (;;) {
      std::shared_ptr<TalentPoint> cheapest;
      for (const auto& hero : Team(state)) {
        const auto point = CheapestOpenPoint(*hero);
        if (point && (!cheapest || point->price < cheapest->price)) cheapest = point;
      }
      if (!cheapest || !state.TrySpendCP(cheapest->price)) return;
      cheapest->isLearn = true;
      ++visit.talents;
    }
  }

  static std::shared_ptr<TalentPoint> CheapestOpenPoint(const QxHero& hero) {
    std::shared_ptr<TalentPoint> cheapest;
    for (const auto& page : hero.talentPageArray) {
      for (const auto& point : page) {
        if (!point || point->isLearn || !IsOpen(page, point)) continue;
        if (!cheapest || point->price < cheapest->price) cheapest = point;
      }
      bool endLearned = false;
      for (const auto& point : page) endLearned = endLearned || (point && point->talentType == 2 && point->isLearn);
      if (!endLearned) break;  // the next page is closed
    }
    return cheapest;
  }

  // The start point, or a point linked to a learned one (links run right and down to the
  // nearest point, both ways).
  static bool IsOpen(const std::vector<std::shared_ptr<TalentPoint>>& page, const std::shared_ptr<TalentPoint>& point) {
    if (point->talentType == 1) return true;
    auto linked = [&](const std::shared_ptr<TalentPoint>& a, const std::shared_ptr<TalentPoint>& b) {
      return (a->isLinkRight && Nv1TalentViewController::FindNearestPoint(page, a, {1, 0}) == b) ||
             (a->isLinkDown && Nv1TalentViewController::FindNearestPoint(page, a, {0, -1}) == b);
    };
    for (const auto& other : page) {
      if (other && other->isLearn && (linked(other, point) || linked(point, other))) return true;
    }
    return false;
  }

  static bool Fits(const std::shared_ptr<QxItemInfo>& info, const QxHero& hero, EQUIP_POS pos) {
    return info && info->item && info->item->IsItemForPos(pos) && info->item->IsItemForHero(&hero);
  }

  // What the player keeps for the next thing to pay: the team place when it is due, else the
  // cheapest bribe still due.
  static int32_t Savings(const GameData& state) {
    if (WantsTeamPlace(state)) return Nv1GangViewController::ExtraHeroSlotPrice;
    if (PaidHeroes(state) >= state.GetMaxBattleNum()) return 0;
    int32_t price = 0;
    for (const auto& hero : state.heroArray)
      if (hero->isJoin && !hero->isPaid && (price == 0 || hero->joinPrice < price)) price = hero->joinPrice;
    return price;
  }

  static constexpr EQUIP_POS kSlots[] = {EQUIP_POS::EQUIP_POS_HAND, EQUIP_POS::EQUIP_POS_NECKLACE, EQUIP_POS::EQUIP_POS_RING};
};

}  // namespace nv1::game::testing
