// The server-time operations of QxHttpHelper: the heartbeat fetchers and the play-time report.
#include "src/app/QxDefine.h"
#include "src/data/GameData.h"
#include "src/online/QxHttpHelper.h"
#include "src/online/QxNetworkTimeManager.h"
#include "src/online/QxReq_HeartBeat.h"

namespace nv1::game {

namespace {

constexpr int kBlockingHeartbeatTimeout = 5000;  // milliseconds

// The time of a heartbeat reply to a blocking POST, or none when there is no reply, a status
// other than 200, or a text that is not JSON. A body that does not decode raises.
std::optional<int64_t> BlockingHeartbeat(QxReq_HeartBeat& request, const std::string& url) {
  std::optional<HttpResponse> response =
      QxHttpHelper::QxPostRequest_RawResponse(url, request.Encode(), kBlockingHeartbeatTimeout, request.contentType);
  if (!response || response->status != 200) return std::nullopt;
  QxBaseRequest::Json json = QxBaseRequest::Json::parse(request.Decode(response->body), nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  auto reply = QxRes_HeartBeat::ParseByJsonData(&json);
  return reply ? reply->time : 0;
}

}  // namespace

Task<int64_t> QxHttpHelper::QxAsyncGetNetworkTime_v2(std::string url, bool /*isNeedBackTitleUI*/,
                                                     float /*heartbeatInterval*/) {
  try {
    QxReq_HeartBeat request(QxReq_HeartBeat::CreateDataDic(), false, url);
    request.isShowLog = true;
    auto [status, json] = co_await request.SendAsync_AutoSelectApi_JsonData(0);
    if (status != HttpStatusCode::OK || !json) co_return 0;
    auto reply = QxRes_HeartBeat::ParseByJsonData(&*json);
    if (!reply || !reply->IsValid()) co_return 0;
    if (reply->qorHeartbeatInterval >= 1) QxNetworkTimeManager::SetHeartbeatInterval(reply->qorHeartbeatInterval);
    if (reply->qorMaxHeartbeatFailedNum >= 1) QxNetworkTimeManager::SetMaxHeartbeatFailedNum(reply->qorMaxHeartbeatFailedNum);
    if (reply->qorKickOutCount >= 1) {
      QxNetworkTimeManager::SetIsKickOut(reply->qorIsKickOut);
      QxNetworkTimeManager::SetKickOutCount(reply->qorKickOutCount);
    }
    co_return reply->time;
  } catch (const std::exception&) {
    co_return 0;
  }
}

int64_t QxHttpHelper::QxSyncGetNetworkTime() {
  QxReq_HeartBeat request(QxReq_HeartBeat::CreateDataDic(), false, "");
  if (std::optional<int64_t> time = BlockingHeartbeat(request, QxDefine::GetURLHeartbeat())) return *time;
  return BlockingHeartbeat(request, QxDefine::GetURLHeartbeat_bak()).value_or(0);
}

void QxHttpHelper::ReportAccGameTime(int32_t opCode, int32_t totalDiffTime) {
  try {
    QxPayReq_AccGameTimeKickOut request(
        QxPayReq_AccGameTimeKickOut::CreateDataDic(opCode, totalDiffTime, "AccGameTimeKickOutByQor"));
    request.Send([](HttpStatusCode, const std::string&) {}, QxDefine::GetHttpType());
  } catch (const std::exception&) {
    // A report that cannot be built or queued is dropped.
  }
}

void QxHttpHelper::ShowNetworkError(int32_t /*opCode*/, std::string_view /*tip*/, int32_t /*totalDiffTime*/) {
  (void)(GameData::Current() != nullptr);
}

}  // namespace nv1::game
