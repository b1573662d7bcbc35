// The fit of the 1136 x 640 design root and of the map root to the notch-safe viewport, and the
// measuring and fitting of animations in the map's world units.
#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/anim/QxFlashNodeState.h"
#include "src/city/MainMenuViewController.h"
#include "src/ui/Nv1MainMenuModalBackgroundLayout.h"
#include "src/ui/Nv1SafeAreaProjectionLayer.h"

namespace nv1::game {

bool MainMenuViewController::TryGetCanvasSize(Vector2& size) const {
  RectTransform* rt = mainMenuCanvas ? mainMenuCanvas->rectTransform() : nullptr;
  if (!rt) return false;
  size = rt->rect().size();
  // A canvas not placed yet: the size it will have once it covers the screen.
  const float scale = mainMenuCanvas->scaleFactor();
  if (size.x <= 0 && Screen::width() > 0 && scale > 0) size.x = static_cast<float>(Screen::width()) / scale;
  if (size.y <= 0 && Screen::height() > 0 && scale > 0) size.y = static_cast<float>(Screen::height()) / scale;
  return size.x > 0 && size.y > 0;
}

void MainMenuViewController::ApplyMainMenuSafeAreaProjection() {
  if (!safeAreaProjectionLayer || !safeAreaProjectionLayer->isActiveAndEnabled() || !mainMenuDesignRoot ||
      !mainMenuCanvas || !flashRoot)
    return;
  safeAreaProjectionLayer->ApplyProjectedViewportFit();
  Vector2 canvasSize;
  if (!TryGetCanvasSize(canvasSize)) return;

  RectTransform* projection = safeAreaProjectionLayer->rectTransform();
  const Vector3 projectionScale = projection->localScale();
  const float sx = std::max(projectionScale.x, 0.0001f);
  const float sy = std::max(projectionScale.y, 0.0001f);
  const float rootWidth = projection->rect().width;
  const float rootHeight = projection->rect().height > 0 ? projection->rect().height : canvasSize.y;
  const float fit =
      std::min({rootWidth * sx / MAINMENU_DESIGN_WIDTH, rootHeight * sy / MAINMENU_DESIGN_HEIGHT, 1.0f});

  mainMenuDesignRoot->SetLocalScale({fit / sx, fit / sy, 1});
  mainMenuDesignRoot->SetAnchoredPosition({0, 0});
  RefreshFixedModalBackgroundLayouts();

  // World units are canvas units with the origin at the canvas's lower-left corner (the city
  // camera's fit), so the map's lower-left corner lands on the fitted viewport's.
  Transform* map = flashRoot->transform();
  const Vector2 offset = projection->anchoredPosition();
  map->SetLocalScale({fit, fit, map->localScale().z});
  map->SetLocalPosition({canvasSize.x / 2 + offset.x - MAINMENU_DESIGN_WIDTH / 2 * fit,
                         canvasSize.y / 2 + offset.y - MAINMENU_DESIGN_HEIGHT / 2 * fit, map->localPosition().z});
  lastAppliedMainMenuCanvasSize = canvasSize;
}

void MainMenuViewController::RefreshMainMenuViewportForCanvasSizeChange() {
  if (!safeAreaProjectionLayer || !safeAreaProjectionLayer->isActiveAndEnabled() || !mainMenuCanvas) return;
  RectTransform* rt = mainMenuCanvas->rectTransform();
  if (!rt) return;
  const Vector2 size = rt->rect().size();
  if (size.x <= 0 || size.y <= 0) return;
  if (!Approximately(size.x, lastAppliedMainMenuCanvasSize.x) || !Approximately(size.y, lastAppliedMainMenuCanvasSize.y))
    ApplyMainMenuSafeAreaProjection();
}

void MainMenuViewController::RefreshFixedModalBackgroundLayouts() {
  if (!mainMenuDesignRoot) return;
  for (Nv1MainMenuModalBackgroundLayout* layout :
       mainMenuDesignRoot->sceneObject()->GetComponentsInChildren<Nv1MainMenuModalBackgroundLayout>(true))
    layout->RefreshLayout();
}

// ---- measuring animations ------------------------------------------------------------------

Bounds MainMenuViewController::CalculateWorldBounds(SceneObject* object) {
  if (!object) return {};
  for (QxFlashNodeState* node : object->GetComponentsInChildren<QxFlashNodeState>(true)) node->ForceRefreshStateForDebug();
  bool any = false;
  Bounds bounds;
  for (Renderer* renderer : object->GetComponentsInChildren<Renderer>(false)) {
    if (!renderer->isActiveAndEnabled()) continue;
    if (!any) {
      bounds = renderer->bounds();
      any = true;
    } else {
      bounds.Encapsulate(renderer->bounds());
    }
  }
  if (!any) return Bounds(object->transform()->position(), {0, 0, 0});
  return bounds;
}

Bounds MainMenuViewController::CalculateParentLocalBounds(SceneObject* object) {
  if (!object) return {};
  const Bounds world = CalculateWorldBounds(object);
  Transform* parent = object->transform()->parent();
  if (!parent) return world;
  const Vector3 a = parent->InverseTransformPoint(world.min());
  const Vector3 b = parent->InverseTransformPoint(world.max());
  Bounds local;
  local.SetMinMax({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
                  {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)});
  return local;
}

void MainMenuViewController::FitFlashToRect(QxActorFlashGo* flashGo, Rect rect) {
  SceneObject* top = flashGo ? flashGo->TopObject() : nullptr;
  if (!top) return;
  const Bounds measured = CalculateParentLocalBounds(top);
  const Vector3 size = measured.size();
  if (size.x <= 0.01f || size.y <= 0.01f) return;
  // One scale on both axes, so the picture keeps its shape on every screen: it covers the whole
  // rectangle, centred, and what a screen of another shape has no room for is cut evenly.
  Transform* t = top->transform();
  const Vector3 scale = t->localScale();
  const float fit = std::max(rect.width / size.x, rect.height / size.y);
  t->SetLocalScale({scale.x * fit, scale.y * fit, 1});
  const Bounds fitted = CalculateParentLocalBounds(top);
  const Vector3 position = t->localPosition();
  t->SetLocalPosition({position.x + rect.x + (rect.width - fitted.size().x) / 2 - fitted.min().x,
                       position.y + rect.y + (rect.height - fitted.size().y) / 2 - fitted.min().y, position.z});
}

}  // namespace nv1::game
