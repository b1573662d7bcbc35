#pragma once
// Base of every pay-server request: a message type, an endpoint and a payload map, written as
// the body {"type": typ, "dataDic": payload} -> compact JSON -> UTF-8 -> gzip -> AES-ECB ->
// Base64, the one form the pay server reads. Replies come back the same way and Decode turns
// them into JSON text for a response class (QxBaseResponse) to read.
//
// The Base64 text is the whole HTTP body: it is neither URL-encoded nor a key=value pair,
// although the content type says "application/x-www-form-urlencoded".
//
// Send queues the body on the pay-server task queue; its callback gets (200, the decoded reply
// text) or, for every failure (no reply, an error status, a body that does not decode), (500, "").
// A success status other than 200 arrives with the empty text. The awaitable sends bypass the
// queue; only the heartbeat uses them.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Task.h"
#include "engine/platform/HttpClient.h"
#include "src/online/QxNetWorkTaskV2.h"

namespace nv1::game {

class QxBaseRequest {
 public:
  using Json = nlohmann::ordered_json;

  // Message types: the "type" member of the envelope. Those without a request class are
  // reserved numbers.
  static constexpr int32_t HTTP_REQUEST_ONLY_FOR_LOG = 99;
  static constexpr int32_t HTTP_REQUEST_DEL_ACCOUNT = 108;
  static constexpr int32_t HTTP_REQUEST_CHECK_THIRD_PARTY_USER_ID_IS_NEED_REAL_NAME_AUTH = 109;
  static constexpr int32_t HTTP_REQUEST_THIRD_PARTY_USER_ID_REAL_NAME_AUTH = 110;
  static constexpr int32_t HTTP_REQUEST_VESK_CHECK_TICKET = 1005;
  static constexpr int32_t HTTP_REQUEST_VESK_HEART_BEAT = 1006;
  static constexpr int32_t HTTP_REQUEST_VESK_BING_EMAIL = 1007;
  static constexpr int32_t HTTP_REQUEST_GET_UPDATE_INFO = 10001;
  static constexpr int32_t HTTP_REQUEST_GET_EMAIL = 10002;
  static constexpr int32_t HTTP_REQUEST_GET_EMAIL_SUCCESS = 10003;
  static constexpr int32_t HTTP_REQUEST_CREATE_SHARE_TOKEN = 13101;
  static constexpr int32_t HTTP_REQUEST_GET_SHARE_RESULT = 13102;
  static constexpr int32_t HTTP_REQUEST_FIRE_BASE_PUSH = 13103;
  static constexpr int32_t HTTP_REQUEST_FIRE_BASE_DEL_PUSH = 13104;
  static constexpr int32_t HTTP_REQUEST_REDEEM_CODE = 13105;
  static constexpr int32_t HTTP_REQUEST_COMMON_DATA = 13106;
  static constexpr int32_t HTTP_REQUEST_ACC_GAME_TIME_KICK_OUT = 13107;
  static constexpr int32_t HTTP_REQUEST_NOTICE_DATA = 13108;
  static constexpr int32_t HTTP_REQUEST_CHECK_IOS_IAP = 20000;
  static constexpr int32_t HTTP_REQUEST_CHECK_GOOGLE_IAP = 20001;
  static constexpr int32_t HTTP_REQUEST_EXCHANGE_IAP_SUCCESS = 20002;
  static constexpr int32_t HTTP_REQUEST_QUERY_PAY_PRODUCT = 20003;
  static constexpr int32_t HTTP_REQUEST_QUERY_NEED_ROLLBACK = 20004;
  static constexpr int32_t HTTP_REQUEST_ALI_PAY_CREATE_BILL = 20005;
  static constexpr int32_t HTTP_REQUEST_ALI_PAY_SYNC_CHECK_SIGN = 20006;
  static constexpr int32_t HTTP_REQUEST_ALI_PAY_QUERY_PAY_RESULT = 20007;
  static constexpr int32_t HTTP_REQUEST_WECHAT_PAY_CREATE_BILL = 20008;
  static constexpr int32_t HTTP_REQUEST_WECHAT_PAY_QUERY = 20009;
  static constexpr int32_t HTTP_REQUEST_SAMSUNG_CHECK_IAP = 20010;
  static constexpr int32_t HTTP_REQUEST_CLICK_BUY_IAP_BTN = 20101;
  static constexpr int32_t HTTP_REQUEST_REMOVE_CLICK_BUY_IAP_BTN = 20102;

  // The content type of every queued send, whatever `contentType` holds.
  static constexpr const char* kQueuedContentType = "application/x-www-form-urlencoded";

  // `dataDic` is the payload object, or none for a request without one; `isNeedLoadQxSO` has
  // no effect. Subclass constructors set `typ` and `url`.
  explicit QxBaseRequest(std::optional<Json> dataDic, bool isNeedLoadQxSO = false);
  virtual ~QxBaseRequest() = default;

  // The JSON text of the outer object, without compression, encryption or Base64.
  virtual std::string DebugEncode();
  // The request body. Raises CryptographicError when the message key cannot encrypt (a
  // per-request key of a wrong length, or no default key), so nothing is sent without a body.
  virtual std::string Encode();
  // The JSON text of a reply body. Raises for every body it cannot turn back into text:
  // FormatError for text that is not Base64, CryptographicError for ciphertext under another
  // key or of a wrong length, InvalidDataError for data that is not gzip or that inflates past
  // the reply bound.
  virtual std::string Decode(std::string_view responseData);

  // Encodes (raising as Encode does, with nothing queued) and queues the body with this
  // request's url, method and time-out on `httpType`. A null callback is skipped.
  virtual void Send(AsyncHttpCallback_v2 callback, QX_HTTP_TYPE httpType);
  virtual void Send(AsyncHttpCallback2_v2 callback, std::any userData, QX_HTTP_TYPE httpType);

  // --- awaitable sends, outside the queue; the request must outlive them.
  // The reply text after `millisecondsDelay`: (500, "Server Error!") without a reply, (200, the
  // decoded text) for 200, (status, "") otherwise. A body that does not decode raises.
  Task<std::pair<HttpStatusCode, std::string>> SendAsync_ResponseText(int millisecondsDelay);
  // The same parsed as JSON: (200, none) for a text that is not JSON, (status, none) otherwise.
  Task<std::pair<HttpStatusCode, std::optional<Json>>> SendAsync_ResponseJsonData(int millisecondsDelay);
  // On the engine's web request: (500, "") for any failure, (200, decoded) or (code, raw text).
  Task<std::pair<HttpStatusCode, std::string>> SendAsync_ResponseJsonData_VireoWebRequest(int millisecondsDelay);
  // The transport QxDefine::GetHttpType chooses.
  Task<std::pair<HttpStatusCode, std::string>> SendAsync_AutoSelectApi(int millisecondsDelay);
  Task<std::pair<HttpStatusCode, std::optional<Json>>> SendAsync_AutoSelectApi_JsonData(int millisecondsDelay);

  int32_t typ = 0;
  std::string url;
  // The outer object; Encode fills it, keeping "type" before "dataDic".
  Json requestDataDic = Json::object();
  std::optional<Json> dataDic;
  // Set only by the awaitable sends.
  std::optional<std::string> originResponseData;
  std::optional<std::string> decodeResponseData;
  std::optional<Json> jsonData;
  std::string contentType = "application/x-www-form-urlencoded";
  int32_t timeout = 7000;  // milliseconds
  std::string method = "POST";
  bool isZip = true;
  bool isEncrypt = true;
  bool isBase64 = true;
  // Empty: the default message key of QxAESHelper.
  std::string aesKey;
  // A diagnostic flag some requests set; sending does not look at it.
  bool isShowLog = false;

 private:
  std::string OuterJsonText();
  // POST of Encode when the method is exactly "POST", else GET of url; none on any failure.
  Task<std::optional<HttpResponse>> SendAsync();
  // Queues the encoded body; `deliver` gets the status and the decoded text.
  void Queue(std::function<void(HttpStatusCode, const std::string&)> deliver, QX_HTTP_TYPE httpType);
};

}  // namespace nv1::game
