#include "src/online/QxHttpRequest.h"

#include "src/startup/QxMainController.h"
#include "src/online/QxHttpHelper.h"

namespace nv1::game {

QxHttpRequest::QxHttpRequest(int type) : type(type) { dataDic["type"] = type; }

QxHttpRequest QxHttpRequest::CreateUploadArchiveRequest(std::string_view bindCuid, int bindLoginType,
                                                        std::string_view base64SaveData, int uploadAttemptCount) {
  QxHttpRequest request(HTTP_REQUEST_SAVE_GAME_DATA);
  request.dataDic["bindCuid"] = bindCuid;
  request.dataDic["bindLoginType"] = bindLoginType;
  request.dataDic["gameData"] = base64SaveData;
  request.dataDic["gameDataVer"] = 2;
  request.dataDic["uploadAttemptCount"] = uploadAttemptCount;
  return request;
}

QxHttpRequest QxHttpRequest::CreateDownloadArchiveRequest(std::string_view bindCuid, int bindLoginType, int userAge,
                                                          bool isAuditVersion, std::string_view strClientSession) {
  QxHttpRequest request(HTTP_REQUEST_LOAD_GAME_DATA);
  request.dataDic["bindCuid"] = bindCuid;
  request.dataDic["bindLoginType"] = bindLoginType;
  request.dataDic["userAge"] = userAge;
  request.dataDic["isAuditVersion"] = isAuditVersion;
  request.dataDic["deviceModel"] = QxMainControllerFacade::Shared().deviceModel();
  request.dataDic["operatingSystem"] = QxMainControllerFacade::Shared().operatingSystem();
  request.dataDic["clientSession"] = strClientSession;
  return request;
}

std::string QxHttpRequest::Encode_forUploadAndDownload() {
  const std::string json = dataDic.dump(-1, ' ', false, Json::error_handler_t::replace);
  return QxHttpHelper::_EncodeBody(json, isZip, isEncrypt, true, aesKey);
}

std::string QxHttpRequest::Decode_forUploadAndDownload(std::string_view responseData) {
  return QxHttpHelper::_DecodeBody(responseData, isZip, isEncrypt, true, aesKey);
}

}  // namespace nv1::game
