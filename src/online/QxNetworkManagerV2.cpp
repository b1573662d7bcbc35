#include "src/online/QxNetworkManagerV2.h"

#include "engine/core/SceneObject.h"

namespace nv1::game {

bool QxNetworkManagerV2::Init() {
  if (_ins) return true;
  _ins = std::make_unique<QxNetworkManagerV2>();
  SceneObject* object = SceneObject::Create(kObjectName);
  Object::DontDestroyOnLoad(object);
  _ins->networkHelper_ = Ref<QxNetworkManagerHelperV2>(object->AddComponent<QxNetworkManagerHelperV2>());
  return true;
}

}  // namespace nv1::game
