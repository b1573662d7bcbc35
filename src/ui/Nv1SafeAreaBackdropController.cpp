/*
 * Places the bar by stretching its own rectangle along one edge, and does so again whenever the
 * notch or the number of enabled projection layers changes. It measures nothing itself: Refresh
 * reads the canvas units and side that the last poll left in the service. Awake caches the two
 * references Refresh needs, and the subscriptions last from enable to disable.
 */
#include "src/ui/Nv1SafeAreaBackdropController.h"

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "src/ui/Nv1SafeAreaProjectionLayer.h"
#include "src/ui/Nv1SafeAreaService.h"

namespace nv1::game {

void Nv1SafeAreaBackdropController::Awake() {
  rectTransform_ = Ref<RectTransform>(rectTransform());
  backdropImage = Ref<Image>(GetComponent<Image>());
  if (!backdropImage) Log::Error("[Nv1 SafeArea] 边条节点缺少 Image 组件。", sceneObject());
}

void Nv1SafeAreaBackdropController::OnEnable() {
  const QxCallback<> refresh(this, &Nv1SafeAreaBackdropController::Refresh);
  Nv1SafeAreaService::OnSafeAreaChanged.Add(refresh);
  Nv1SafeAreaProjectionLayer::OnProjectedLayerCountChanged.Add(refresh);
  // Changes raised while this was disabled were missed, so the current state is read once here.
  Refresh();
}

void Nv1SafeAreaBackdropController::OnDisable() {
  const QxCallback<> refresh(this, &Nv1SafeAreaBackdropController::Refresh);
  Nv1SafeAreaService::OnSafeAreaChanged.Remove(refresh);
  Nv1SafeAreaProjectionLayer::OnProjectedLayerCountChanged.Remove(refresh);
}

void Nv1SafeAreaBackdropController::Refresh() {
  RectTransform* rect = rectTransform_.get();
  Image* image = backdropImage.get();
  if (!rect || !image) return;
  const float units = Nv1SafeAreaService::NotchInsetCanvasUnits();
  const bool visible =
      units > MinVisibleInsetCanvasUnits && Nv1SafeAreaProjectionLayer::ActiveProjectedLayerCount() > 0;
  image->SetEnabled(visible);
  if (!visible) return;
  const float side = Nv1SafeAreaService::IsNotchOnLeft() ? 0.0f : 1.0f;
  // Anchors and pivot share one edge, so the width grows inward from it: with the notch on the
  // right, side is 1 and the bar extends leftwards.
  rect->SetAnchorMin({side, 0});
  rect->SetAnchorMax({side, 1});
  rect->SetPivot({side, 0.5f});
  rect->SetAnchoredPosition({0, 0});
  rect->SetSizeDelta({units, 0});
}

}  // namespace nv1::game
