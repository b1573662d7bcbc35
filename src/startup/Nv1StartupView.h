#pragma once
// The splash shown while start-up runs: a launch image that shows the phone picture on
// elongated screens and the tablet picture on squarer ones (longer side over shorter side below
// 1.5), stretched over the image's rectangle. It lives under the controller's object, so it
// stays on screen while the city scene replaces the start-up scene, until start-up closes it.
//
// A start-up that fails leaves the splash up; ShowFailure puts a short text on it so that the
// failure is never invisible (the log has the whole story).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace nv1::game {

class Nv1StartupView final : public Component {
  NV1_COMPONENT(Nv1StartupView)

 public:
  static constexpr float TabletLandscapeAspectUpperBound = 1.5f;

  Nv1StartupView() { SkipFrameCallbacks(); }

  // Picks the picture for the screen and shows the view; false (with an error naming the view)
  // when a reference is missing or the screen has no size.
  bool Initialize();
  // Deactivates the view's object, then destroys it.
  void Close();
  // Shows the text on the failure line when the view has one; `font` serves when the line has
  // none of its own. Nothing is drawn without any font.
  void ShowFailure(const std::string& message, std::shared_ptr<TextMeasurer> font);
  // Latin, CJK and Arabic faces from the system's font packages (the ones nv1-pack copies
  // into the package), for a failure line when the package gives no font; null without them.
  static std::shared_ptr<TextMeasurer> SystemFallbackFont();

  void Reflect(Reflector& r) override;

  Ref<Image> launchImage;
  std::shared_ptr<Sprite> phoneSprite;
  std::shared_ptr<Sprite> tabletSprite;
  Ref<Text> failureText;  // optional
};

}  // namespace nv1::game
