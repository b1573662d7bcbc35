/*
 * Keeps the single instance and passes calls through to the queue component on its scene object.
 * Init must run first: it creates the object, marks it to survive scene loads and attaches the
 * component. The instance reaches that component through a Ref, which is checked on each call.
 */
#include "src/online/QxNetworkManagerV2.h"

#include "engine/core/Errors.h"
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

std::shared_ptr<QxNetWorkTaskV2> QxNetworkManagerV2::AsyncCallHttp(AsyncHttpCallback_v2 action, std::string url,
                                                                   std::string bodyData, std::string method,
                                                                   int32_t timeout, std::string contentType,
                                                                   QX_HTTP_TYPE httpType) {
  // Null in two cases, no instance yet or a component that is gone; both end in the same error.
  QxNetworkManagerHelperV2* helper = _ins ? _ins->networkHelper() : nullptr;
  if (!helper) throw InvalidOperationError("[QxNetworkManagerV2] AsyncCallHttp 调用早于 Init。");
  return helper->AsyncCallHttp(std::move(action), std::move(url), std::move(bodyData), std::move(method), timeout,
                               std::move(contentType), httpType);
}

}  // namespace nv1::game
