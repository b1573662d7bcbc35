/*
 * Keeps one shared list of enabled canvases and works out where and how large each root canvas
 * lies. Enabling a root, or changing its mode, camera, plane distance or scale, leads to
 * UpdatePlacement, which turns the root's pixel area and scale into a rectangle.
 * ForceUpdateCanvases runs the same placement for all roots and only then rebuilds layouts,
 * because a placement that finds a new scale marks layouts dirty. Nested canvases pass questions
 * about scale, pixels and camera up to their root.
 */
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <tuple>

#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"

namespace nv1 {
namespace {

struct Registry {
  std::vector<Ref<Canvas>> enabled;
  long nextSequence = 1;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

// Zero, negative and NaN values all fail the comparison and become 1, so the result can be divided
// by.
float Positive(float v) { return v > 0 ? v : 1.0f; }

}  // namespace

void Canvas::Awake() {
  // UpdatePlacement gives up on an object without a rect transform, so a missing one is added
  // here.
  if (!sceneObject()->rectTransform()) sceneObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  Registry& r = TheRegistry();
  // Each enabling takes a fresh, higher number, so a canvas switched off and on again draws after
  // the others it ties with.
  enableSequence_ = r.nextSequence++;
  r.enabled.push_back(Ref<Canvas>(this));
  if (isRootCanvas()) UpdatePlacement();
}

void Canvas::OnDisable() {
  auto& list = TheRegistry().enabled;
  // References whose canvas no longer exists are swept out along with this one.
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; }),
             list.end());
}

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  if (isActiveAndEnabled() && isRootCanvas()) UpdatePlacement();
}

void Canvas::SetWorldCamera(Camera* camera) {
  worldCamera_ = camera;
  if (isActiveAndEnabled() && isRootCanvas()) UpdatePlacement();
}

void Canvas::SetPlaneDistance(float d) {
  planeDistance_ = d;
  if (isActiveAndEnabled() && isRootCanvas()) UpdatePlacement();
}

void Canvas::SetScaleFactor(float factor) {
  // Text and images measure in the canvas's pixels: every layout below may change.
  if (factor != scaleFactor_) SetLayoutDirty();
  scaleFactor_ = factor;
  if (isActiveAndEnabled() && isRootCanvas()) UpdatePlacement();
}

// Disabled canvases above are passed over, so disabling an outer canvas turns the one nested in it
// into a root.
bool Canvas::isRootCanvas() const {
  for (const SceneObject* o = sceneObject()->parent(); o; o = o->parent()) {
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // The climb doesn't stop at the first match: the outermost enabled canvas wins, and with none
  // above the canvas is its own root.
  Canvas* root = const_cast<Canvas*>(this);
  for (const SceneObject* o = sceneObject()->parent(); o; o = o->parent()) {
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

bool Canvas::usesCamera() const {
  const Canvas* root = rootCanvas();
  return root->renderMode_ == RenderMode::ScreenSpaceCamera && root->worldCamera_;
}

Camera* Canvas::eventCamera() const { return usesCamera() ? rootCanvas()->worldCamera_.get() : nullptr; }

Rect Canvas::pixelRect() const {
  const Canvas* root = rootCanvas();
  if (root->usesCamera()) return root->worldCamera_->pixelRect();
  return {0, 0, float(Screen::width()), float(Screen::height())};
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  // The recursion is one step deep, since a root's rootCanvas() is itself.
  if (root != this) return root->scaleFactor();
  if (CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    // The scaler is given the root's pixel area, so under a camera it fits its reference
    // resolution to the viewport and not to the whole screen.
    Rect px = pixelRect();
    return Positive(scaler->ComputeScaleFactor({px.width, px.height}));
  }
  return Positive(scaleFactor_);
}

float Canvas::referencePixelsPerUnit() const {
  const Canvas* root = rootCanvas();
  if (root != this) return root->referencePixelsPerUnit();
  if (CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->referencePixelsPerUnit();
  return referencePixelsPerUnit_;
}

void Canvas::UpdatePlacement() {
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas()) return;
  const Rect px = pixelRect();
  const float s = scaleFactor();
  // This catches scale changes that bypass SetScaleFactor, such as a resized screen seen through a
  // scaler. The stored value starts at 0 while scaleFactor() is above 0, so the first placement
  // marks the layouts too.
  if (s != placedScaleFactor_) {
    placedScaleFactor_ = s;
    SetLayoutDirty();
  }
  // With both anchors in one corner the size delta is the whole size: 1920 by 1080 pixels at scale
  // 2 give 960 by 540 canvas units.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({px.width / s, px.height / s});

  // The pivot is in the middle, so the position is the centre of the pixel area: (960, 540) for a
  // 1920 by 1080 screen.
  Vector3 worldPosition{px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0};
  float worldScale = s;
  if (usesCamera()) {
    const Camera* camera = worldCamera_.get();
    // The orthographic size is half the view's height. A size of 5 over 1000 pixels gives 0.01
    // world units per pixel, and a scale of 2 then becomes a world scale of 0.02.
    const float unitsPerPixel = px.height > 0 ? 2 * camera->orthographicSize() / px.height : 1.0f;
    worldScale = s * unitsPerPixel;
    const Vector3 c = camera->transform()->position();
    worldPosition = {c.x, c.y, c.z + planeDistance_};
  }
  Vector3 parentScale{1, 1, 1};
  if (Transform* p = transform()->parent()) parentScale = p->lossyScale();
  // Dividing by the parent's scale keeps the world scale as computed: 2 under a parent scaled by 4
  // is stored as 0.5.
  rt->SetLocalScale({worldScale / Positive(parentScale.x), worldScale / Positive(parentScale.y), 1});
  rt->SetRotation(0);
  rt->SetPosition(worldPosition);
}

Canvas* Canvas::FindNearest(const SceneObject* object) {
  for (const SceneObject* o = object; o; o = o->parent()) {
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  std::vector<Canvas*> roots;
  for (const Ref<Canvas>& ref : TheRegistry().enabled) {
    Canvas* c = ref.get();
    if (c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  // Tuples compare from left to right, so a camera canvas comes before an overlay whatever their
  // sorting orders. Overlays all carry depth 0, which leaves the sorting order to decide among
  // them, then the enabling number.
  auto key = [](const Canvas* c) {
    const bool camera = c->usesCamera();
    return std::make_tuple(camera ? 0 : 1, camera ? c->worldCamera_->depth() : 0.0f, c->sortingOrder_,
                           c->enableSequence_);
  };
  std::stable_sort(roots.begin(), roots.end(), [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
  return roots;
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* c : RootCanvasesInDrawOrder()) c->UpdatePlacement();
  // Unchanged frames cost nothing: only layouts that something reached are rebuilt.
  if (!SceneObject::TakeLayoutMarksPending()) return;
  for (Canvas* c : RootCanvasesInDrawOrder()) LayoutRebuilder::RebuildChangedLayoutsUnder(*c->sceneObject());
}

void Canvas::ResetForTests() { TheRegistry() = Registry{}; }

void Canvas::Reflect(Reflector& r) {
  r.Field("renderMode", renderMode_, kRenderModeMembers);
  r.Field("worldCamera", worldCamera_);
  r.Field("planeDistance", planeDistance_);
  r.Field("sortingOrder", sortingOrder_);
  r.Field("scaleFactor", scaleFactor_);
  r.Field("referencePixelsPerUnit", referencePixelsPerUnit_);
}

}  // namespace nv1
