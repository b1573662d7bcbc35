/*
 * Keeps QxDefine's server time moving between refreshes. RefreshCurrentServerTime stores a base
 * time and the unscaled clock reading that goes with it; Update adds the time elapsed since then
 * and starts Beat when one is due. Beat counts consecutive failures and clears the published time
 * once they reach the limit.
 */
#include "src/online/QxNetworkTimeManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

namespace {

constexpr const char* kTextFormat = "yyyy-MM-dd HH:mm:ss";

void PublishServerTime(int64_t seconds) {
  QxDefine::currentServerTime = seconds;
  QxDefine::currentServerTextTime = QxUtility::TimeStampToStrDateTime(seconds, kTextFormat);
}

}  // namespace

QxNetworkTimeManagerHelper* QxNetworkTimeManager::networkTimeHelper() {
  if (!helper_) {
    SceneObject* object = SceneObject::Create(kObjectName);
    Object::DontDestroyOnLoad(object);
    helper_ = Ref<QxNetworkTimeManagerHelper>(object->AddComponent<QxNetworkTimeManagerHelper>());
  }
  return helper_.get();
}

bool QxNetworkTimeManagerHelper::RefreshCurrentServerTime(int64_t tmpNetworkTime) {
  if (tmpNetworkTime <= 0) return false;
  networkTime_ = tmpNetworkTime;
  lastGotNetworkTimeInVireoUnscaledTime_ = Time::unscaledTime();
  PublishServerTime(tmpNetworkTime);
  UpdateNextSendRequestTime();
  return true;
}

void QxNetworkTimeManagerHelper::UpdateNextSendRequestTime() {
  nextSendRequestTime_ = static_cast<int64_t>(Time::unscaledTime()) + _heartbeatInterval;
}

void QxNetworkTimeManagerHelper::Update() {
  // Work happens on every 30th frame only, so the published time can lag by up to 30 frames.
  if (++frameCount_ % 30 != 0) return;
  if (networkTime_ > 0) {
    // The fraction is cut off: base 1000 taken at 12.5, read at 15.2, gives 1000 + 2 = 1002.
    const int64_t t =
        networkTime_ + static_cast<int64_t>(Time::unscaledTime() - lastGotNetworkTimeInVireoUnscaledTime_);
    if (t != QxDefine::currentServerTime) PublishServerTime(t);
  }
  if (!beating_ && Time::unscaledTime() > static_cast<float>(nextSendRequestTime_)) StartRoutine(Beat());
}

Task<void> QxNetworkTimeManagerHelper::Beat() {
  beating_ = true;
  // Set before the wait, so a failed beat also waits a full interval before the next.
  nextSendRequestTime_ = static_cast<int64_t>(Time::unscaledTime()) + _heartbeatInterval;
  const bool ok = co_await Do();
  beating_ = false;
  if (ok) {
    _countFailedNum = 0;
    co_return;
  }
  if (++_countFailedNum >= _maxFailedNum) {
    // A zero base stops Update from publishing again until a refresh brings a new time.
    networkTime_ = 0;
    QxDefine::currentServerTime = 0;
    QxDefine::currentServerTextTime.clear();
  }
}

}  // namespace nv1::game
