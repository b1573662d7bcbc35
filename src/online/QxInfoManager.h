#pragma once
// The store catalogue: the store-product rows of the repository turned into the products the
// purchase flow registers with the store, prices and credits, keyed by iap id in table order.
// Built on first use and rebuilt explicitly at the end of start-up, once the tables are loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/data/OrderedDictionary.h"

namespace nv1::game {

// One catalogue product.
class QxIapInfo {
 public:
  int64_t iapId = 0;
  std::string productId;  // the store's product id
  int32_t costDollar = 0;  // the row's dollar price truncated toward zero
  int32_t gotMoney = 0;
  int32_t gotCp = 0;
  bool isOnceTimeBuy = false;  // always false for catalogue products
  bool isFirstPurchaseDouble = false;
  int32_t firstPurchaseBonusMoney = 0;
  int32_t firstPurchaseBonusCp = 0;

  // Registered with the store: it has a product id and grants something.
  bool IsNeedInitGooglePlayOrAppStore() const { return !productId.empty() && (gotMoney > 0 || gotCp > 0); }
};

// A promotion pack. None is ever created: every promotion lookup gives null.
class QxInfo_Promotion {
 public:
  int64_t id = 0;
  std::string productId;
  int32_t costRMB = 0;
  int32_t costVouchers = 0;
};

class QxInfoManager {
 public:
  // Clears the catalogue and marks it built, then adds every repository product row that has a
  // store product id and grants money or CP; a later row with the same id replaces the entry.
  // Without a repository product list the catalogue stays empty (and counts as built).
  static void RebuildFromDataTable();
  static void EnsureCatalog();
  static std::shared_ptr<QxIapInfo> GetIapInfoById(int64_t id);
  // Every product with that store id, in catalogue order.
  static std::vector<std::shared_ptr<QxIapInfo>> GetAllIapInfoByProductId(std::string_view productId);
  // The products registered with the store, in catalogue order.
  static std::vector<std::shared_ptr<QxIapInfo>> GetAllNeedInitGooglePlayOrAppStoreIapInfo();
  static std::shared_ptr<QxInfo_Promotion> GetPromotionById(int64_t /*id*/) { return nullptr; }
  // The interface text for a text key of the purchase flow: the pay-error keys give the load
  // failure text, the success keys the success text, any other key the generic tip title.
  static std::string GetTextWithKey(std::string_view key);

  static bool IsCatalogBuilt() { return isCatalogBuilt_; }
  static const OrderedDictionary<int64_t, std::shared_ptr<QxIapInfo>>& IapInfoById() { return iapInfoById_; }
  static void ResetForTests();

 private:
  static inline OrderedDictionary<int64_t, std::shared_ptr<QxIapInfo>> iapInfoById_;
  static inline bool isCatalogBuilt_ = false;
};

}  // namespace nv1::game
