/*
 * Checks how a rect transform turns anchors, pivot, anchored position and size delta into a local
 * rect and world corners, and how it converts back. Most tests build a parent of known size,
 * change the child or the parent, and compare with numbers worked out by hand. The anchors pick a
 * reference area in the parent's rect; the size delta is added to that area's size, and the
 * anchored position places the pivot relative to it. Changes to the parent therefore reach
 * children by way of their anchors.
 */
#include "engine/core/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/LifecycleRecorder.h"

namespace nv1 {
namespace {

class RectTransformTest : public testing::EngineFixture {};

// One layout and its expected result. The rect is measured from the child's own pivot, while the
// corners are in world space.
struct RectCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect rect;
  Vector3 bottomLeft, topRight;  // world corners; the parent (400 x 200, pivot centre) sits at (1000, 500)
};

TEST_F(RectTransformTest, RectAndCornersFollowAnchorsPivotAndParent) {
  // In the stretched case the size is 400 - 20 by 200 - 10, or 380 x 190, and the centre pivot
  // puts the rect at (-190, -95); added to (1000, 500) that gives the corner (810, 405). In the
  // top-left case the anchor is at world (800, 600), the pivot at (810, 580), and the rect reaches
  // 30 down to 550.
  const RectCase cases[] = {
      {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
       {-50, -25, 100, 50}, {950, 475, 0}, {1050, 525, 0}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10},
       {-190, -95, 380, 190}, {810, 405, 0}, {1190, 595, 0}},
      {"top-left anchor, top-left pivot", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {60, 30},
       {0, -30, 60, 30}, {810, 550, 0}, {870, 580, 0}},
      {"horizontal stretch, bottom pivot", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 40},
       {-200, 0, 400, 40}, {800, 405, 0}, {1200, 445, 0}},
      {"pivot at right edge", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {80, 20},
       {-80, -10, 80, 20}, {1120, 490, 0}, {1200, 510, 0}},
  };
  for (const RectCase& c : cases) {
    SceneObject* parent = SceneObject::Create("parent", nullptr, TransformKind::Rect);
    RectTransform* p = parent->rectTransform();
    p->SetSizeDelta({400, 200});
    p->SetLocalPosition({1000, 500, 0});
    SceneObject* child = SceneObject::Create("child", parent, TransformKind::Rect);
    RectTransform* r = child->rectTransform();
    r->SetAnchorMin(c.anchorMin);
    r->SetAnchorMax(c.anchorMax);
    r->SetPivot(c.pivot);
    r->SetAnchoredPosition(c.anchoredPosition);
    r->SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(r->rect(), c.rect) << c.what;
    // The corners run clockwise from the bottom left: bottom left, top left, top right, bottom
    // right.
    auto corners = r->GetWorldCorners();
    EXPECT_EQ(corners[0], c.bottomLeft) << c.what;
    EXPECT_EQ(corners[1], (Vector3{c.bottomLeft.x, c.topRight.y, 0})) << c.what;
    EXPECT_EQ(corners[2], c.topRight) << c.what;
    EXPECT_EQ(corners[3], (Vector3{c.topRight.x, c.bottomLeft.y, 0})) << c.what;
    Object::DestroyImmediate(parent);
  }
}

// A layout contract compares anchored positions within a squared distance of 1e-10: setting the
// depth must not move a fractional position off its value under an off-centre anchor reference.
TEST_F(RectTransformTest, SettingTheDepthKeepsAFractionalAnchoredPositionExactly) {
  SceneObject* parent = SceneObject::Create("parent", nullptr, TransformKind::Rect);
  parent->rectTransform()->SetSizeDelta({1136, 640});
  RectTransform* r = SceneObject::Create("child", parent, TransformKind::Rect)->rectTransform();
  r->SetAnchorMin({0, 1});
  r->SetAnchorMax({0, 1});
  r->SetPivot({0, 1});
  r->SetAnchoredPosition({56.8f, -142});
  // The anchor lies at x = -568 from the parent's centre, so the local x is about -511.2. Floats
  // of that size are about 3e-5 apart, too coarse to get 56.8f back reliably by subtraction, so an
  // unchanged x and y must leave the anchored position alone.
  const Vector3 p = r->localPosition();
  r->SetLocalPosition({p.x, p.y, 3});
  EXPECT_EQ(r->anchoredPosition(), (Vector2{56.8f, -142}));
  EXPECT_EQ(r->localPosition().z, 3);
  r->SetLocalPosition({p.x + 1, p.y, 3});
  EXPECT_NEAR(r->anchoredPosition().x, 57.8f, 1e-4f) << "a real move still moves it";
}

TEST_F(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther) {
  SceneObject* parent = SceneObject::Create("parent", nullptr, TransformKind::Rect);
  parent->rectTransform()->SetSizeDelta({400, 200});
  RectTransform* r = SceneObject::Create("child", parent, TransformKind::Rect)->rectTransform();
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetSizeDelta({0, 0});
  r->SetOffsetMin({10, 20});
  r->SetOffsetMax({-30, -40});
  EXPECT_EQ(r->offsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(r->offsetMax(), (Vector2{-30, -40}));
  // The offsets inset the edges of the 400 x 200 parent: 400 - 10 - 30 = 360 and 200 - 20 - 40 =
  // 140. The lower left corner moves from (-200, -100) to (-190, -80).
  EXPECT_EQ(r->rect().size(), (Vector2{360, 140}));
  EXPECT_EQ(r->GetWorldCorners()[0], (Vector3{-190, -80, 0}));
  // The width given is the final one, even though the anchors already span 400.
  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_EQ(r->rect().width, 100);
}

TEST_F(RectTransformTest, ParentResizeReachesStretchedChildrenAndTheirComponents) {
  auto journal = std::make_shared<testing::Journal>();
  SceneObject* parent = SceneObject::Create("parent", nullptr, TransformKind::Rect);
  parent->rectTransform()->SetSizeDelta({400, 200});
  SceneObject* stretched = SceneObject::Create("stretched", parent, TransformKind::Rect);
  stretched->rectTransform()->SetAnchorMin({0, 0});
  stretched->rectTransform()->SetAnchorMax({1, 1});
  SceneObject* fixed = SceneObject::Create("fixed", parent, TransformKind::Rect);
  stretched->AddComponent<testing::LifecycleRecorder>(journal);
  fixed->AddComponent<testing::LifecycleRecorder>(journal);
  journal->clear();

  parent->rectTransform()->SetSizeDelta({500, 300});
  EXPECT_EQ(*journal, (testing::Journal{"stretched:OnRectTransformDimensionsChange"}));
  // The child's size delta was not set and is 100 x 100, which the stretch adds to the parent's
  // 500 x 300.
  EXPECT_EQ(stretched->rectTransform()->rect().size(), (Vector2{600, 400}));

  // The fixed child keeps its size but stays at the parent's centre.
  parent->rectTransform()->SetPivot({0, 0});
  // With the pivot in its lower left corner the parent's rect runs from (0, 0) to (500, 300), so
  // its centre is (250, 150).
  EXPECT_EQ(fixed->rectTransform()->position(), (Vector3{250, 150, 0}));
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPositionThroughTheAnchoredPosition) {
  SceneObject* a = SceneObject::Create("a", nullptr, TransformKind::Rect);
  a->rectTransform()->SetSizeDelta({200, 100});
  SceneObject* b = SceneObject::Create("b", nullptr, TransformKind::Rect);
  b->rectTransform()->SetSizeDelta({50, 50});
  b->rectTransform()->SetLocalPosition({300, 0, 0});
  SceneObject* k = SceneObject::Create("k", a, TransformKind::Rect);
  k->rectTransform()->SetAnchorMin({0, 0});
  k->rectTransform()->SetAnchorMax({0, 0});
  k->rectTransform()->SetAnchoredPosition({10, 10});
  Vector3 world = k->rectTransform()->position();
  k->SetParent(b, true);
  EXPECT_EQ(k->rectTransform()->position(), world);
  // k sits at (-100 + 10, -50 + 10) = (-90, -40) in the world. The lower left corner of b is (300
  // - 25, -25) = (275, -25), and the difference is (-365, -15).
  EXPECT_EQ(k->rectTransform()->anchoredPosition(), (Vector2{-365, -15}));
}

}  // namespace
}  // namespace nv1
