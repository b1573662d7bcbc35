/*
 * Keeps raw pointers to networks it does not own through the list and checks their readiness at
 * the moment of use. PlayAd depends on IsAdReady having pruned the list, which makes the front
 * entry a ready one.
 */
#include "src/online/QxAdManager.h"

#include <algorithm>

namespace nv1::game {

void QxAdManager::InitAd() {
  if (isInit) return;
  qxCorvo->InitAd();
  isInit = true;
}

bool QxAdManager::IsAdReady(QX_CORVO_TYPE type) {
  // Asking changes the list: a network dropped here returns only through AddIQxAd, which
  // QxAd_Corvo calls after its next successful load.
  std::erase_if(qxAdList, [type](IQxAd* network) { return !network->IsAdReady(type); });
  return !qxAdList.empty();
}

void QxAdManager::PlayAd(QX_CORVO_TYPE type, std::function<void()> playCompletedCallback,
                         std::function<void(QxAdPlayEnd)> playEndedCallback) {
  if (!IsAdReady(type)) {
    if (playEndedCallback) playEndedCallback(QxAdPlayEnd::NotShown);
    return;
  }
  qxAdList.front()->PlayAd(type, std::move(playCompletedCallback), std::move(playEndedCallback));
}

void QxAdManager::AddIQxAd(IQxAd* network) {
  // Refusing duplicates lets RemoveIQxAd stop at the first match.
  if (network && std::find(qxAdList.begin(), qxAdList.end(), network) == qxAdList.end()) qxAdList.push_back(network);
}

void QxAdManager::RemoveIQxAd(IQxAd* network) {
  if (!network) return;
  auto it = std::find(qxAdList.begin(), qxAdList.end(), network);
  if (it != qxAdList.end()) qxAdList.erase(it);
}

}  // namespace nv1::game
