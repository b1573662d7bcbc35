#pragma once
// What a run that cannot go on leaves on the screen: a dark cover over everything, which takes
// every tap (nothing under it can go on), and the reason written on it. It lives under the
// controller's object, hidden, until a screen ends the run (MainController::FailRun); the
// program then ends the run at once headless and when the window is closed in a window.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace nv1::game {

class Nv1RunFailureView final : public Component {
  NV1_COMPONENT(Nv1RunFailureView)

 public:
  Nv1RunFailureView() { SkipFrameCallbacks(); }

  // Shows the cover with the message; `font` serves when the text has none of its own. The
  // cover shows without any font, the message then does not.
  void Show(const std::string& message, std::shared_ptr<TextMeasurer> font);

  void Reflect(Reflector& r) override;

  Ref<Text> messageText;
};

}  // namespace nv1::game
