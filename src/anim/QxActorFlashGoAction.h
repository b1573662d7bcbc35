#pragma once
// One action an animation player can play: its cache key, the template, whether it loops, the
// duration used when the template has no clip and the longest it may take, and a step run once
// on each new instance before anything else touches it (mirroring, skins). Immutable; players
// hold actions by shared pointer so that playing one copies nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Template.h"

namespace nv1::game {

class QxActorFlashGoAction {
 public:
  using BeforeFirstShowCallback = std::function<void(SceneObject* instanceRoot)>;

  QxActorFlashGoAction(std::string actionKey, std::shared_ptr<const nv1::Template> flashTemplate, bool loop,
                       float fallbackDurationSeconds, float maxDurationSeconds,
                       BeforeFirstShowCallback beforeFirstShow = nullptr)
      : actionKey_(std::move(actionKey)),
        template_(std::move(flashTemplate)),
        loop_(loop),
        fallbackDurationSeconds_(fallbackDurationSeconds),
        maxDurationSeconds_(maxDurationSeconds),
        beforeFirstShow_(std::move(beforeFirstShow)) {}

  static std::shared_ptr<const QxActorFlashGoAction> Make(std::string actionKey, std::shared_ptr<const nv1::Template> flashTemplate,
                                                          bool loop, float fallbackDurationSeconds, float maxDurationSeconds,
                                                          BeforeFirstShowCallback beforeFirstShow = nullptr) {
    return std::make_shared<const QxActorFlashGoAction>(std::move(actionKey), std::move(flashTemplate), loop,
                                                        fallbackDurationSeconds, maxDurationSeconds,
                                                        std::move(beforeFirstShow));
  }

  const std::string& ActionKey() const { return actionKey_; }
  const std::shared_ptr<const nv1::Template>& Template() const { return template_; }
  bool Loop() const { return loop_; }
  float FallbackDurationSeconds() const { return fallbackDurationSeconds_; }
  float MaxDurationSeconds() const { return maxDurationSeconds_; }
  const BeforeFirstShowCallback& BeforeFirstShow() const { return beforeFirstShow_; }

  // This action with another loop flag. The copy is made once and kept, so playing an action as
  // a loop every frame allocates nothing.
  std::shared_ptr<const QxActorFlashGoAction> WithLoop(bool loop) const {
    auto& copy = loop ? loopingCopy_ : oneShotCopy_;
    if (!copy)
      copy = Make(actionKey_, template_, loop, fallbackDurationSeconds_, maxDurationSeconds_, beforeFirstShow_);
    return copy;
  }

 private:
  std::string actionKey_;
  std::shared_ptr<const nv1::Template> template_;
  bool loop_;
  float fallbackDurationSeconds_;
  float maxDurationSeconds_;
  BeforeFirstShowCallback beforeFirstShow_;
  mutable std::shared_ptr<const QxActorFlashGoAction> loopingCopy_;
  mutable std::shared_ptr<const QxActorFlashGoAction> oneShotCopy_;
};

using QxActorFlashGoActionPtr = std::shared_ptr<const QxActorFlashGoAction>;

}  // namespace nv1::game
