#pragma once
// Base of everything an interface canvas draws: a colour, a material, whether pointer rays
// stop on it, and the geometry it builds in its rectangle. Canvases draw graphics in hierarchy
// order (a parent before its children, later siblings on top).
//
// Geometry is rebuilt only when something marks it dirty (SetVerticesDirty): a change of any
// drawn property or of the rectangle's size. Marking it dirty also runs, synchronously and
// before the setter returns, every callback registered with RegisterDirtyVerticesCallback, so
// a helper can react to a change in the same frame. A callback that writes to the graphic is
// called again from inside itself (it guards itself); callbacks may unregister while running.
//
// Transitions (button tints) do not touch `color`: they fade a second colour, the tint, which
// multiplies the colour when drawn.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/ui/UIMesh.h"

namespace nv1 {

class Camera;
class Canvas;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c);
  // Whether a pointer ray stops on this graphic (its alpha does not matter).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  // Null draws with the interface's default rule (texel x colour, straight alpha).
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> m);

  // The nearest enabled canvas at or above this object, or null.
  Canvas* canvas() const;

  Color tintColor() const { return tint_; }
  // Fades the tint to target over duration seconds (at once for 0 or less), on unscaled time
  // when ignoreTimeScale; without useAlpha the tint keeps its alpha.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);

  void SetVerticesDirty();
  int RegisterDirtyVerticesCallback(std::function<void()> callback);
  void UnregisterDirtyVerticesCallback(int id);

  // Whether a ray at the screen point reaches this graphic past the masks and canvas groups
  // above it (the point's place inside the graphic's own rectangle is tested by the caller).
  bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

  // Sizes the rectangle to the graphic's natural size, where it has one.
  virtual void SetNativeSize() {}

  void Reflect(Reflector& r) override;
  // The current geometry, rebuilt first when dirty.
  const UIMesh& GetMesh();

  // Advances running tint fades; the interface's frame step calls it.
  static void UpdateTintFades();

 protected:
  Graphic();
  // Builds the geometry; the base draws the rectangle in plain colour.
  virtual void OnPopulateMesh(UIMesh& mesh);
  // Lets a graphic ask for a rebuild for reasons outside its properties (a new canvas scale).
  virtual bool IsMeshStale() const { return false; }

  void Awake() override;
  void OnRectTransformDimensionsChange() override;
  void OnDestroy() override;
  // Animations write fields directly; the geometry follows.
  void OnDidApplyAnimationProperties() override { SetVerticesDirty(); }

  Color color_{1, 1, 1, 1};

 private:
  struct Fade {
    Color from, to;
    float duration = 0, elapsed = 0;
    bool unscaled = true;
  };
  struct Callback {
    int id;
    std::function<void()> fn;
    bool removed = false;
  };

  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
  UIMesh mesh_;
  bool meshDirty_ = true;
  Color tint_{1, 1, 1, 1};
  Fade fade_;
  bool fading_ = false;
  bool listedForFade_ = false;
  std::vector<Callback> callbacks_;
  int nextCallbackId_ = 1;
  int callbackDepth_ = 0;
};

}  // namespace nv1
