#include "src/online/QxAdManager.h"

#include <algorithm>

#include "engine/core/MainThreadDispatcher.h"

namespace nv1::game {

void QxAd_Corvo::InitAd() {
  hasMainThreadContext = MainThreadDispatcher::IsMainThread();
  if (!service_) return;
  service_->Initialize([] {
    MainThreadDispatcher::Post([] {
      QxAd_Corvo& corvo = *QxAdManager::Instance().qxCorvo;
      if (!corvo.IsAdReady(QX_CORVO_TYPE::AD_NONE)) corvo.LoadRewardedAd(QX_CORVO_TYPE::AD_NONE);
    });
  });
}

void QxAdManager::InitAd() {
  if (isInit) return;
  qxCorvo->InitAd();
  isInit = true;
}

void QxAdManager::PlayAd(QX_CORVO_TYPE type, std::function<void()> playCompletedCallback) {
  if (qxAdList.empty()) return;
  qxAdList.front()->PlayAd(type, std::move(playCompletedCallback));
}

void QxAdManager::AddIQxAd(IQxAd* network) {
  if (network && std::find(qxAdList.begin(), qxAdList.end(), network) == qxAdList.end()) qxAdList.push_back(network);
}

void QxAdManager::RemoveIQxAd(IQxAd* network) {
  if (!network) return;
  auto it = std::find(qxAdList.begin(), qxAdList.end(), network);
  if (it != qxAdList.end()) qxAdList.erase(it);
}

}  // namespace nv1::game
