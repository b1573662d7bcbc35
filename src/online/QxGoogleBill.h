#pragma once
// One store receipt as the pay server is asked to verify it: the fields of the store's signed
// purchase record, the outer receipt's store name and transaction id, the signature and the
// purchase record's text exactly as received.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "src/data/QxPayRecord.h"

namespace nv1::game {

class QxGoogleBill {
 public:
  std::string orderId;
  std::string packageName;
  std::string productId;
  int64_t purchaseTime = 0;
  int32_t purchaseState = 0;
  std::string purchaseToken;
  int32_t quantity = 0;
  bool acknowledged = false;
  std::string Store;
  std::string TransactionID;
  std::string dataSignature;
  std::string purchaseData;

  // An order id, package name or product id, and both the signature and the record's text.
  bool _IsValid() const {
    return (!orderId.empty() || !packageName.empty() || !productId.empty()) && !dataSignature.empty() &&
           !purchaseData.empty();
  }

  // {"Store", "TransactionID", "Payload": text of {"json": record text, "signature"}}; null for
  // anything that is not such a receipt or gives no valid bill. Never raises.
  static std::unique_ptr<QxGoogleBill> FromVireoIapReceipt(std::string_view receipt);

  // The ledger record of this bill credited as `iapId`: the order id as bill number, the server
  // time (its Beijing date as text when it is known, else the device's date), the store's pay
  // type and the catalogue price when the catalogue knows the id.
  QxPayRecord ToPayRecord(int64_t iapId) const;
};

}  // namespace nv1::game
