/*
 * Checks that local positions, rotations and scales combine along the parent chain into the right
 * world placement, and that setting world values gives back the matching local ones. The tests
 * build small trees of scene objects, change them through their transforms and compare numbers
 * within a small tolerance. The first uses results worked out in advance, the second compares
 * points before and after a change of parent, and the last recomputes the chain after every
 * change.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

class TransformTest : public testing::EngineFixture {};

void ExpectNear(Vector3 got, Vector3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

struct Placement {
  Vector3 position;
  float rotation;
  Vector3 scale;
};

struct ChainCase {
  const char* what;
  Placement parent;
  Placement child;
  Vector3 worldPosition;
  float worldRotation;
};

// With the parent turned by 90, the child's (1, 0) lands at (0, 1) and its angle is 90 + 10 = 100.
// With the scaled parent, x is 5 + 2 * 1 = 7, and z is scaled as well. A parent mirrored in one
// axis reverses the child's turn, so 30 becomes -30 for either axis.
TEST_F(TransformTest, WorldPlacementComposesTheParentChain) {
  const ChainCase cases[] = {
      {"translation only", {{10, 20, 1}, 0, {1, 1, 1}}, {{1, 2, 3}, 0, {1, 1, 1}}, {11, 22, 4}, 0},
      {"rotated parent", {{0, 0, 0}, 90, {1, 1, 1}}, {{1, 0, 0}, 10, {1, 1, 1}}, {0, 1, 0}, 100},
      {"scaled parent", {{5, 0, 0}, 0, {2, 3, 4}}, {{1, 1, 1}, 0, {1, 1, 1}}, {7, 3, 4}, 0},
      {"mirrored in x", {{0, 0, 0}, 0, {-1, 1, 1}}, {{2, 1, 0}, 30, {1, 1, 1}}, {-2, 1, 0}, -30},
      {"mirrored in y", {{0, 0, 0}, 0, {1, -1, 1}}, {{2, 1, 0}, 30, {1, 1, 1}}, {2, -1, 0}, -30},
  };
  for (const ChainCase& c : cases) {
    SceneObject* p = SceneObject::Create("p");
    SceneObject* k = SceneObject::Create("k", p);
    p->transform()->SetLocalPosition(c.parent.position);
    p->transform()->SetLocalRotation(c.parent.rotation);
    p->transform()->SetLocalScale(c.parent.scale);
    k->transform()->SetLocalPosition(c.child.position);
    k->transform()->SetLocalRotation(c.child.rotation);
    k->transform()->SetLocalScale(c.child.scale);
    Transform* t = k->transform();
    ExpectNear(t->position(), c.worldPosition, c.what);
    EXPECT_NEAR(t->rotation(), c.worldRotation, 1e-3f) << c.what;
    ExpectNear(p->transform()->InverseTransformPoint(t->position()), c.child.position, c.what);
    // Setting the world values back gives the same locals.
    t->SetPosition(c.worldPosition);
    // The setter has to undo the parent's part, including the reversal under a mirrored parent: a
    // world angle of -30 must give the local 30 again.
    t->SetRotation(c.worldRotation);
    ExpectNear(t->localPosition(), c.child.position, c.what);
    EXPECT_NEAR(t->localRotation(), c.child.rotation, 1e-3f) << c.what;
    Object::DestroyImmediate(p);
  }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOrTheLocalOneAsAsked) {
  SceneObject* from = SceneObject::Create("from");
  from->transform()->SetLocalPosition({100, 50, 0});
  from->transform()->SetLocalRotation(30);
  from->transform()->SetLocalScale({2, 2, 1});
  SceneObject* to = SceneObject::Create("to");
  to->transform()->SetLocalPosition({-20, 10, 0});
  to->transform()->SetLocalRotation(-45);
  // Both parents scale x and y by equal amounts, apart from the sign. Unequal amounts could skew a
  // turned child, and no position, angle and scale under the new parent could reproduce that.
  to->transform()->SetLocalScale({0.5f, -0.5f, 1});

  SceneObject* k = SceneObject::Create("k", from);
  k->transform()->SetLocalPosition({3, 4, 0});
  k->transform()->SetLocalRotation(15);
  k->transform()->SetLocalScale({1, 1.5f, 1});
  // Three points of the object in world space pin down its whole map.
  Vector3 probes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  Vector3 before[3];
  for (int i = 0; i < 3; ++i) before[i] = k->transform()->TransformPoint(probes[i]);

  k->SetParent(to, true);
  for (int i = 0; i < 3; ++i) ExpectNear(k->transform()->TransformPoint(probes[i]), before[i], "world kept");

  // The local position under the second parent was whatever put the origin at before[0]. Those
  // same numbers must remain under the first parent, so the object does not return to (3, 4, 0).
  k->SetParent(from, false);
  ExpectNear(k->transform()->localPosition(), to->transform()->InverseTransformPoint(before[0]), "local kept");
}

// World placements are cached: every change below reaches the cache of the transform and of
// everything under it, whatever was read before. The reference is the chain composed afresh.
TEST_F(TransformTest, CachedWorldPlacementFollowsEveryChangeUpTheChain) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b", a);
  SceneObject* c = SceneObject::Create("c", b);
  SceneObject* other = SceneObject::Create("other");
  other->transform()->SetLocalPosition({-7, 3, 2});
  other->transform()->SetLocalRotation(-40);
  RectTransform* rect = SceneObject::Create("rect", c, TransformKind::Rect)->rectTransform();
  // Uses only local values and so never touches a cached world placement. The matrix covers x and
  // y; z is carried beside it as the parent's z plus the parent's z scale times the child's, so a
  // z of 2 under a scale of 3 adds 6.
  auto fresh = [](Transform* t) {
    Affine2D m = t->LocalMatrix();
    float z = t->localPosition().z;
    for (Transform* p = t->parent(); p; p = p->parent()) {
      m = p->LocalMatrix() * m;
      z = p->localPosition().z + p->localScale().z * z;
    }
    return Vector3{m.tx, m.ty, z};
  };
  // The steps build on one another, each starting from the tree the previous one left, so their
  // order matters.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"root moved", [&] { a->transform()->SetLocalPosition({5, 6, 1}); }},
      {"middle turned", [&] { b->transform()->SetLocalRotation(30); }},
      {"middle scaled", [&] { b->transform()->SetLocalScale({2, -1, 3}); }},
      {"leaf moved in world", [&] { c->transform()->SetPosition({1, 1, 1}); }},
      {"leaf turned in world", [&] { c->transform()->SetRotation(75); }},
      {"middle moved under another root", [&] { b->SetParent(other, true); }},
      {"that root turned", [&] { other->transform()->SetLocalRotation(10); }},
      {"middle moved back, local kept", [&] { b->SetParent(a, false); }},
      {"rect's anchored position", [&] { rect->SetAnchoredPosition({4, -2}); }},
      {"root scaled", [&] { a->transform()->SetLocalScale({0.5f, 0.5f, 2}); }},
  };
  for (const auto& [what, step] : steps) {
    // Read everything first so that every cache is filled before the change.
    for (Transform* t : {a->transform(), b->transform(), c->transform(), static_cast<Transform*>(rect)})
      (void)t->position();
    step();
    // All four are compared and not just the one changed: a change at the root has to reach the
    // rect three levels below, and a change lower down must leave those above as they were.
    for (Transform* t : {a->transform(), b->transform(), c->transform(), static_cast<Transform*>(rect)})
      ExpectNear(t->position(), fresh(t), what);
  }
}

}  // namespace
}  // namespace nv1
