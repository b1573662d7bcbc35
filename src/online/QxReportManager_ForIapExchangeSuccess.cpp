/*
 * Queues purchase reports and works through them on a timer. The store-specific methods build a
 * request and hand it to _AddRequestToList; Update then fails overdue reports and lets _Report
 * choose one and send it; _ReceiveResponseCallback ends a report as a success, which removes it
 * and its saved receipt, or as a failure, which leaves it for a retry. The request's reportStatus
 * links these steps, going from NONE to REPORTING and then to REPORT_SUCCESS or REPORT_FAIL. Start
 * fills the address list that retries switch through.
 */
#include "src/online/QxReportManager_ForIapExchangeSuccess.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/app/QxDefine.h"
#include "src/data/GameData.h"
#include "src/online/QxPayReq_CheckGoogleIap.h"
#include "src/startup/QxMainController.h"

namespace nv1::game {

using Report = std::shared_ptr<QxPayReq_ExchangeIapSuccess>;

void QxReportManager_ForIapExchangeSuccess::Start() {
  // Cleared first, so that running Start again does not list the addresses twice.
  reportUrlList.clear();
  reportUrlList.push_back(QxDefine::GetURLPay());
  reportUrlList.push_back(QxDefine::GetURLPay_origin_IP());
}

void QxReportManager_ForIapExchangeSuccess::GoogleBill_ReportExchangeSuccess(const std::string& purchaseData,
                                                                            bool isNeedSaveGameData) {
  if (purchaseData.empty()) return;
  auto request = std::make_shared<QxPayReq_ExchangeIapSuccess>(QxPayReq_ExchangeIapSuccess::CreateDataDic_Google(purchaseData));
  // The receipt travels with the request so that _RemoveRequestFromList can take the same text out
  // of the player state. The cast there asks for exactly std::string; another type here would
  // leave the receipt saved.
  request->userObjData = purchaseData;
  request->qorPayType = PAY_TYPE::PAY_TYPE_GOOGLE_STORE;
  // Saved before the report is queued. Without game data the report is still queued, but no
  // receipt is kept.
  if (isNeedSaveGameData)
    if (auto state = QxMainController::Instance().gameData()) state->AddGooglePurchaseData(purchaseData);
  _AddRequestToList(std::move(request));
}

void QxReportManager_ForIapExchangeSuccess::AppleBill_ReportExchangeSuccess(const std::vector<std::string>& transactionIdList,
                                                                           bool isNeedSaveGameData) {
  if (transactionIdList.empty()) return;
  auto request =
      std::make_shared<QxPayReq_ExchangeIapSuccess>(QxPayReq_ExchangeIapSuccess::CreateDataDic_IOS(transactionIdList));
  // The whole list is stored as one value, and _RemoveRequestFromList casts back to this exact
  // vector type.
  request->userObjData = transactionIdList;
  request->qorPayType = PAY_TYPE::PAY_TYPE_APPLE_STORE;
  if (isNeedSaveGameData)
    if (auto state = QxMainController::Instance().gameData()) state->AddAppleTransactionIdList(transactionIdList);
  _AddRequestToList(std::move(request));
}

void QxReportManager_ForIapExchangeSuccess::SamsungBill_ReportExchangeSuccess(const std::string& orderId) {
  // No receipt is attached, so success removes nothing from the player state; the WeChat and Ali
  // reports work the same way.
  _AddRequestToList(std::make_shared<QxPayReq_ExchangeIapSuccess>(QxPayReq_ExchangeIapSuccess::CreateDataDic_Samsung(orderId)));
}

void QxReportManager_ForIapExchangeSuccess::WeChatBIll_ReportExchangeSuccess(int32_t billNo) {
  _AddRequestToList(std::make_shared<QxPayReq_ExchangeIapSuccess>(QxPayReq_ExchangeIapSuccess::CreateDataDic_WeChatPay(billNo)));
}

void QxReportManager_ForIapExchangeSuccess::AliBIll_ReportExchangeSuccess(int32_t billNo) {
  _AddRequestToList(std::make_shared<QxPayReq_ExchangeIapSuccess>(QxPayReq_ExchangeIapSuccess::CreateDataDic_AliPay(billNo)));
}

void QxReportManager_ForIapExchangeSuccess::_AddRequestToList(Report request) {
  if (!request) return;
  request->reportTaskId = ++debugId;
  // NONE marks the report as new for _Report. Nothing is sent here; that waits for a due Update.
  request->reportStatus = IAP_REPORT_STATUS::NONE;
  request->reportCount = 0;
  requestObjList.push_back(std::move(request));
}

void QxReportManager_ForIapExchangeSuccess::Update() {
  passTime += Time::deltaTime();
  if (passTime < REPORT_INTERVAL) return;
  // Set to 0 rather than reduced by the interval, so a long frame gives one tick and not several:
  // 4.9 s plus a 3 s frame makes 7.9, one tick runs and counting starts again from 0.
  passTime = 0;
  if (requestObjList.empty()) return;
  try {
    // Time-outs come first, so that a report that has just expired can already be chosen for a
    // retry in this tick.
    _HandleTimeoutRequest();
    _Report();
  } catch (const std::exception& e) {
    // If Send raises, the report is already marked REPORTING, so the time-out later turns it into
    // a failure that can be retried.
    Log::Warning(std::string("[QxReportManager_ForIapExchangeSuccess] a report could not be sent: ") + e.what());
  }
}

void QxReportManager_ForIapExchangeSuccess::_HandleTimeoutRequest() {
  const float now = Time::realtimeSinceStartup();
  // Looked at on ticks only, so an overdue report is noticed at the first tick after its 10 s have
  // passed.
  for (const Report& r : requestObjList)
    if (r->IsReportStatus(IAP_REPORT_STATUS::REPORTING) && now - r->reportTime > REPORT_TIMEOUT)
      r->UpdateReportStatus(IAP_REPORT_STATUS::REPORT_FAIL);
}

std::string QxReportManager_ForIapExchangeSuccess::_GetNextReportUrl(const std::string& currentUrl) const {
  if (reportUrlList.empty()) return {};
  if (reportUrlList.size() == 1) return reportUrlList.front();
  // With addresses A and B, A gives B, B runs off the end and gives A, and an unknown address
  // gives A.
  auto it = std::find(reportUrlList.begin(), reportUrlList.end(), currentUrl);
  if (it == reportUrlList.end()) return reportUrlList.front();
  ++it;
  return it == reportUrlList.end() ? reportUrlList.front() : *it;
}

void QxReportManager_ForIapExchangeSuccess::_Report() {
  Report next;
  for (const Report& r : requestObjList)
    if (r->IsReportStatus(IAP_REPORT_STATUS::NONE)) {
      next = r;
      break;
    }
  // Failed reports wait while a new one is queued. One that has used up its attempts is passed
  // over but stays in the list.
  if (!next) {
    for (const Report& r : requestObjList)
      if (r->IsReportStatus(IAP_REPORT_STATUS::REPORT_FAIL) && !r->IsReachMaxCount(REPORT_MAX_COUNT)) {
        next = r;
        next->url = _GetNextReportUrl(next->url);
        break;
      }
  }
  if (!next) return;
  // Status, time and count are set before Send, so that a reply arriving at once is not
  // overwritten by REPORTING afterwards.
  next->UpdateReportStatus(IAP_REPORT_STATUS::REPORTING);
  next->reportTime = Time::realtimeSinceStartup();
  next->AddReportCount();
  // The queue's reply holds the manager weakly: it may be gone when a late reply lands.
  Ref<QxReportManager_ForIapExchangeSuccess> self = GetComponent<QxReportManager_ForIapExchangeSuccess>();
  next->Send(
      [self](HttpStatusCode status, const std::string& text, const std::any& data) {
        if (self) self->_ReceiveResponseCallback(status, text, data);
      },
      next, QxDefine::GetHttpType());
}

void QxReportManager_ForIapExchangeSuccess::_ReceiveResponseCallback(HttpStatusCode status, const std::string& responseText,
                                                                    const std::any& userData) {
  // Holds the shared pointer that _Report gave to Send. The pointer form of any_cast gives null
  // for another type instead of raising.
  const Report* report = std::any_cast<Report>(&userData);
  if (!report || !*report) return;
  if (status != HttpStatusCode::OK) {
    (*report)->UpdateReportStatus(IAP_REPORT_STATUS::REPORT_FAIL);
    return;
  }
  // With exceptions off, unreadable text gives a discarded value, so nothing is raised inside the
  // reply callback.
  const auto json = nlohmann::ordered_json::parse(responseText, nullptr, /*allow_exceptions=*/false);
  auto reply = json.is_discarded() ? nullptr : QxPayRes_ExchangeIapSuccess::ParseByJsonData(&json);
  if (!reply) return;  // unreadable: its time-out decides
  // A report the server has counted before is as done as one it counts now.
  if (reply->errCode == QxBaseResponse::ERR_CODE_SUCCESS ||
      reply->errCode == QxPayRes_CheckGoogleIap::ERR_CODE_ALREADY_EXCHANGED) {
    (*report)->UpdateReportStatus(IAP_REPORT_STATUS::REPORT_SUCCESS);
    // The current status is not checked, so a success that arrives after the time-out still
    // completes the report.
    _RemoveRequestFromList(*report);
  } else {
    (*report)->UpdateReportStatus(IAP_REPORT_STATUS::REPORT_FAIL);
  }
}

void QxReportManager_ForIapExchangeSuccess::_RemoveRequestFromList(const Report& request) {
  if (!request) return;
  // The caller's pointer must live outside requestObjList, as it does in the callback's user data:
  // this line destroys the list's own copy, and the code below still reads the request.
  std::erase(requestObjList, request);
  auto state = QxMainController::Instance().gameData();
  if (!state) return;
  if (request->qorPayType == PAY_TYPE::PAY_TYPE_APPLE_STORE) {
    if (const auto* ids = std::any_cast<std::vector<std::string>>(&request->userObjData))
      state->RemoveAppleTransactionIdList(*ids);
  } else if (request->qorPayType == PAY_TYPE::PAY_TYPE_GOOGLE_STORE) {
    if (const auto* data = std::any_cast<std::string>(&request->userObjData)) state->RemoveGooglePurchaseData(*data);
  }
  state->DebugLog_ReportIapSuccessOrderList();
}

}  // namespace nv1::game
