/*
 * Slides a modal up into place as a coroutine, leaving the final position and the clean-up to the
 * destructor of a local Landing. The start is measured first, then the input blocker is created,
 * then the position is eased frame by frame.
 */
#include "src/ui/Nv1ModalPresentationUtility.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Waits.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "src/ui/Nv1MainMenuModalBackgroundLayout.h"

namespace nv1::game {

namespace {

// Lands the modal and removes the blocker when the slide ends, however it ends. The modal is
// held by a Ref and tested every time: the screen may be destroyed during its slide.
struct Landing {
  Ref<RectTransform> modal;
  Vector2 shown;
  Ref<SceneObject> blocker;
  ~Landing() {
    if (modal) modal->SetAnchoredPosition(shown);
    if (blocker) Object::Destroy(blocker.get());
  }
};

}  // namespace

Task<void> Nv1ModalPresentationUtility::PlayPresentationAsync(RectTransform* modalRect, CancellationToken token) {
  if (!modalRect) throw ArgumentError("modalRect");
  // Built before the first check that can throw after it, so each later exit restores the shown
  // position. The blocker stays empty until it exists.
  Landing landing{Ref<RectTransform>(modalRect), modalRect->anchoredPosition(), {}};
  token.ThrowIfCancellationRequested();
  Canvas::ForceUpdateCanvases();
  SceneObject* modal = modalRect->sceneObject();
  SceneObject* parent = modal->parent();
  RectTransform* host = parent ? parent->rectTransform() : nullptr;
  if (!host) throw InvalidOperationError(modal->name() + ": its interface host has no rectangle");
  auto* layout = modal->GetComponent<Nv1MainMenuModalBackgroundLayout>();
  if (layout && !layout->RefreshLayout()) throw InvalidOperationError(modal->name() + " 的全屏背景适配未完成初始化。");

  // Takes the larger of the modal's and its background's distance, then the host's height, then
  // the fixed height, so the slide never starts from a zero distance.
  float distance = modalRect->rect().height;
  if (layout) distance = std::max(distance, layout->GetRequiredVerticalSlideDistance());
  if (distance <= 0) distance = host->rect().height;
  if (distance <= 0) distance = FallbackDesignHeight;
  const Vector2 shown = landing.shown;
  const Vector2 hidden{shown.x, shown.y - distance};

  SceneObject* blocker = SceneObject::Create(modal->name() + "PresentationInputBlocker", parent, TransformKind::Rect);
  landing.blocker = Ref<SceneObject>(blocker);
  blocker->SetLayer(modal->layer());
  RectTransform* blockerRect = blocker->rectTransform();
  blockerRect->SetAnchorMin({0, 0});
  blockerRect->SetAnchorMax({1, 1});
  blockerRect->SetOffsetMin({0, 0});
  blockerRect->SetOffsetMax({0, 0});
  Image* image = blocker->AddComponent<Image>();
  image->SetColor({0, 0, 0, 0});
  image->SetRaycastTarget(true);
  // Taking the modal's own index pushes the modal one place up, so it stays above the blocker and
  // can still be drawn over it.
  blocker->SetSiblingIndex(modal->GetSiblingIndex());

  modalRect->SetAnchoredPosition(hidden);
  float elapsed = 0;
  while (elapsed < PresentationDuration) {
    token.ThrowIfCancellationRequested();
    if (!landing.modal) co_return;
    const float t = std::clamp(elapsed / PresentationDuration, 0.0f, 1.0f);
    // Slow at both ends: a quarter of the time (t 0.25) gives 0.15625 of the way. The loop stops
    // before t reaches 1, and Landing sets the exact end position.
    const float e = 3 * t * t - 2 * t * t * t;
    landing.modal->SetAnchoredPosition({shown.x, hidden.y + (shown.y - hidden.y) * e});
    elapsed += Time::unscaledDeltaTime();
    co_await NextFrame(token);
  }
}

}  // namespace nv1::game
