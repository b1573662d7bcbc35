#pragma once
// The server-time keeper: between heartbeats it carries the last server time forward by the
// unscaled time passed, and after too many failed heartbeats in a row it forgets the server time.
// Nothing uses it in this game, so QxDefine::currentServerTime stays 0 and its readers fall back
// to the device's clock. Its heartbeat (Do) sends nothing and fails at once.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace nv1::game {

class QxNetworkTimeManagerHelper final : public Component {
  NV1_COMPONENT(QxNetworkTimeManagerHelper)

 public:
  // Stores the server time (Unix seconds) and schedules the next heartbeat; false, changing
  // nothing, for a time of 0 or less.
  bool RefreshCurrentServerTime(int64_t tmpNetworkTime);
  void UpdateNextSendRequestTime();
  // The heartbeat: nothing is sent, false.
  Task<bool> Do() { co_return false; }
  void _DoFailedLogic() {}

  int32_t heartbeatInterval() const { return _heartbeatInterval; }
  void SetHeartbeatInterval(int32_t value) { _heartbeatInterval = value <= 0 ? 5 : value; }
  int32_t maxFailedNum() const { return _maxFailedNum; }
  void SetMaxFailedNum(int32_t value) { _maxFailedNum = value < 2 ? 1 : value; }
  int32_t kickOutCount() const { return _kickOutCount; }
  void SetKickOutCount(int32_t value) { _kickOutCount = value <= 0 ? 3 : value; }
  bool isKickOut() const { return _isKickOut; }
  void SetIsKickOut(bool value) { _isKickOut = value; }
  int32_t countFailedNum() const { return _countFailedNum; }
  int64_t networkTime() const { return networkTime_; }
  int64_t nextSendRequestTime() const { return nextSendRequestTime_; }

 protected:
  void Update() override;

 private:
  Task<void> Beat();

  int64_t nextSendRequestTime_ = 0;  // whole seconds of unscaled time
  int64_t frameCount_ = 0;
  int64_t networkTime_ = 0;
  float lastGotNetworkTimeInVireoUnscaledTime_ = 0;
  int32_t _failedNumForGetUrl = 0;
  int32_t _countFailedNum = 0;
  int32_t _maxFailedNum = 5;
  int32_t _heartbeatInterval = 60;
  int32_t _kickOutCount = 5;
  bool _isKickOut = false;
  bool beating_ = false;
};

class QxNetworkTimeManager {
 public:
  static constexpr const char* kObjectName = "QxNetworkTimeManager";

  // The keeper, made on first use with its scene object, which survives scene loads.
  static QxNetworkTimeManagerHelper* networkTimeHelper();
  static bool Init() { return true; }
  static bool RefreshCurrentServerTime(int64_t serverNetworkTime) {
    return networkTimeHelper()->RefreshCurrentServerTime(serverNetworkTime);
  }
  static void SetHeartbeatInterval(int32_t value) { networkTimeHelper()->SetHeartbeatInterval(value); }
  static void SetMaxHeartbeatFailedNum(int32_t value) { networkTimeHelper()->SetMaxFailedNum(value); }
  static void SetIsKickOut(bool value) { networkTimeHelper()->SetIsKickOut(value); }
  static void SetKickOutCount(int32_t value) { networkTimeHelper()->SetKickOutCount(value); }

  static void ResetForTests() { helper_ = Ref<QxNetworkTimeManagerHelper>(); }

 private:
  static inline Ref<QxNetworkTimeManagerHelper> helper_;
};

}  // namespace nv1::game
