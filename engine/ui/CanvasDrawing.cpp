/*
 * Walks each root canvas depth first and submits its visible graphics to the render device in
 * device pixels. Draw chooses the transform and starting clip from the root's camera, or fits
 * screen pixels to the device for an overlay, and hands them to a Painter. The Painter passes
 * alpha and clip down as arguments, so a group or mask affects its own subtree and not its
 * siblings. Submission order is what puts one graphic over another, so the walk must keep to
 * hierarchy order.
 */
#include "engine/ui/CanvasDrawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteDrawing.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace nv1 {
namespace {

using Clip = std::optional<RectInt>;

// An absent clip means unbounded, so the other rectangle is the result. Rectangles that lie apart
// give an empty one: x from 0 to 100 against 150 to 200 yields a width of max(0, 100 - 150) = 0.
Clip Intersect(const Clip& a, const RectInt& b) {
  if (!a) return b;
  const int x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const int x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
  return RectInt{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

class Painter {
 public:
  Painter(RenderDevice& device, const Affine2D& worldToDevice) : device_(device), worldToDevice_(worldToDevice) {}

  void Node(SceneObject& object, float alpha, const Clip& clip) {
    for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
      // Under an inherited alpha of 0.5, a group of 0.5 gives 0.25; one that ignores its parents
      // gives 0.5, dropping what was gathered so far.
      if (g->enabled()) alpha = g->ignoreParentGroups() ? g->alpha() : alpha * g->alpha();
    }
    Mask* mask = object.GetComponent<Mask>();
    const bool masking = mask && mask->MaskEnabled();
    for (Graphic* g : object.GetComponents<Graphic>()) {
      if (!g->isActiveAndEnabled()) continue;
      // Hiding the mask's own graphic only skips its painting; its rectangle still clips the
      // children below.
      if (masking && g == mask->graphic() && !mask->showMaskGraphic()) continue;
      Paint(*g, alpha, clip);
    }
    Clip childClip = clip;
    // Only children get the narrowed clip; graphics on the mask's own object were painted with the
    // inherited one.
    if (masking && object.rectTransform()) childClip = Intersect(clip, DeviceBounds(*object.rectTransform()));
    // Nothing below an empty clip can show, so the whole subtree is skipped.
    if (childClip && (childClip->width <= 0 || childClip->height <= 0)) return;
    for (size_t i = 0; i < object.childCount(); ++i) {
      SceneObject* child = object.GetChild(i);
      if (child->activeInHierarchy()) Node(*child, alpha, childClip);
    }
  }

 private:
  RectInt DeviceBounds(const RectTransform& rect) const {
    // Taking the extremes of all the corners gives the upright box around a rotated rectangle and
    // also copes with transforms that flip y.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& c : rect.GetWorldCorners()) {
      const Vector2 p = worldToDevice_.Apply(c.xy());
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    // Edges are rounded and the size is taken from them, so masks that share an edge still meet:
    // 10.4 to 20.6 becomes 10 to 21, a width of 11.
    const int ix0 = int(std::lround(x0)), iy0 = int(std::lround(y0));
    return {ix0, iy0, std::max(0, int(std::lround(x1)) - ix0), std::max(0, int(std::lround(y1)) - iy0)};
  }

  void Paint(Graphic& g, float alpha, const Clip& clip) {
    const UIMesh& mesh = g.GetMesh();
    if (mesh.empty() || alpha <= 0) return;
    const Affine2D toDevice = worldToDevice_ * g.transform()->LocalToWorldMatrix();
    const Color tint = g.tintColor();
    // Without clipSet_, a first graphic with no clip would equal the initial currentClip_ and the
    // device would keep whatever clip it had.
    if (!clipSet_ || clip != currentClip_) {
      device_.SetClipRect(clip);
      currentClip_ = clip;
      clipSet_ = true;
    }
    for (const UIMeshBatch& batch : mesh.batches()) {
      // Transform, tint and alpha go into a scratch copy, so the graphic's mesh stays as it was
      // for the next draw; the buffer is reused between batches.
      vertices_.assign(batch.vertices.begin(), batch.vertices.end());
      for (DrawVertex& v : vertices_) {
        v.position = toDevice.Apply(v.position);
        v.color = v.color * tint;
        v.color.a *= alpha;
      }
      SubmitWithMaterial(device_, batch.texture.get(), vertices_, batch.indices, g.material().get(), nullptr);
    }
  }

  RenderDevice& device_;
  Affine2D worldToDevice_;
  Clip currentClip_;
  bool clipSet_ = false;
  std::vector<DrawVertex> vertices_;
};

}  // namespace

void CanvasDrawing::Draw(Canvas& root, RenderDevice& device) {
  SceneObject& object = *root.sceneObject();
  if (!object.activeInHierarchy()) return;
  Affine2D worldToDevice;
  Clip clip;
  if (Camera* camera = root.eventCamera()) {
    const CameraProjection projection = camera->Projection();
    worldToDevice = projection.WorldToDevice();
    clip = projection.DeviceViewport();
  } else {
    // Overlay canvases live in screen pixels; the device may have another size.
    const RectInt d = device.ScreenRect();
    const float sx = float(d.width) / float(std::max(1, Screen::width()));
    const float sy = float(d.height) / float(std::max(1, Screen::height()));
    // World y points up and device y down: on a 1080 high screen and a 540 high device, y = 0 maps
    // to 540 and y = 1080 to 0.
    worldToDevice = {sx, 0, 0, -sy, 0, float(d.height)};
  }
  device.SetRenderTarget(nullptr);
  Painter painter(device, worldToDevice);
  painter.Node(object, 1.0f, clip);
  device.SetClipRect(std::nullopt);
}

void CanvasDrawing::DrawAll(RenderDevice& device) {
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) Draw(*canvas, device);
}

}  // namespace nv1
