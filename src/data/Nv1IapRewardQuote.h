#pragma once
// What a store product grants now, why a purchase may not start, and the catalogue product as the
// player state sees it (the catalogue itself belongs to the online services).
#include <cstdint>
#include <string>

namespace nv1::game {

enum class BUY_IAP_ERR_CODE : int32_t {
  NONE = 0,
  ONLY_BUY_ONCE_TIME = 1,
  MONEY_REACH_TOP = 2,
  CP_REACH_TOP = 3,
};

class Nv1IapRewardQuote {
 public:
  Nv1IapRewardQuote() = default;
  Nv1IapRewardQuote(int32_t baseMoney, int32_t baseCp, int32_t bonusMoney, int32_t bonusCp, bool isBonus)
      : BaseMoney(baseMoney),
        BaseCp(baseCp),
        BonusMoney(bonusMoney),
        BonusCp(bonusCp),
        TotalMoney(Sum(baseMoney, bonusMoney)),
        TotalCp(Sum(baseCp, bonusCp)),
        IsFirstPurchaseDoubleAvailable(isBonus) {}

  // Saturated, so two table extremes cannot overflow.
  static int32_t Sum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
  }

  int32_t BaseMoney = 0, BaseCp = 0, BonusMoney = 0, BonusCp = 0, TotalMoney = 0, TotalCp = 0;
  bool IsFirstPurchaseDoubleAvailable = false;
};

// One catalogue product: its id, store product id, price in whole dollars and what it grants.
struct Nv1IapProduct {
  int64_t iapId = 0;
  std::string productId;
  int32_t costDollar = 0;
  int32_t gotMoney = 0;
  int32_t gotCp = 0;
  bool isOnceTimeBuy = false;
  bool isFirstPurchaseDouble = false;
  int32_t firstPurchaseBonusMoney = 0;
  int32_t firstPurchaseBonusCp = 0;
};

}  // namespace nv1::game
