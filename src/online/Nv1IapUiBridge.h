#pragma once
// Lets the purchase flow, which has no screen of its own, show its messages and a loading
// indicator on the screen that started the purchase: the bank binds its dialog and its loading
// mask while it is open. Unbound, loading changes do nothing and tips become warning logs.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1::game {

class Nv1IapUiBridge {
 public:
  using LoadingAction = std::function<void(bool)>;

  // Replaces any earlier binding.
  static void Bind(Nv1DialogView* dialogView, LoadingAction setLoadingVisible);
  // Clears the binding when dialogView is the bound dialog; otherwise nothing.
  static void Unbind(const Nv1DialogView* dialogView);
  // The message is not shown: only the indicator.
  static void ShowLoading(const std::string& message);
  static void HideLoading();
  // Hides the indicator, then broadcasts "EVENT_PAY_FAILED" with the reason ("AlreadyNotified"
  // when none is given: the player has already been told).
  static void NotifyPurchaseFlowFailed(const std::string* reason = nullptr);
  // A notice on the bound dialog; a warning log without one; an empty message is ignored.
  static void ShowTip(const std::string& message);

  static Nv1DialogView* ActiveDialog() { return activeDialog_.get(); }
  static bool HasLoadingAction() { return static_cast<bool>(setLoadingVisible_); }
  static void ResetForTests();

 private:
  static inline Ref<Nv1DialogView> activeDialog_;
  static inline LoadingAction setLoadingVisible_;
};

// The names under which the purchase flow reaches the bridge.
class QxUIManager {
 public:
  static QxUIManager& InstanceValue() {
    static QxUIManager instance;
    return instance;
  }
  void ShowLoadingView2(const std::string& message) { Nv1IapUiBridge::ShowLoading(message); }
  void CloseLoadingView2() { Nv1IapUiBridge::HideLoading(); }
};

class QxUI_Tip_v2 {
 public:
  static void ShowTipMsg(const std::string& message) { Nv1IapUiBridge::ShowTip(message); }
  static void ShowTipMsg_Popup(const std::string& message) { Nv1IapUiBridge::ShowTip(message); }
};

}  // namespace nv1::game
