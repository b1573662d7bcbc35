/*
 * Places a background over the safe viewport by converting the viewport's corners into the modal
 * root's space. Initialize must store the two rectangles first; RefreshLayout can then be
 * repeated, since it sets every value outright. The slide distance is read from what the last
 * refit wrote.
 */
#include "src/ui/Nv1MainMenuModalBackgroundLayout.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"

namespace nv1::game {

void Nv1MainMenuModalBackgroundLayout::Reflect(Reflector& r) { r.Field("backgroundRect", backgroundRect); }

bool Nv1MainMenuModalBackgroundLayout::Initialize(RectTransform* safeViewport) {
  modalRootRect = Ref<RectTransform>(rectTransform());
  safeViewportRect = Ref<RectTransform>(safeViewport);
  return ValidateStaticContract();
}

bool Nv1MainMenuModalBackgroundLayout::ValidateStaticContract() {
  if (!modalRootRect || !safeViewportRect || !backgroundRect) {
    Log::Error("[Nv1 ModalBackground] modal 根、安全可视区域或背景引用不完整。", sceneObject());
    return false;
  }
  // RefreshLayout works out the position in the root's own space and writes it to the background
  // directly, which holds only for a direct child.
  if (backgroundRect->sceneObject()->parent() != modalRootRect->sceneObject()) {
    Log::Error("[Nv1 ModalBackground] 全屏背景或透明输入层必须是 modal 根的直接子节点。", sceneObject());
    return false;
  }
  return true;
}

bool Nv1MainMenuModalBackgroundLayout::RefreshLayout() {
  if (!modalRootRect || !safeViewportRect || !backgroundRect) return false;
  safeViewportWorldCorners = safeViewportRect->GetWorldCorners();
  // Corners 0 and 2 are diagonal opposites. With a at (-600, -320) and b at (680, 320), the centre
  // is (40, 0) and the size 1280 x 640.
  const Vector3 a = modalRootRect->InverseTransformPoint(safeViewportWorldCorners[0]);
  const Vector3 b = modalRootRect->InverseTransformPoint(safeViewportWorldCorners[2]);
  RectTransform* background = backgroundRect.get();
  background->SetAnchorMin({0.5f, 0.5f});
  background->SetAnchorMax({0.5f, 0.5f});
  background->SetPivot({0.5f, 0.5f});
  background->SetAnchoredPosition({(a.x + b.x) / 2, (a.y + b.y) / 2});
  background->SetSizeDelta({std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
  background->SetLocalRotation(0);
  background->SetLocalScale({1, 1, 1});
  return true;
}

float Nv1MainMenuModalBackgroundLayout::GetRequiredVerticalSlideDistance() const {
  if (!backgroundRect) return 0;
  // A height of 640 at y -20 gives 660.
  return backgroundRect->rect().height + std::fabs(backgroundRect->anchoredPosition().y);
}

}  // namespace nv1::game
