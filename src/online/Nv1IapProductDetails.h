#pragma once
// One product as the bank lists it: its product row, the iap id a purchase uses, the price text
// and whether the store offers it for sale.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "src/data/IAPInfo.h"

namespace nv1::game {

class Nv1IapProductDetails {
 public:
  Nv1IapProductDetails(std::shared_ptr<const IAPInfo> iapInfo, std::string localizedPrice, bool canPurchase,
                       int64_t catalogIapId)
      : iapInfo_(std::move(iapInfo)),
        catalogIapId_(catalogIapId),
        localizedPrice_(std::move(localizedPrice)),
        canPurchase_(canPurchase) {}

  // "$" and the dollar price with two decimals and a point: 4.99 gives "$4.99".
  static std::string DollarPriceText(float dollars) {
    char text[64];
    std::snprintf(text, sizeof text, "$%.2f", static_cast<double>(dollars));  // "C" locale: a point
    return text;
  }

  const std::shared_ptr<const IAPInfo>& IapInfo() const { return iapInfo_; }
  // -1 from the service without a store.
  int64_t CatalogIapId() const { return catalogIapId_; }
  const std::string& LocalizedPrice() const { return localizedPrice_; }
  bool CanPurchase() const { return canPurchase_; }

 private:
  std::shared_ptr<const IAPInfo> iapInfo_;
  int64_t catalogIapId_ = -1;
  std::string localizedPrice_;
  bool canPurchase_ = false;
};

}  // namespace nv1::game
