#pragma once
// A component that writes each callback it receives into a shared journal as "tag:Callback",
// for tests that check the order of lifecycle events across objects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace nv1::testing {

using Journal = std::vector<std::string>;

class LifecycleRecorder : public Component {
  NV1_COMPONENT(LifecycleRecorder)

 public:
  explicit LifecycleRecorder(std::shared_ptr<Journal> journal, std::string tag = "")
      : journal_(std::move(journal)), tag_(std::move(tag)) {}

  // Optional actions run inside a callback (after it has been recorded).
  std::function<void(LifecycleRecorder&)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;

 protected:
  void Awake() override { Record("Awake", onAwake); }
  void OnEnable() override { Record("OnEnable", onEnable); }
  void Start() override { Record("Start", onStart); }
  void Update() override { Record("Update", onUpdate); }
  void LateUpdate() override { Record("LateUpdate", nullptr); }
  void OnDisable() override { Record("OnDisable", onDisable); }
  void OnDestroy() override { Record("OnDestroy", onDestroy); }
  void OnApplicationPause(bool paused) override { Record(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)", nullptr); }
  void OnApplicationQuit() override { Record("OnApplicationQuit", nullptr); }
  void OnTransformParentChanged() override { Record("OnTransformParentChanged", nullptr); }
  void OnRectTransformDimensionsChange() override { Record("OnRectTransformDimensionsChange", nullptr); }
  void OnDidApplyAnimationProperties() override { Record("OnDidApplyAnimationProperties", nullptr); }

 private:
  void Record(const char* what, const std::function<void(LifecycleRecorder&)>& action) {
    journal_->push_back((tag_.empty() ? sceneObject()->name() : tag_) + ":" + what);
    if (action) action(*this);
  }

  std::shared_ptr<Journal> journal_;
  std::string tag_;
};

}  // namespace nv1::testing
