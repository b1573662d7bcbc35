/*
 * Stores placement locally and derives world values on demand. Setters mark this transform and its
 * descendants stale; the next world read climbs to the nearest fresh ancestor and rebuilds the
 * caches on the way down. World setters convert through the parent into local values, and
 * reparenting splits the old world map into local parts. Hierarchy calls are passed to the owning
 * scene object.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace nv1 {
namespace {

// A z scale of 0 cannot be undone, so the result is 0 instead of an infinity or NaN that would
// spread through later positions.
float SafeDivide(float value, float by) { return by == 0 ? 0.0f : value / by; }

struct Placement {
  Vector2 position;
  float rotation = 0;
  Vector2 scale{1, 1};
};

// Splits a map without skew into translation, rotation and scale. A mirrored map can be read
// as a flip in x or in y; preferMirroredX keeps the reading the object had.
Placement Decompose(const Affine2D& m, bool preferMirroredX) {
  Placement p;
  p.position = {m.tx, m.ty};
  float sx = std::hypot(m.a, m.b);
  // The x axis has collapsed and holds no angle, so rotation stays 0 and the y scale is read
  // straight from d.
  if (sx == 0) {
    p.scale = {0, m.d};
    return p;
  }
  // For a = -2, d = 3 and b = c = 0, the mirrored reading gives rotation 0 and scale (-2, 3); the
  // other gives 180 degrees and (2, -3). Both describe the same map.
  if (preferMirroredX) sx = -sx;
  float theta = std::atan2(m.b / sx, m.a / sx);
  p.rotation = theta * kRad2Deg;
  // Turning the y column (c, d) back by theta leaves its signed length, which is how a flip in y
  // shows up.
  p.scale = {sx, -std::sin(theta) * m.c + std::cos(theta) * m.d};
  return p;
}

}  // namespace

void Transform::SetLocalPosition(Vector3 position) {
  if (position == localPosition_) return;
  localPosition_ = position;
  MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
  if (worldDirty_) return;
  worldDirty_ = true;
  SceneObject* o = sceneObject();
  if (!o) return;
  for (size_t i = 0, n = o->childCount(); i < n; ++i) {
    if (Transform* child = o->GetChild(i)->transform()) child->MarkWorldDirty();
  }
}

const Transform::World& Transform::CachedWorld() const {
  if (!worldDirty_) return world_;
  if (const Transform* p = parent()) {
    // The parent is refreshed first, so a fresh transform never sits below a stale one;
    // MarkWorldDirty's early stop depends on that.
    const World& up = p->CachedWorld();
    world_.matrix = up.matrix * LocalMatrix();
    // With a parent at z 10 and z scale 2, a local z of 3 lands at 16.
    world_.z = up.z + up.zScale * localPosition_.z;
    world_.zScale = up.zScale * localScale_.z;
  } else {
    world_.matrix = LocalMatrix();
    world_.z = localPosition_.z;
    world_.zScale = localScale_.z;
  }
  worldDirty_ = false;
  return world_;
}

Affine2D Transform::LocalMatrix() const {
  return Affine2D::TRS(localPosition_.xy(), localRotation_, localScale_.xy());
}

Affine2D Transform::LocalToWorldMatrix() const { return CachedWorld().matrix; }

Vector3 Transform::position() const {
  const World& w = CachedWorld();
  return {w.matrix.tx, w.matrix.ty, w.z};
}

void Transform::SetPosition(Vector3 worldPosition) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(worldPosition) : worldPosition);
}

float Transform::rotation() const {
  Affine2D m = LocalToWorldMatrix();
  // A negative x scale turns the x axis round, so both components are negated before the angle is
  // read. Otherwise a plain mirrored object would read 180 degrees off.
  float s = lossyScale().x < 0 ? -1.0f : 1.0f;
  return std::atan2(m.b * s, m.a * s) * kRad2Deg;
}

void Transform::SetRotation(float worldDegrees) {
  const Transform* p = parent();
  if (!p) {
    SetLocalRotation(worldDegrees);
    return;
  }
  // Under a mirroring parent a local turn shows the other way round.
  float parentRotation = p->rotation();
  // Under a mirroring parent at 10 degrees, asking for 30 stores a local -20, which rotation()
  // reads back as 30 when the object's own scale is positive.
  SetLocalRotation(p->LocalToWorldMatrix().Determinant() < 0 ? parentRotation - worldDegrees
                                                             : worldDegrees - parentRotation);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
  return s;
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
  Vector2 xy = LocalToWorldMatrix().Apply(localPoint.xy());
  return {xy.x, xy.y, position().z + WorldZScale() * localPoint.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
  Vector2 xy = WorldToLocalMatrix().Apply(worldPoint.xy());
  return {xy.x, xy.y, SafeDivide(worldPoint.z - position().z, WorldZScale())};
}

Vector3 Transform::TransformVector(Vector3 localVector) const {
  Vector2 xy = LocalToWorldMatrix().ApplyVector(localVector.xy());
  return {xy.x, xy.y, localVector.z * WorldZScale()};
}

Vector3 Transform::InverseTransformVector(Vector3 worldVector) const {
  Vector2 xy = WorldToLocalMatrix().ApplyVector(worldVector.xy());
  return {xy.x, xy.y, SafeDivide(worldVector.z, WorldZScale())};
}

void Transform::OnParentChanged(bool worldPositionStays, const Affine2D& world, float worldZ, float worldZScale) {
  // The cache still describes the place under the old parent, so it goes stale even when the local
  // values are kept.
  MarkWorldDirty();
  if (!worldPositionStays) return;
  const Transform* p = parent();
  Affine2D parentWorld = p ? p->LocalToWorldMatrix() : Affine2D{};
  // The inverse parent map times the old world map is the local map that reproduces it. The sign
  // of localScale_.x must be read here, before the new scale overwrites it.
  Placement local = Decompose(parentWorld.Inverse() * world, localScale_.x < 0);
  float parentZ = p ? p->position().z : 0.0f;
  float parentZScale = p ? p->WorldZScale() : 1.0f;
  localRotation_ = local.rotation;
  localScale_ = {local.scale.x, local.scale.y, SafeDivide(worldZScale, parentZScale)};
  MarkWorldDirty();
  // The position goes through the virtual setter so that an override can follow it. An old world z
  // of 16 under a parent at 10 with z scale 2 gives a local 3.
  SetLocalPosition({local.position.x, local.position.y, SafeDivide(worldZ - parentZ, parentZScale)});
}

void Transform::CopyPlacementFrom(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  MarkWorldDirty();
}

Transform* Transform::parent() const {
  // Null without an owner, at the root, or when the parent object has no transform; CachedWorld
  // then treats the local placement as the world one.
  SceneObject* p = sceneObject() ? sceneObject()->parent() : nullptr;
  return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  sceneObject()->SetParent(parent ? parent->sceneObject() : nullptr, worldPositionStays);
}

size_t Transform::childCount() const { return sceneObject()->childCount(); }

Transform* Transform::GetChild(size_t index) const {
  SceneObject* c = sceneObject()->GetChild(index);
  return c ? c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return sceneObject()->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { sceneObject()->SetSiblingIndex(index); }
void Transform::SetAsFirstSibling() { sceneObject()->SetAsFirstSibling(); }
void Transform::SetAsLastSibling() { sceneObject()->SetAsLastSibling(); }

Transform* Transform::Find(std::string_view path) const {
  SceneObject* o = sceneObject()->Find(path);
  return o ? o->transform() : nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  return ancestor && sceneObject()->IsChildOf(ancestor->sceneObject());
}

}  // namespace nv1
