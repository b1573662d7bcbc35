#pragma once
// The save upload and download envelope: one flat JSON object whose "type" member sits beside
// the payload, through the same byte stages as the pay-server requests (UTF-8, gzip, AES) and
// Base64. Nothing in the game sends it yet.
//
// The sends queue the body on the pay-server task queue (POST, form content type); their
// callbacks get the raw reply text, which the caller decodes.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/online/QxNetWorkTaskV2.h"

namespace nv1::game {

class QxHttpRequest {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr int ERR_CODE_SUCCESS = 0;
  static constexpr int HTTP_REQUEST_SAVE_GAME_DATA = 1003;
  static constexpr int HTTP_REQUEST_LOAD_GAME_DATA = 1004;

  // Starts the object with its "type" member.
  explicit QxHttpRequest(int type);

  static QxHttpRequest CreateUploadArchiveRequest(std::string_view bindCuid, int bindLoginType,
                                                  std::string_view base64SaveData, int uploadAttemptCount);
  // Adds the device's model and operating system as the system reports them.
  static QxHttpRequest CreateDownloadArchiveRequest(std::string_view bindCuid, int bindLoginType, int userAge,
                                                    bool isAuditVersion, std::string_view strClientSession);

  // The body: compact JSON of dataDic, UTF-8, gzip, AES, Base64. Raises CryptographicError when
  // the message key cannot encrypt.
  std::string Encode_forUploadAndDownload();
  // The JSON text of a reply body; raises as QxBaseRequest::Decode does.
  std::string Decode_forUploadAndDownload(std::string_view responseData);

  static constexpr int32_t kUploadTimeout = 25000;  // milliseconds
  static constexpr int32_t kDownloadTimeout = 10000;

  // To QxDefine::GetURLUpload(), and to its backup.
  void SendToUploadArchive(AsyncHttpCallback_v2 callback, QX_HTTP_TYPE httpType);
  void SendToUploadArchive_backup(AsyncHttpCallback_v2 callback, QX_HTTP_TYPE httpType);
  void SendToDownloadArchive(std::string url, AsyncHttpCallback_v2 callback, QX_HTTP_TYPE httpType);
  // The queued task, with the user-data callback and its data attached.
  std::shared_ptr<QxNetWorkTaskV2> SendToUploadArchiveHasUserData(std::string url, AsyncHttpCallback2_v2 callbackHasUserData,
                                                                  std::any userData, QX_HTTP_TYPE httpType);

  Json dataDic = Json::object();
  int type = 0;
  bool isZip = true;
  bool isEncrypt = true;
  // Empty: the default message key of QxAESHelper.
  std::string aesKey;
};

}  // namespace nv1::game
