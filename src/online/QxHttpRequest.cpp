/*
 * Builds the JSON envelopes for storing and loading a save and puts them on the network task
 * queue. A Create function fills dataDic, and a send encodes it with the object's current zip,
 * encryption and key settings before queueing the result. Replies reach the callback still
 * encoded, and Decode_forUploadAndDownload reverses the stages with the same settings, so these
 * must match what the reply was made with.
 */
#include "src/online/QxHttpRequest.h"

#include "src/app/QxDefine.h"
#include "src/online/QxBaseRequest.h"
#include "src/online/QxHttpHelper.h"
#include "src/online/QxNetworkManagerV2.h"
#include "src/startup/QxMainController.h"

namespace nv1::game {

// The JSON gets a copy of the type, so changing the member later does not change what is sent. The
// ordered object keeps "type" as its first member.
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
  // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
  // would throw on such a string.
  const std::string json = dataDic.dump(-1, ' ', false, Json::error_handler_t::replace);
  return QxHttpHelper::_EncodeBody(json, isZip, isEncrypt, true, aesKey);
}

std::string QxHttpRequest::Decode_forUploadAndDownload(std::string_view responseData) {
  return QxHttpHelper::_DecodeBody(responseData, isZip, isEncrypt, true, aesKey);
}

namespace {

std::shared_ptr<QxNetWorkTaskV2> Queue(QxHttpRequest& request, AsyncHttpCallback_v2 callback, std::string url,
                                       int32_t timeout, QX_HTTP_TYPE httpType) {
  // The body is encoded during this call, so the request may be changed or destroyed afterwards
  // without affecting the queued task.
  return QxNetworkManagerV2::AsyncCallHttp(std::move(callback), std::move(url), request.Encode_forUploadAndDownload(),
                                           "POST", timeout, QxBaseRequest::kQueuedContentType, httpType);
}

}  // namespace

void QxHttpRequest::SendToUploadArchive(AsyncHttpCallback_v2 callback, QX_HTTP_TYPE httpType) {
  Queue(*this, std::move(callback), QxDefine::GetURLUpload(), kUploadTimeout, httpType);
}

// Nothing here switches from the main address to this one; the caller decides when to use the
// backup.
void QxHttpRequest::SendToUploadArchive_backup(AsyncHttpCallback_v2 callback, QX_HTTP_TYPE httpType) {
  Queue(*this, std::move(callback), QxDefine::GetURLUpload_backup(), kUploadTimeout, httpType);
}

void QxHttpRequest::SendToDownloadArchive(std::string url, AsyncHttpCallback_v2 callback, QX_HTTP_TYPE httpType) {
  Queue(*this, std::move(callback), std::move(url), kDownloadTimeout, httpType);
}

std::shared_ptr<QxNetWorkTaskV2> QxHttpRequest::SendToUploadArchiveHasUserData(std::string url,
                                                                               AsyncHttpCallback2_v2 callbackHasUserData,
                                                                               std::any userData, QX_HTTP_TYPE httpType) {
  // Queue has no parameter for a callback with user data, so the plain callback is null and the
  // pair is set on the returned task.
  std::shared_ptr<QxNetWorkTaskV2> task = Queue(*this, nullptr, std::move(url), kUploadTimeout, httpType);
  task->callbackHasUserData = std::move(callbackHasUserData);
  task->userData = std::move(userData);
  return task;
}

}  // namespace nv1::game
