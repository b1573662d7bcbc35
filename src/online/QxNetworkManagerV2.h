#pragma once
// The pay-server task queue's entry point. Init, once per run and before anything else of the
// online services, makes the one instance and the scene object "QxNetworkManager" that carries
// the queue's component; the object survives every scene load.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1::game {

// The queue's component. The task list, its every-tenth-frame step and the two transports join
// it with the pay-server transport; until then it only holds the queue's place for the run.
class QxNetworkManagerHelperV2 final : public Component {
  NV1_COMPONENT(QxNetworkManagerHelperV2)

 public:
  QxNetworkManagerHelperV2() { SkipFrameCallbacks(); }
};

class QxNetworkManagerV2 {
 public:
  static constexpr const char* kObjectName = "QxNetworkManager";

  // True; the first call makes the instance and its scene object, later calls return at once.
  static bool Init();
  // The instance, null before Init.
  static QxNetworkManagerV2* Instance() { return _ins.get(); }

  QxNetworkManagerHelperV2* networkHelper() const { return networkHelper_.get(); }

  static void ResetForTests() { _ins.reset(); }

 private:
  static inline std::unique_ptr<QxNetworkManagerV2> _ins;
  Ref<QxNetworkManagerHelperV2> networkHelper_;
};

}  // namespace nv1::game
