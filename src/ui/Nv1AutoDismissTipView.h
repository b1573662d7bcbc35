#pragma once
// A toast: a short message that pops in and goes by itself after a while of real time (at least
// 0.5 s). Showing it again replaces the message and starts the wait anew; destroying it ends
// the wait. Its messages are the developer menu's, written in Chinese, so its text is drawn in
// the simplified Chinese font whatever the player's language.
#include <memory>
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace nv1 {
class Text;
}

namespace nv1::game {

class Nv1PopAnimationView;

class Nv1AutoDismissTipView final : public Component {
  NV1_COMPONENT(Nv1AutoDismissTipView)
 public:
  static constexpr const char* PrefabName = "Nv1AutoDismissTipView";
  static constexpr float DefaultVisibleSeconds = 2;
  static constexpr float MinimumVisibleSeconds = 0.5f;

  Ref<Text> messageText;
  Ref<Nv1PopAnimationView> popAnimation;  // optional

  // Without the message text: "[Nv1AutoDismissTipView] prefab 缺少 messageText。" and the toast
  // destroys itself.
  void Show(const std::string& message, float visibleSeconds = DefaultVisibleSeconds);
  // The real milliseconds a toast asked for that long stays: max(seconds, 0.5) to the nearest.
  static int VisibleMilliseconds(float visibleSeconds);
  bool IsDismissPending() const { return dismissCancellation != nullptr; }

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  Task<void> DismissAfterDelayAsync(int milliseconds, std::shared_ptr<CancellationTokenSource> source);
  void CancelDismiss();

  std::shared_ptr<CancellationTokenSource> dismissCancellation;
};

// Shows a toast as the parent's last child (drawn above its siblings).
class Nv1AutoDismissTipUtility {
 public:
  // False, silently, for a null parent or an empty message; false, logged, when the template
  // or its component is missing.
  static bool TryShow(SceneObject* uiParent, const std::string& message,
                      float visibleSeconds = Nv1AutoDismissTipView::DefaultVisibleSeconds);
};

}  // namespace nv1::game
