#pragma once
// The reports of credited purchases to the pay server (message 20002). One component, kept
// across scene loads; every 5 s of scaled time it sends at most one report: a new one first,
// else a failed one with fewer than 5 attempts, each retry to the other of the pay server's two
// addresses. A report unanswered for 10 s of real time counts as failed. The queue lives in
// memory; the receipts stay in the player state until their report succeeds, and are queued
// again each time a save is read.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "src/app/QxMonoSingleton.h"
#include "src/online/QxPayReq_ExchangeIapSuccess.h"

namespace nv1::game {

class QxReportManager_ForIapExchangeSuccess final : public QxMonoSingleton<QxReportManager_ForIapExchangeSuccess> {
  NV1_COMPONENT(QxReportManager_ForIapExchangeSuccess)

 public:
  static constexpr double REPORT_INTERVAL = 5;
  static constexpr double REPORT_TIMEOUT = 10;
  static constexpr int32_t REPORT_MAX_COUNT = 5;

  // Queues a report of the purchase record text (nothing for an empty one); with
  // isNeedSaveGameData the player state keeps the text until the report succeeds.
  void GoogleBill_ReportExchangeSuccess(const std::string& purchaseData, bool isNeedSaveGameData);
  void AppleBill_ReportExchangeSuccess(const std::vector<std::string>& transactionIdList, bool isNeedSaveGameData);
  void SamsungBill_ReportExchangeSuccess(const std::string& orderId);
  void WeChatBIll_ReportExchangeSuccess(int32_t billNo);
  void AliBIll_ReportExchangeSuccess(int32_t billNo);
  void UnInitWhenLogout() { requestObjList.clear(); }
  void Init() {}

  // The address after `currentUrl` in the list, wrapping; the first for one not in the list.
  std::string _GetNextReportUrl(const std::string& currentUrl) const;
  void _ReceiveResponseCallback(HttpStatusCode status, const std::string& responseText, const std::any& userData);

  const std::vector<std::shared_ptr<QxPayReq_ExchangeIapSuccess>>& queue() const { return requestObjList; }
  const std::vector<std::string>& reportUrls() const { return reportUrlList; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void _AddRequestToList(std::shared_ptr<QxPayReq_ExchangeIapSuccess> request);
  void _HandleTimeoutRequest();
  void _Report();
  void _RemoveRequestFromList(const std::shared_ptr<QxPayReq_ExchangeIapSuccess>& request);

  int32_t debugId = 0;
  double passTime = 0;
  std::vector<std::shared_ptr<QxPayReq_ExchangeIapSuccess>> requestObjList;
  std::vector<std::string> reportUrlList;
};

}  // namespace nv1::game
