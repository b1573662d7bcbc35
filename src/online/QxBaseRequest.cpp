#include "src/online/QxBaseRequest.h"

#include "engine/core/Errors.h"
#include "src/online/QxHttpHelper.h"

namespace nv1::game {

QxBaseRequest::QxBaseRequest(std::optional<Json> dataDic, bool /*isNeedLoadQxSO*/) : dataDic(std::move(dataDic)) {
  if (this->dataDic && !this->dataDic->is_object()) throw ArgumentError("[QxBaseRequest] dataDic 必须是 JSON 对象。");
}

std::string QxBaseRequest::OuterJsonText() {
  // Assigning an existing member keeps its place, so encoding twice gives the same order.
  requestDataDic["type"] = typ;
  if (dataDic) requestDataDic["dataDic"] = *dataDic;
  // Text that is not UTF-8 cannot reach the server as written; it goes as U+FFFD.
  return requestDataDic.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string QxBaseRequest::DebugEncode() { return OuterJsonText(); }

std::string QxBaseRequest::Encode() {
  return QxHttpHelper::_EncodeBody(OuterJsonText(), isZip, isEncrypt, isBase64, aesKey);
}

std::string QxBaseRequest::Decode(std::string_view responseData) {
  return QxHttpHelper::_DecodeBody(responseData, isZip, isEncrypt, isBase64, aesKey);
}

}  // namespace nv1::game
