#pragma once
// The local advert service's full-screen advert: on a canvas of its own above everything, a
// panel with a title, a countdown to the reward and a close button. When the countdown runs out
// the reward is earned and the panel closes; the close button (or the advert's own early close,
// when the service is set to close) ends it without the reward. It reports its end exactly once,
// also when it is destroyed otherwise, so a show never waits for ever. Counts unscaled time, so
// the game's speed does not change how long an advert lasts.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/LocalAdvertService.h"

namespace nv1 {
class Button;
class Image;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1LocalAdvertView final : public Component {
  NV1_COMPONENT(Nv1LocalAdvertView)
 public:
  static constexpr const char* PrefabName = "Nv1LocalAdvertView";

  Ref<Image> panelImage;
  Ref<Text> titleText;
  Ref<Text> countdownText;
  Ref<Button> closeButton;
  Ref<Image> closeButtonImage;

  // False, with "[Nv1LocalAdvertView] prefab 引用不完整。", when a reference is missing.
  bool Initialize(LocalAdvertService::Presentation presentation);
  // The panel from its template at the scene's top; false (nothing left behind, nothing
  // reported to the presentation) when it cannot be shown.
  static bool Present(LocalAdvertService::Presentation presentation);

  double RemainingSeconds() const { return presentation_.watchSeconds - elapsed_; }

  void Reflect(Reflector& r) override;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void RefreshCountdown();
  void Finish(bool earned);
  void OnCloseClicked();

  LocalAdvertService::Presentation presentation_;
  double elapsed_ = 0;
  bool isBound_ = false;
  bool isFinished_ = false;
};

}  // namespace nv1::game
