#include "src/online/QxIapManager_QxGame.h"

#include <memory>

#include "engine/core/Log.h"

namespace nv1::game {

namespace {
std::unique_ptr<QxIapManager_QxGame>& Shared() {
  static std::unique_ptr<QxIapManager_QxGame> instance;
  return instance;
}
}  // namespace

QxIapManager_QxGame& QxIapManager_QxGame::Instance() {
  if (!Shared()) Shared() = std::make_unique<QxIapManager_QxGame>();
  return *Shared();
}

Task<> QxIapManager_QxGame::Initialize_Async() {
  // This platform has no online-services layer to initialise for the "production" environment:
  // the task completes at once, as it does after a swallowed failure.
  co_return;
}

void QxIapManager_QxGame::InitProduct(const std::vector<std::string>& productIds) {
  if (productIds.empty() || IsInitialized()) return;
  requestedProductIds_ = productIds;
  Log::Info("InitProduct 开始初始化Product...");
}

void QxIapManager_QxGame::ResetForTests() { Shared().reset(); }

}  // namespace nv1::game
