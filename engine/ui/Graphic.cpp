/*
 * Keeps a graphic's mesh and tint current. Setters mark the mesh dirty and notify listeners at
 * once, but the rebuild waits until GetMesh is called. Tint fades run apart from this:
 * CrossFadeColor puts the graphic on a list shared by all graphics, and UpdateTintFades advances
 * that list without dirtying any mesh. Raycast walks up the hierarchy and lets masks and canvas
 * groups veto a hit.
 */
#include "engine/assets/Reflector.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/CallbackGuard.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"

namespace nv1 {
namespace {

std::vector<Ref<Graphic>>& FadingGraphics() {
  static std::vector<Ref<Graphic>> list;
  return list;
}

}  // namespace

Graphic::Graphic() { SkipFrameCallbacks(); }

void Graphic::Awake() {
  if (!sceneObject()->rectTransform()) sceneObject()->AddComponent<RectTransform>();
}

void Graphic::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
  if (m == material_) return;
  material_ = std::move(m);
  SetVerticesDirty();
}

Canvas* Graphic::canvas() const { return Canvas::FindNearest(sceneObject()); }

void Graphic::SetVerticesDirty() {
  meshDirty_ = true;
  if (callbacks_.empty()) return;
  ++callbackDepth_;
  // Callbacks added while running wait for the next change; removed ones are skipped.
  const size_t n = callbacks_.size();
  // The size is read again on each pass because the list can shrink during the run, as when
  // OnDestroy clears it.
  for (size_t i = 0; i < n && i < callbacks_.size(); ++i) {
    if (callbacks_[i].removed) continue;
    // Called through a copy, since a callback that registers another may reallocate the vector and
    // move the stored function.
    std::function<void()> fn = callbacks_[i].fn;
    RunGuarded(fn, sceneObject());
  }
  // Only the outermost run erases removed entries; erasing in a nested run would shift the indexes
  // the outer loops still use.
  if (--callbackDepth_ == 0) {
    callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(), [](const Callback& c) { return c.removed; }),
                     callbacks_.end());
  }
}

int Graphic::RegisterDirtyVerticesCallback(std::function<void()> callback) {
  const int id = nextCallbackId_++;
  callbacks_.push_back({id, std::move(callback)});
  return id;
}

void Graphic::UnregisterDirtyVerticesCallback(int id) {
  // Marked first so that a run in progress skips it; the entry is erased now only when no run is
  // active.
  for (Callback& c : callbacks_)
    if (c.id == id) c.removed = true;
  if (callbackDepth_ == 0) {
    callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(), [](const Callback& c) { return c.removed; }),
                     callbacks_.end());
  }
}

void Graphic::OnRectTransformDimensionsChange() { SetVerticesDirty(); }

void Graphic::OnDestroy() {
  callbacks_.clear();
  fading_ = false;
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  bool ignoreParentGroups = false;
  for (const SceneObject* o = sceneObject(); o; o = o->parent()) {
    for (size_t i = 0; i < o->componentCount(); ++i) {
      Component* c = o->GetComponentAt(i);
      if (!c->IsAlive()) continue;
      if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        // Once a group ignores its parents, later groups in the walk have no say, but masks are
        // still tested up to the root.
        if (!group->enabled() || ignoreParentGroups) continue;
        if (!group->blocksRaycasts()) return false;
        if (group->ignoreParentGroups()) ignoreParentGroups = true;
      } else if (auto* mask = dynamic_cast<Mask*>(c)) {
        if (!mask->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
      }
    }
  }
  return true;
}

const UIMesh& Graphic::GetMesh() {
  if (meshDirty_ || IsMeshStale()) {
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    meshDirty_ = false;
  }
  return mesh_;
}

void Graphic::OnPopulateMesh(UIMesh& mesh) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  mesh.AddRect(nullptr, rt->rect(), {0, 1}, {1, 0}, color_);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  if (!useAlpha) target.a = tint_.a;
  // Zero durations end here, which keeps the division in UpdateTintFades valid. A graphic already
  // listed stays there until the next step drops it.
  if (duration <= 0) {
    tint_ = target;
    fading_ = false;
    return;
  }
  // Starting from the present tint lets a new fade interrupt a running one without a jump.
  fade_ = {tint_, target, duration, 0, ignoreTimeScale};
  fading_ = true;
  // The flag prevents a second entry, which would advance the fade twice per step.
  if (!listedForFade_) FadingGraphics().push_back(Ref<Graphic>(this));
  listedForFade_ = true;
}

void Graphic::UpdateTintFades() {
  auto& list = FadingGraphics();
  for (Ref<Graphic>& ref : list) {
    Graphic* g = ref.get();
    if (g && !g->fading_) g->listedForFade_ = false;
    if (!g || !g->fading_) {
      ref.reset();
      continue;
    }
    g->fade_.elapsed += g->fade_.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    // With a duration of 0.2 and 0.05 elapsed, t is 0.25; the clamp stops a long frame from
    // overshooting the target.
    const float t = Clamp01(g->fade_.elapsed / g->fade_.duration);
    g->tint_ = Color::Lerp(g->fade_.from, g->fade_.to, t);
    if (t >= 1) {
      g->fading_ = false;
      g->listedForFade_ = false;
      ref.reset();
    }
  }
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Graphic>& r) { return !r; }), list.end());
}

void Graphic::Reflect(Reflector& r) {
  r.Field("color", color_);
  r.Field("raycastTarget", raycastTarget_);
}

}  // namespace nv1
