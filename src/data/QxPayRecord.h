#pragma once
// The purchase ledger's records: a credited payment (QxPayRecord, kept under its bill number so
// that a bill is credited once) and a started purchase (QxBuyIapOrderInfo).
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace nv1::game {

enum class PAY_TYPE : int32_t {
  PAY_TYPE_NONE = 0,
  PAY_TYPE_APPLE_STORE = 1,
  PAY_TYPE_GOOGLE_STORE = 2,
  PAY_TYPE_ALIPAY = 3,
  PAY_TYPE_WE_CHAT = 4,
  PAY_TYPE_SAMSUNG = 5,
  PAY_TYPE_QX = 6,
  PAY_TYPE_VOUCHERS = 7,
  PAY_TYPE_REPAIR_LEAK = 8,
};

class QxPayRecord {
 public:
  std::string billNo;  // the store's order or transaction id; the ledger key
  std::string exBillNo;
  std::string productId;
  int64_t time = 0;  // seconds since 1970
  std::string strTime;
  int64_t serverTime = 0;  // seconds since 1970, at crediting
  PAY_TYPE payType = PAY_TYPE::PAY_TYPE_NONE;
  int32_t playTime = 0;
  int32_t teamLevel = 0;
  int64_t iapId = 0;
  int32_t payRMB = 0;
  int32_t payDollar = 0;

  // A bill number, a product id and a catalogue id above 0.
  bool IsValid() const { return !billNo.empty() && !productId.empty() && iapId > 0; }
  int32_t GetRealAmountCurrency(bool /*isUSD*/) const { return 0; }

  // Keys in the order of the fields.
  nlohmann::ordered_json ToJson() const;
  // Every key read leniently: a missing, null, empty or unparsable value gives the field's
  // default.
  static QxPayRecord FromJson(const nlohmann::ordered_json& obj);
};

class QxBuyIapOrderInfo {
 public:
  int64_t iapId = 0;
  std::string productId;  // never none: empty
  int64_t time = 0;       // the server time when the purchase started, seconds since 1970

  nlohmann::ordered_json ToJson() const;
};

}  // namespace nv1::game
