/*
 * Routes the purchase flow's tips and loading changes to the screen bound at that moment. The
 * binding is one static dialog reference and one static loading action, set and cleared together,
 * so a later Bind redirects every following call.
 */
#include "src/online/Nv1IapUiBridge.h"

#include <utility>

#include "engine/core/Log.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxMessenger.h"
#include "src/app/QxUIDefine.h"

namespace nv1::game {

void Nv1IapUiBridge::Bind(Nv1DialogView* dialogView, LoadingAction setLoadingVisible) {
  activeDialog_ = Ref<Nv1DialogView>(dialogView);
  setLoadingVisible_ = std::move(setLoadingVisible);
}

void Nv1IapUiBridge::Unbind(const Nv1DialogView* dialogView) {
  // A screen that closes late must not clear its successor's binding: after Bind(A) and Bind(B),
  // Unbind(A) does nothing.
  if (activeDialog_.get() != dialogView) return;
  activeDialog_ = {};
  setLoadingVisible_ = nullptr;
}

void Nv1IapUiBridge::ShowLoading(const std::string& /*message*/) {
  if (setLoadingVisible_) setLoadingVisible_(true);
}

void Nv1IapUiBridge::HideLoading() {
  if (setLoadingVisible_) setLoadingVisible_(false);
}

void Nv1IapUiBridge::NotifyPurchaseFlowFailed(const std::string* reason) {
  HideLoading();
  // The fallback marker makes the pending purchase in Nv1PlatformIapService end as cancelled
  // without text, so the player is not told twice.
  QxMessenger::Broadcast<std::string>(std::string(QxUIDefine::EVENT_PAY_FAILED),
                                      reason ? *reason : std::string(QxUIDefine::PAY_FAILED_ALREADY_NOTIFIED));
}

void Nv1IapUiBridge::ShowTip(const std::string& message) {
  if (message.empty()) return;
  if (Nv1DialogView* dialog = activeDialog_.get()) {
    dialog->ShowNotice(QxGameLocaleString::GetLocaleString("STR_TIPS"), message);
    return;
  }
  Log::Warning("[Nv1IapUiBridge] 无活动 Dialog，IAP 提示：" + message);
}

void Nv1IapUiBridge::ResetForTests() {
  activeDialog_ = {};
  setLoadingVisible_ = nullptr;
}

}  // namespace nv1::game
