// Derived values of the player state: the farthest progress, the gang score and the refund
// compensation. All read-only.
#include <algorithm>
#include <array>
#include <limits>

#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {
namespace {

// Stage results come from the shared repository, while talents, equipment and purchases come from
// this state, and each value is recomputed on every call. WalkLearnedPages serves both the gang
// score and the CP compensation, with a different filter for each. IapRefund turns the purchase
// total into money and CP, to which the two refund getters add their own extras. Sums run in 64
// bits and are narrowed to the result type only at the end.
bool IsPassedOrdinary(const QxStage& stage) { return stage.IsStagePass() && !stage.IsArena(); }

// Learned points page by page, up to the first page where `counts` finds none.
template <typename Counts, typename Add>
void WalkLearnedPages(const QxHero& hero, Counts counts, Add add) {
  // The filter decides both what is added and whether to go on: if three pages hold 2, 0 and 1
  // matching points, only the first page's two are added.
  for (const auto& page : hero.talentPageArray) {
    bool any = false;
    for (const auto& tp : page) {
      if (!tp || !tp->isLearn || !counts(*tp)) continue;
      any = true;
      add(*tp);
    }
    if (!any) break;
  }
}

struct RefundStep {
  int32_t dollars;
  int64_t money;  // granted per step: 70 % of the listed amounts
  int64_t cp;
};
// Must stay sorted from largest to smallest and end with 1, so that the division takes the biggest
// steps first and leaves no remainder.
constexpr std::array<RefundStep, 5> kRefundSteps = {{{50, 70000, 19250},
                                                     {20, 18900, 5600},
                                                     {10, 8750, 2590},
                                                     {2, 1085, 378},
                                                     {1, 350, 140}}};

// Negative values become 0, not just large ones capped.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

// The compensation in whole units, computed by division instead of a loop over the steps, in
// 64 bits: the same results as step-by-step subtraction for every amount.
std::pair<int64_t, int64_t> IapRefund(int32_t cash) {
  // For 85 the steps taken are 50, 20, 10, twice 2 and 1, giving 100170 money and 28336 CP. A
  // negative amount counts as 0.
  int64_t remaining = std::max(cash, 0);
  int64_t money = 0, cp = 0;
  for (const RefundStep& step : kRefundSteps) {
    const int64_t times = remaining / step.dollars;
    remaining -= times * step.dollars;
    money += times * step.money;
    cp += times * step.cp;
  }
  return {money, cp};
}

}  // namespace

// Picks the highest stage id, whatever the order of the dictionaries; null when no ordinary stage
// is passed.
std::shared_ptr<QxStage> GameData::GetFarestStage() const {
  std::shared_ptr<QxStage> farthest;
  for (const auto& [streetId, street] : QxDataManager::ShareDataManager()->streetDic) {
    for (const auto& [stageId, stage] : street->stageDic) {
      if (IsPassedOrdinary(*stage) && (!farthest || stage->stageId > farthest->stageId)) farthest = stage;
    }
  }
  return farthest;
}

// Takes the street with the highest id that has an ordinary pass, then the lowest passed stage id
// in it, which need not be the street's first stage. Null when nothing is passed.
std::shared_ptr<QxStage> GameData::GetFarestStreetFirstStage() const {
  std::shared_ptr<QxStreet> best;
  for (const auto& [streetId, street] : QxDataManager::ShareDataManager()->streetDic) {
    const bool passed = std::any_of(street->stageDic.begin(), street->stageDic.end(),
                                    [](const auto& entry) { return IsPassedOrdinary(*entry.second); });
    if (passed && (!best || street->streetId > best->streetId)) best = street;
  }
  if (!best) return nullptr;
  std::shared_ptr<QxStage> first;
  for (const auto& [stageId, stage] : best->stageDic) {
    if (IsPassedOrdinary(*stage) && (!first || stage->stageId < first->stageId)) first = stage;
  }
  return first;
}

int32_t GameData::GetGangScore() const {
  int64_t score = 0;
  for (const auto& [streetId, street] : QxDataManager::ShareDataManager()->streetDic) {
    for (const auto& [stageId, stage] : street->stageDic) {
      const int32_t result = static_cast<int32_t>(stage->bestResult);
      if (stage->IsArena()) {
        // Arena results count as a number rather than a rank: 40 adds 80, and a negative result
        // adds nothing.
        if (result >= 0) score += 2 * static_cast<int64_t>(result);
        continue;
      }
      // Indexed by the result, so 0 earns 100 and 3 earns 30; values outside 0 to 3 add nothing.
      static constexpr int32_t kRankScore[] = {100, 70, 50, 30};
      if (result >= 0 && result < 4) score += kRankScore[result];
    }
  }
  for (const auto& hero : heroArray) {
    if (!hero->isJoin) continue;
    WalkLearnedPages(*hero, [](const TalentPoint&) { return true; }, [&](const TalentPoint& tp) {
      // A skill point is worth a flat 150 whatever its value; 20 HP and 3 CRI together give 20 +
      // 15 = 35.
      switch (tp.bufferType) {
        case TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_HP:
        case TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_AP:
        case TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_DP: score += tp.bufferValue; break;
        case TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_CRI: score += 5 * static_cast<int64_t>(tp.bufferValue); break;
        case TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL: score += 150; break;
        default: break;
      }
    });
    for (const auto* slot : {&hero->necklaceItem, &hero->handItem, &hero->ringItem}) {
      // The fraction is dropped, so a price of 1230 adds 24.
      if (*slot && (*slot)->item) score += (*slot)->item->price / 50;
    }
  }
  if (isBuySlot) score += 250;
  if (auto hero6 = GetHeroById(6); hero6 && hero6->isPaid) score += 250;
  return static_cast<int32_t>(std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

Vector2 GameData::GetIapRefund() const {
  const auto [money, cp] = IapRefund(iapCostCashNum);
  return Vector2{static_cast<float>(money), static_cast<float>(cp)};
}

// A purchase total of 3 gives 1085 + 350 = 1435, or 4935 with the slot bought; the cap applies
// after the extras.
int32_t GameData::GetRefoundMoney() const {
  int64_t money = IapRefund(iapCostCashNum).first;
  if (isBuySlot) money += 3500;
  if (auto hero6 = GetHeroById(6); hero6 && hero6->isPaid) money += 3000;
  return std::min(Saturate(money), MAX_MONEY);
}

// Heroes who have not joined count here, unlike in GetGangScore. Only skill points pass the
// filter, so a page with other learned points but no skill ends that hero's walk.
int32_t GameData::GetRefoundCP() const {
  int64_t cp = 0;
  for (const auto& hero : heroArray) {
    WalkLearnedPages(
        *hero, [](const TalentPoint& tp) { return tp.bufferType == TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL; },
        [&](const TalentPoint& tp) {
          // Matches exact prices. An unlisted price adds nothing, yet its point still counts as
          // found and keeps the walk going.
          switch (tp.price) {
            case 200: cp += 100; break;
            case 450:
            case 800: cp += 450; break;
            case 1000: cp += 500; break;
            case 1200: cp += 800; break;
            case 1500: cp += 1500; break;
            default: break;
          }
        });
  }
  cp += IapRefund(iapCostCashNum).second;
  return std::min(Saturate(cp), MAX_CP);
}

}  // namespace nv1::game
