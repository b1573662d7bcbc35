/*
 * Shows a short message and destroys its object after a real-time wait. TryShow checks the
 * template, places a copy on top of its siblings and hands over to Show, which sets the text,
 * plays the optional pop and starts the wait. Each wait has its own cancellation source, and
 * dismissCancellation holds the current one. A second Show or the object's destruction cancels
 * that source, so an outdated wait cannot remove a toast that was shown again.
 */
#include "src/ui/Nv1AutoDismissTipView.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/QxUtility.h"
#include "src/ui/Nv1PopAnimationView.h"

namespace nv1::game {

void Nv1AutoDismissTipView::Reflect(Reflector& r) {
  r.Field("messageText", messageText);
  r.Field("popAnimation", popAnimation);
}

int Nv1AutoDismissTipView::VisibleMilliseconds(float visibleSeconds) {
  // A request for 0.2 s is raised to 0.5 and gives 500; 2 s gives 2000. Zero and negative requests
  // also give 500.
  return int(std::lround(double(std::max(visibleSeconds, MinimumVisibleSeconds)) * 1000));
}

void Nv1AutoDismissTipView::Show(const std::string& message, float visibleSeconds) {
  if (!messageText) {
    Log::Error("[Nv1AutoDismissTipView] prefab 缺少 messageText。", sceneObject());
    Object::Destroy(sceneObject());
    return;
  }
  Nv1LanguageFontService::ApplyLanguageFont(messageText.get(), Qx_Language_Type::ChineseSimplified);
  messageText->SetText(message);
  if (popAnimation) popAnimation->Play();
  // The earlier wait must end before the new one is stored, or it would destroy the toast at its
  // old time.
  CancelDismiss();
  auto source = std::make_shared<CancellationTokenSource>();
  // The member and the routine share the source: the member is used to cancel it, and the routine
  // compares it with the member when the wait is over.
  dismissCancellation = source;
  StartRoutine(DismissAfterDelayAsync(VisibleMilliseconds(visibleSeconds), std::move(source)));
}

Task<void> Nv1AutoDismissTipView::DismissAfterDelayAsync(int milliseconds,
                                                         std::shared_ptr<CancellationTokenSource> source) {
  try {
    co_await WaitForRealtimeSeconds(milliseconds / 1000.0, source->Token());
  } catch (const OperationCanceledError&) {
    // Cancelled means that a newer Show or OnDestroy has taken over, so the object is left alone.
    co_return;
  } catch (const std::exception& e) {
    Log::Error(std::string("----Nv1AutoDismissTipView.DismissAfterDelayAsync---- 2026-07-29 Kf ") + e.what(),
               sceneObject());
    co_return;
  }
  // Clearing the member before Destroy leaves OnDestroy nothing to cancel, so the disposed source
  // is not touched again.
  if (dismissCancellation == source) dismissCancellation = nullptr;
  source->Dispose();
  Object::Destroy(sceneObject());
}

void Nv1AutoDismissTipView::CancelDismiss() {
  // The source is taken out of the member before Cancel, so a repeated call finds null and does
  // nothing.
  std::shared_ptr<CancellationTokenSource> source = std::move(dismissCancellation);
  dismissCancellation = nullptr;
  if (source) source->Cancel();
}

void Nv1AutoDismissTipView::OnDestroy() { CancelDismiss(); }

bool Nv1AutoDismissTipUtility::TryShow(SceneObject* uiParent, const std::string& message, float visibleSeconds) {
  constexpr const char* kTag = "----Nv1AutoDismissTipUtility.TryShow---- 2026-07-29 Kf ";
  if (!uiParent || message.empty()) return false;
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1AutoDismissTipView::PrefabName);
  if (!prefab) {
    Log::Error(std::string(kTag) + "无法加载 Nv1AutoDismissTipView prefab。");
    return false;
  }
  // Checked on the template before anything is created, so the copy's component is used below
  // without a test.
  if (!prefab->root() || !prefab->root()->GetComponent<Nv1AutoDismissTipView>()) {
    Log::Error(std::string(kTag) + "Nv1AutoDismissTipView 缺少 Nv1AutoDismissTipView。");
    return false;
  }
  SceneObject* created = QxUtility::QxInstantiateUiPrefab(prefab.get(), uiParent, false);
  if (!created) return false;
  auto* tip = created->GetComponent<Nv1AutoDismissTipView>();
  created->transform()->SetAsLastSibling();
  // The object is made active before Show, so the pop animation and the wait start on an active
  // object.
  created->SetActive(true);
  tip->Show(message, visibleSeconds);
  return true;
}

}  // namespace nv1::game
