/*
 * Finds what lies under a screen point by walking the root canvases and their graphics in reverse
 * draw order. One shared walk hands each hit to a visitor, whose return value says whether to go
 * on: RaycastAll collects until the end, RaycastFirst stops at once.
 */
#include "engine/ui/CanvasRaycaster.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace nv1 {
namespace {

// An object's graphics come before its children's, the same order the Painter in CanvasDrawing
// uses. If the two walks differed, the first hit would no longer be the graphic seen on top.
void CollectGraphics(SceneObject& object, std::vector<Graphic*>& out) {
  for (Graphic* g : object.GetComponents<Graphic>()) {
    if (g->isActiveAndEnabled()) out.push_back(g);
  }
  for (size_t i = 0; i < object.childCount(); ++i) {
    SceneObject* child = object.GetChild(i);
    if (child->activeInHierarchy()) CollectGraphics(*child, out);
  }
}

template <class Visit>
void Raycast(Vector2 p, Visit&& visit) {
  const std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    Camera* camera = canvas->eventCamera();
    if (camera && !camera->pixelRect().Contains(p)) continue;
    const std::vector<Graphic*> graphics = CanvasRaycaster::GraphicsInDrawOrder(*canvas);
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
      Graphic* graphic = *g;
      if (!graphic->raycastTarget() || !graphic->rectTransform()) continue;
      if (!RectTransformUtility::RectangleContainsScreenPoint(*graphic->rectTransform(), p, camera)) continue;
      if (!graphic->Raycast(p, camera)) continue;
      // Returning leaves both loops, so canvases further down are not tested either.
      if (!visit(RaycastResult{Ref<SceneObject>(graphic->sceneObject()), Ref<Camera>(camera), p})) return;
    }
  }
}

}  // namespace

std::vector<Graphic*> CanvasRaycaster::GraphicsInDrawOrder(Canvas& root) {
  std::vector<Graphic*> out;
  if (root.sceneObject()->activeInHierarchy()) CollectGraphics(*root.sceneObject(), out);
  return out;
}

void CanvasRaycaster::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
  Raycast(screenPoint, [&](RaycastResult r) {
    // Hits are appended; entries already in the caller's list stay.
    results.push_back(std::move(r));
    return true;
  });
}

RaycastResult CanvasRaycaster::RaycastFirst(Vector2 screenPoint) {
  // Stays a default result when the visitor is never called.
  RaycastResult first;
  Raycast(screenPoint, [&](RaycastResult r) {
    first = std::move(r);
    return false;
  });
  return first;
}

}  // namespace nv1
