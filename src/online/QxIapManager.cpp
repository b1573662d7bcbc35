#include "src/online/QxIapManager.h"

#include <algorithm>
#include <memory>

#include "src/online/QxIapManager_QxGame.h"
#include "src/online/QxInfoManager.h"

namespace nv1::game {

namespace {
std::unique_ptr<QxIapManager>& Shared() {
  static std::unique_ptr<QxIapManager> instance;
  return instance;
}
}  // namespace

QxIapManager& QxIapManager::Instance() {
  if (!Shared()) Shared() = std::make_unique<QxIapManager>();
  return *Shared();
}

std::vector<std::string> QxIapManager::DistinctStoreProductIds() {
  std::vector<std::string> ids;
  for (const auto& info : QxInfoManager::GetAllNeedInitGooglePlayOrAppStoreIapInfo())
    if (std::find(ids.begin(), ids.end(), info->productId) == ids.end()) ids.push_back(info->productId);
  return ids;
}

bool QxIapManager::Init() {
  QxIapManager_QxGame::Instance().InitProduct(DistinctStoreProductIds());
  return true;
}

void QxIapManager::ResetForTests() { Shared().reset(); }

}  // namespace nv1::game
