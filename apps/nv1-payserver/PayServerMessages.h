#pragma once
// The messages the pay server answers, as the purchase flow sends them:
//   99     a log line                      -> 0
//   1006   heartbeat                       -> 0 with the server's clock and pacing
//   20101  purchase announced              -> 0 echoing the ids, kept until used or withdrawn
//   20102  announcement withdrawn          -> 0
//   20001  receipt check                   -> 0 with the bill, or the check's error code
//   20002  credit reported                 -> 0 for a verified order
// and any other type ErrUnknownType. A receipt check passes when the platform is 2, the package
// name sent and the one in the receipt are the server's, the signature is Base64 of
// HMAC-SHA256 over the receipt's bytes under the receipt key, and the receipt names an order and
// a product of the catalogue. A passed check uses the oldest announcement of its product.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/nv1-payserver/PayServerState.h"

namespace nv1::payserver {

class PayServerMessages {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr int32_t ErrAlreadyCredited = -3;  // the code the client knows
  static constexpr int32_t ErrUnknownType = 1001;
  static constexpr int32_t ErrMalformed = 1002;
  static constexpr int32_t ErrBadSignature = 1003;
  static constexpr int32_t ErrWrongPackage = 1004;
  static constexpr int32_t ErrUnknownProduct = 1005;
  static constexpr int32_t ErrUnknownOrder = 1006;
  static constexpr int32_t ErrRepeatedReceipt = 1007;

  struct Config {
    std::string receiptKey;
    std::string packageName;
    std::map<std::string, int64_t> products;  // store product id -> iap id
  };

  explicit PayServerMessages(Config config) : config_(std::move(config)) {}

  // The reply {"errCode", "errMsg", "dataDic"} to a decoded request; changes `state` as the
  // message asks. `nowSeconds` is the server's Unix time.
  Json Handle(const Json& request, PayServerState& state, int64_t nowSeconds) const;

  // The signature the server expects for a receipt (what the store writes).
  static std::string Sign(const std::string& receiptKey, const std::string& purchaseData);

 private:
  Json CheckReceipt(const Json& data, PayServerState& state) const;
  Config config_;
};

}  // namespace nv1::payserver
