/*
 * Fits one interface root beside the notch by changing its horizontal scale and its anchored x.
 * Enabling a layer counts it, subscribes the fit to safe-area changes, fits at once and then
 * announces the new count; disabling takes back the subscription and the count. The fit combines
 * the inset stored in the safe-area service with the width of the nearest canvas above the root.
 */
#include "src/ui/Nv1SafeAreaProjectionLayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "src/ui/Nv1SafeAreaService.h"

namespace nv1::game {

Nv1StaticEvent Nv1SafeAreaProjectionLayer::OnProjectedLayerCountChanged;
int Nv1SafeAreaProjectionLayer::activeProjectedLayerCount = 0;

void Nv1SafeAreaProjectionLayer::OnEnable() {
  projectionRoot = Ref<RectTransform>(rectTransform());
  // Counted before the event below is raised, so that listeners who read the count already see
  // this layer.
  ++activeProjectedLayerCount;
  Nv1SafeAreaService::OnSafeAreaChanged.Add(QxCallback<>(this, &Nv1SafeAreaProjectionLayer::ApplyProjectedViewportFit));
  ApplyProjectedViewportFit();
  OnProjectedLayerCountChanged.Raise();
}

void Nv1SafeAreaProjectionLayer::OnDisable() {
  Nv1SafeAreaService::OnSafeAreaChanged.Remove(
      QxCallback<>(this, &Nv1SafeAreaProjectionLayer::ApplyProjectedViewportFit));
  // The floor of 0 matters after ResetForTests, which zeroes the count even if layers are still
  // enabled.
  activeProjectedLayerCount = std::max(activeProjectedLayerCount - 1, 0);
  OnProjectedLayerCountChanged.Raise();
}

void Nv1SafeAreaProjectionLayer::ApplyProjectedViewportFit() {
  RectTransform* root = projectionRoot.get();
  if (!root) {
    Log::Error("[Nv1 SafeArea] 投射根缺少 RectTransform，已跳过安全区适配。", sceneObject());
    return;
  }
  SceneObject* parent = root->sceneObject()->parent();
  Canvas* canvas = parent ? Canvas::FindNearest(parent) : nullptr;
  if (!canvas) {
    Log::Error("[Nv1 SafeArea] 投射根缺少父级 Canvas，已跳过安全区适配。", sceneObject());
    return;
  }
  RectTransform* canvasRect = canvas->rectTransform();
  if (!canvasRect) {
    Log::Error("[Nv1 SafeArea] 主城 Canvas 缺少 RectTransform，已跳过安全区适配。", sceneObject());
    return;
  }
  float canvasWidth = canvasRect->rect().width;
  const float scale = canvas->scaleFactor();
  // A canvas not laid out yet: the width it will have once it covers the screen.
  if (canvasWidth <= 0 && Screen::width() > 0 && scale > 0) canvasWidth = static_cast<float>(Screen::width()) / scale;
  const float rootWidth = root->rect().width;
  if (canvasWidth <= 0 || rootWidth <= 0) {
    Log::Error("[Nv1 SafeArea] 投射根或主城 Canvas 宽度无效，已跳过安全区适配。", sceneObject());
    return;
  }
  const float units = std::max(Nv1SafeAreaService::NotchInsetCanvasUnits(), 0.0f);
  // At least one unit stays available, so the squeeze remains above zero even when the inset is as
  // wide as the canvas.
  const float available = std::max(canvasWidth - units, 1.0f);
  // On a canvas of 2000 units with an inset of 100, 1900 are available: a root 2000 wide is
  // squeezed to 0.95, one 1800 wide keeps 1.
  const float squeeze = rootWidth > available ? available / rootWidth : 1.0f;
  root->SetLocalScale({squeeze, 1, 1});
  const Vector2 anchored = root->anchoredPosition();
  // The x is set outright, not added to the old one, so repeated fits do not drift; an inset of
  // 100 on the left gives x = 50.
  root->SetAnchoredPosition({Nv1SafeAreaService::IsNotchOnLeft() ? units / 2 : -units / 2, anchored.y});
}

void Nv1SafeAreaProjectionLayer::ResetForTests() {
  OnProjectedLayerCountChanged.Clear();
  activeProjectedLayerCount = 0;
}

}  // namespace nv1::game
