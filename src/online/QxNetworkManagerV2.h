#pragma once
// The pay-server task queue's entry point. Init, once per run and before anything else of the
// online services, makes the one instance and the scene object "QxNetworkManager" that carries
// the queue's component (QxNetworkManagerHelperV2); the object survives every scene load.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "src/online/QxNetworkManagerHelperV2.h"

namespace nv1::game {

class QxNetworkManagerV2 {
 public:
  static constexpr const char* kObjectName = "QxNetworkManager";

  // True; the first call makes the instance and its scene object, later calls return at once.
  static bool Init();
  // The instance, null before Init.
  static QxNetworkManagerV2* Instance() { return _ins.get(); }

  // Queues one call on the queue's component. Before Init (or once the queue's object is gone)
  // this is misuse and raises InvalidOperationError.
  static std::shared_ptr<QxNetWorkTaskV2> AsyncCallHttp(AsyncHttpCallback_v2 action, std::string url,
                                                        std::string bodyData, std::string method, int32_t timeout,
                                                        std::string contentType, QX_HTTP_TYPE httpType);

  QxNetworkManagerHelperV2* networkHelper() const { return networkHelper_.get(); }

  static void ResetForTests() {
    _ins.reset();
    QxNetworkManagerHelperV2::ResetTaskUidForTests();
  }

 private:
  static inline std::unique_ptr<QxNetworkManagerV2> _ins;
  Ref<QxNetworkManagerHelperV2> networkHelper_;
};

}  // namespace nv1::game
