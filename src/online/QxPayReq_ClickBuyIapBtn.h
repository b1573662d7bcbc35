#pragma once
// Message 20101: a purchase announced to the pay server before the store is asked, and its reply.
#include <cstdint>
#include <string>
#include <string_view>

#include "src/data/QxPayRecord.h"
#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"

namespace nv1::game {

class QxPayReq_ClickBuyIapBtn : public QxBaseRequest {
 public:
  explicit QxPayReq_ClickBuyIapBtn(std::optional<Json> dataDic);
  // {"productId", "iapIdOrPromotionId", "payType", "userDataJsonDic"}; a null user map is
  // written as null, so callers pass an empty object when they have none.
  static Json CreateDataDic(std::string_view productId, int64_t iapIdOrPromotionId, PAY_TYPE payType,
                            const Json& userDataJsonDic);
};

class QxPayRes_ClickBuyIapBtn : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;

  // errCode 0, an id of 0 or more and a product id.
  bool IsValid() const override;
  void InitFromJson(const Json& dataDic) override;
  static std::unique_ptr<QxPayRes_ClickBuyIapBtn> ParseByJsonData(const Json* json) {
    return ParseByJsonDataAs<QxPayRes_ClickBuyIapBtn>(json);
  }

  int64_t iapIdOrPromotionId = -1;
  int64_t serverTime = 0;
  std::string productId;
};

}  // namespace nv1::game
