#pragma once
// Transform: an object's placement: local position (x, y, z), rotation about z in degrees and
// scale (x, y, z; negative values mirror). World values compose the chain of parents as 2D
// affine maps in x and y; z adds up scaled by the parents' z scale.
#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nv1 {

class RectTransform;

class Transform : public Component {
  NV1_COMPONENT(Transform)

 public:
  Transform() { SkipFrameCallbacks(); }

  // This transform as a RectTransform, or null for a plain one.
  virtual RectTransform* AsRectTransform() { return nullptr; }

  Vector3 localPosition() const { return localPosition_; }
  // Virtual so that a RectTransform keeps its anchored position in step.
  virtual void SetLocalPosition(Vector3 position);
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) {
    if (degrees == localRotation_) return;
    localRotation_ = degrees;
    MarkWorldDirty();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale) {
    if (scale == localScale_) return;
    localScale_ = scale;
    MarkWorldDirty();
  }

  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  // World rotation about z in degrees (read through any mirroring of the parents).
  float rotation() const;
  void SetRotation(float worldDegrees);
  // Product of the local scales up the chain (exact without rotated non-uniform parents).
  Vector3 lossyScale() const;

  Affine2D LocalMatrix() const;
  Affine2D LocalToWorldMatrix() const;
  Affine2D WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 localPoint) const;
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;
  Vector3 TransformVector(Vector3 localVector) const;
  Vector3 InverseTransformVector(Vector3 worldVector) const;

  // The hierarchy, through the owning scene object.
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const;
  Transform* GetChild(size_t index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;

 protected:
  friend class SceneObject;
  // The world placement is cached and recomputed on the next read after this or an ancestor
  // changed. Invariant: a transform whose cache is stale has only stale descendants, so a
  // change stops descending where it meets one. Everything that writes the local placement
  // calls this.
  void MarkWorldDirty();
  // Called after the object moved to another parent; world is the world placement it had
  // before (used when the world placement is to stay).
  virtual void OnParentChanged(bool worldPositionStays, const Affine2D& world, float worldZ, float worldZScale);
  // Takes over the placement of the transform this one replaces.
  virtual void CopyPlacementFrom(const Transform& other);

  Vector3 localPosition_{0, 0, 0};
  float localRotation_ = 0;
  Vector3 localScale_{1, 1, 1};

 private:
  struct World {
    Affine2D matrix;
    float z = 0;
    float zScale = 1;
  };
  const World& CachedWorld() const;
  float WorldZScale() const { return CachedWorld().zScale; }

  mutable World world_;
  mutable bool worldDirty_ = true;
};

}  // namespace nv1
