#pragma once
// Message 20102: withdraws an announcement after the store reports a failed purchase; its reply
// is not read.
#include <cstdint>
#include <string_view>

#include "src/data/QxPayRecord.h"
#include "src/online/QxBaseRequest.h"

namespace nv1::game {

class QxPayReq_RemoveClickBuyIapBtn : public QxBaseRequest {
 public:
  explicit QxPayReq_RemoveClickBuyIapBtn(std::optional<Json> dataDic);
  // {"productId", "iapIdOrPromotionId", "payType"}
  static Json CreateDataDic(std::string_view productId, int64_t iapIdOrPromotionId, PAY_TYPE payType);
};

}  // namespace nv1::game
