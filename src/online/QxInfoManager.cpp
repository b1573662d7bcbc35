/*
 * Turns the repository's product rows into an in-memory catalogue and answers lookups from it. The
 * catalogue and its built flag are static, so every caller shares one copy, and each product
 * lookup calls EnsureCatalog first, which builds it on first use. A rebuild makes new QxIapInfo
 * objects, so a pointer handed out earlier stays valid but keeps the old values. The text lookup
 * is separate and reads no catalogue state.
 */
#include "src/online/QxInfoManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "src/app/QxGameLocaleString.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {

void QxInfoManager::RebuildFromDataTable() {
  iapInfoById_.Clear();
  // Set before the repository check: a first lookup without a repository leaves an empty
  // catalogue, which later lookups accept as built until RebuildFromDataTable runs again.
  isCatalogBuilt_ = true;
  auto repository = QxDataManager::ShareDataManager();
  if (!repository) return;
  for (const std::shared_ptr<IAPInfo>& row : repository->iapArray) {
    if (!row || row->productIdentity.empty() || (row->money <= 0 && row->cp <= 0)) continue;
    auto info = std::make_shared<QxIapInfo>();
    info->iapId = row->id;
    info->productId = row->productIdentity;
    // Truncated toward zero; a damaged price outside the int range saturates.
    const double dollars = std::isnan(row->dollor) ? 0.0 : std::trunc(static_cast<double>(row->dollor));
    // NaN is replaced beforehand because the clamp would let it through, and casting NaN or an
    // out-of-range double to int32_t is undefined. A price of 4.99 gives 4.
    info->costDollar = static_cast<int32_t>(std::clamp(dollars, -2147483648.0, 2147483647.0));
    info->gotMoney = row->money;
    info->gotCp = row->cp;
    info->isOnceTimeBuy = false;
    info->isFirstPurchaseDouble = row->isFirstPurchaseDouble;
    info->firstPurchaseBonusMoney = row->firstPurchaseBonusMoney;
    info->firstPurchaseBonusCp = row->firstPurchaseBonusCp;
    // Copied out first: the order of argument evaluation is unspecified, so reading info->iapId
    // beside the move could meet an emptied pointer.
    const int64_t id = info->iapId;
    iapInfoById_.Set(id, std::move(info));
  }
}

void QxInfoManager::EnsureCatalog() {
  if (!isCatalogBuilt_) RebuildFromDataTable();
}

std::shared_ptr<QxIapInfo> QxInfoManager::GetIapInfoById(int64_t id) {
  EnsureCatalog();
  const auto* found = iapInfoById_.Find(id);
  return found ? *found : nullptr;
}

std::vector<std::shared_ptr<QxIapInfo>> QxInfoManager::GetAllIapInfoByProductId(std::string_view productId) {
  EnsureCatalog();
  std::vector<std::shared_ptr<QxIapInfo>> found;
  // Scans the whole map, since several iap ids may share one store product id.
  for (const auto& [id, info] : iapInfoById_)
    if (info->productId == productId) found.push_back(info);
  return found;
}

std::vector<std::shared_ptr<QxIapInfo>> QxInfoManager::GetAllNeedInitGooglePlayOrAppStoreIapInfo() {
  EnsureCatalog();
  std::vector<std::shared_ptr<QxIapInfo>> found;
  for (const auto& [id, info] : iapInfoById_)
    if (info->IsNeedInitGooglePlayOrAppStore()) found.push_back(info);
  return found;
}

std::string QxInfoManager::GetTextWithKey(std::string_view key) {
  static constexpr std::pair<std::string_view, std::string_view> kTextKeys[] = {
      {"TIP_PAY_ERROR_CONTACT_CUSTOMER_SERVICE", "LOAD_IAP_FAILURE_TIPS"},
      {"TIP_PAY_NOT_ALLOW_PURCHASE", "LOAD_IAP_FAILURE_TIPS"},
      {"TIP_PAY_CAN_NOT_FIND_IAP_INFO", "LOAD_IAP_FAILURE_TIPS"},
      {"STR_IAP_SUCCESS", "STR_IAP_SUCCESS"},
      {"COMMON_BUY_SUCCESS_TIP", "STR_IAP_SUCCESS"},
  };
  for (const auto& [from, to] : kTextKeys)
    if (from == key) return QxGameLocaleString::GetLocaleString(to);
  return QxGameLocaleString::GetLocaleString("STR_TIPS");
}

void QxInfoManager::ResetForTests() {
  iapInfoById_.Clear();
  isCatalogBuilt_ = false;
}

}  // namespace nv1::game
