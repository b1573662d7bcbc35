#pragma once
// Finds the graphics under a screen point, topmost first: root canvases from the last drawn
// to the first, and within a canvas from the last graphic drawn back to the first. A graphic
// counts when it is a raycast target, enabled on an active object, the point lies inside its
// rectangle, and no mask above it leaves the point outside and no canvas group above it stops
// rays. Its alpha and colour do not matter. A camera canvas only takes points inside its
// camera's viewport.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace nv1 {

class Canvas;
class Graphic;

class CanvasRaycaster {
 public:
  static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
  // The topmost hit, or an invalid result.
  static RaycastResult RaycastFirst(Vector2 screenPoint);
  // Graphics enabled on active objects below the canvas, in draw order.
  static std::vector<Graphic*> GraphicsInDrawOrder(Canvas& root);
};

}  // namespace nv1
