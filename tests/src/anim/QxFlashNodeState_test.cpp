// Node composition: the split of a sprite node's world matrix onto its transform and the
// material's residual, colours that multiply and offsets that add down the tree, one
// composition per frame unless an input moved, and a late pass that reaches only what changed.
#include "src/anim/QxFlashNodeState.h"
#include "engine/anim/LatePass.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

class QxFlashNodeStateTest : public nv1::testing::EngineFixture {
 protected:
  static QxFlashNodeState* Node(const std::string& name, SceneObject* parent, bool sprite) {
    SceneObject* object = SceneObject::Create(name, parent);
    if (sprite) object->AddComponent<SpriteRenderer>();
    return object->AddComponent<QxFlashNodeState>();
  }
  static float Property(const QxFlashNodeState* node, const char* name) {
    return node->GetComponent<SpriteRenderer>()->propertyBlock().GetFloat(Shader::PropertyToID(name));
  }
  static Vector4 VectorProperty(const QxFlashNodeState* node, const char* name) {
    return node->GetComponent<SpriteRenderer>()->propertyBlock().GetVector(Shader::PropertyToID(name));
  }
};

struct SplitCase {
  const char* what;
  float m00, m01, m10, m11;
  float degrees, scaleX, scaleY;
  float r00, r01, r10, r11;
};

TEST_F(QxFlashNodeStateTest, WorldMatrixSplitsIntoTransformAndResidual) {
  const float c = std::cos(0.5f), s = std::sin(0.5f);
  const float deg = 0.5f * 180.0f / 3.14159265f;
  const SplitCase cases[] = {
      {"mirror", -1, 0, 0, 1, 180, 1, -1, 1, 0, 0, 1},
      {"rotation", c, -s, s, c, deg, 1, 1, 1, 0, 0, 1},
      {"shear", 1, 0.5f, 0, 1, 0, 1, 1, 1, 0.5f, 0, 1},
      {"scale and shear", 2, 1, 0, 3, 0, 2, 3, 1, 0.5f, 0, 1},
      {"zero matrix", 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {"zero determinant", 1, 2, 1, 2, 0, 1, 1, 1, 2, 1, 2},
  };
  for (const SplitCase& k : cases) {
    SCOPED_TRACE(k.what);
    SceneObject* root = SceneObject::Create("root");
    QxFlashNodeState* node = Node("part", root, true);
    node->transform()->SetLocalPosition({0, 0, 4});
    node->transform()->SetLocalScale({1, 1, 2});
    node->SetLocalMatrix(k.m00, k.m01, 7, k.m10, k.m11, -3);
    node->RefreshAndApplyState();
    Transform* t = node->transform();
    EXPECT_NEAR(t->localPosition().x, 7, 1e-5);
    EXPECT_NEAR(t->localPosition().y, -3, 1e-5);
    EXPECT_EQ(t->localPosition().z, 4) << "z stays";
    EXPECT_NEAR(std::remainder(t->localRotation() - k.degrees, 360.0f), 0, 1e-3);
    EXPECT_NEAR(t->localScale().x, k.scaleX, 1e-5);
    EXPECT_NEAR(t->localScale().y, k.scaleY, 1e-5);
    EXPECT_EQ(t->localScale().z, 2) << "z scale stays";
    EXPECT_NEAR(Property(node, "_AffineM00"), k.r00, 1e-5);
    EXPECT_NEAR(Property(node, "_AffineM01"), k.r01, 1e-5);
    EXPECT_NEAR(Property(node, "_AffineM10"), k.r10, 1e-5);
    EXPECT_NEAR(Property(node, "_AffineM11"), k.r11, 1e-5);
    EXPECT_EQ(Property(node, "_AffineM03"), 0);
    EXPECT_EQ(Property(node, "_AffineM13"), 0);
    // The drawn matrix, translation · rotation · scale · residual, is the world matrix.
    const Affine2D drawn = t->LocalMatrix() * Affine2D{Property(node, "_AffineM00"), Property(node, "_AffineM10"),
                                                       Property(node, "_AffineM01"), Property(node, "_AffineM11"), 0, 0};
    if (std::string(k.what) != "zero determinant") {
      EXPECT_NEAR(drawn.a, k.m00, 1e-5);
      EXPECT_NEAR(drawn.c, k.m01, 1e-5);
      EXPECT_NEAR(drawn.b, k.m10, 1e-5);
      EXPECT_NEAR(drawn.d, k.m11, 1e-5);
    }
    SceneObject::DestroyImmediate(root);
  }
}

TEST_F(QxFlashNodeStateTest, MultipliersMultiplyAndOffsetsAddDownTheTree) {
  SceneObject* root = SceneObject::Create("root");
  QxFlashNodeState* parent = Node("body", root, false);
  parent->SetLocalColor({0.5f, 0.5f, 0.5f, 1}, {0.2f, 0, 0, 0});
  parent->SetLocalMatrix(2, 0, 10, 0, 2, 5);
  QxFlashNodeState* child = Node("arm", parent->sceneObject(), true);
  child->SetLocalMatrix(1, 0, 3, 0, 1, 1);
  child->RefreshAndApplyState();
  EXPECT_EQ(child->WorldMulColor(), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_NEAR(child->WorldOffsetColor().r, 0.2f, 1e-6);
  EXPECT_NEAR(child->WorldM03(), 16, 1e-6);
  EXPECT_NEAR(child->WorldM13(), 7, 1e-6);

  child->SetLocalColor({1, 1, 1, 1}, {0.1f, 0, 0, 0});
  child->RefreshAndApplyState();
  EXPECT_NEAR(child->WorldOffsetColor().r, 0.3f, 1e-6) << "the parent's multiplier never scales an offset";
  EXPECT_NEAR(VectorProperty(child, "_ColorOffset").x, 0.3f, 1e-6);
  EXPECT_NEAR(VectorProperty(child, "_ColorMul").x, 0.5f, 1e-6);

  // Runtime overlays: the multiplier multiplies the local colour, the avatar offset moves the
  // node's own translation before the parent's matrix applies.
  child->SetRuntimeColorMultiplier({1, 0.5f, 1, 1});
  child->SetRuntimeAvatarLocalOffset(1, -1);
  EXPECT_NEAR(child->WorldMulColor().g, 0.25f, 1e-6);
  EXPECT_NEAR(child->WorldM03(), 18, 1e-6);
  EXPECT_NEAR(child->WorldM13(), 5, 1e-6);
  child->ClearRuntimeAvatarLocalOffset();
  EXPECT_NEAR(child->WorldM03(), 16, 1e-6);
}

TEST_F(QxFlashNodeStateTest, ComposesOncePerFrameAndAgainAfterAParentSetter) {
  SceneObject* root = SceneObject::Create("root");
  QxFlashNodeState* parent = Node("body", root, false);
  QxFlashNodeState* child = Node("arm", parent->sceneObject(), true);
  StepFrames(1);
  const uint32_t parentVersion = parent->WorldStateVersion();
  const uint32_t childVersion = child->WorldStateVersion();
  StepFrames(3);
  EXPECT_EQ(parent->WorldStateVersion(), parentVersion) << "nothing changed: no composition";
  EXPECT_EQ(child->WorldStateVersion(), childVersion);

  // A setter on the parent composes it at once; the child's next per-frame call composes again
  // because the parent's world version moved, exactly once.
  parent->SetRuntimeColorOffset({0.1f, 0, 0, 0});
  EXPECT_EQ(parent->WorldStateVersion(), parentVersion + 1);
  child->RefreshAndApplyState(Time::frameCount());
  EXPECT_EQ(child->WorldStateVersion(), childVersion + 1);
  EXPECT_NEAR(child->WorldOffsetColor().r, 0.1f, 1e-6);
  child->RefreshAndApplyState(Time::frameCount());
  StepFrames(1);
  EXPECT_EQ(child->WorldStateVersion(), childVersion + 1);
  EXPECT_EQ(parent->WorldStateVersion(), parentVersion + 1);

  // Re-enabling looks the parent up again and composes even when nothing changed.
  child->SetEnabled(false);
  child->SetEnabled(true);
  EXPECT_EQ(child->WorldStateVersion(), childVersion + 2);

  parent->SetLocalMatrix(1, 0, 50, 0, 1, 0);
  StepFrames(1);
  EXPECT_NEAR(child->WorldM03(), 50, 1e-6);
  child->sceneObject()->SetParent(root);
  EXPECT_NEAR(child->WorldM03(), 0, 1e-6) << "moved under another parent: looked up again";
  child->sceneObject()->SetParent(parent->sceneObject());
  Object::DestroyImmediate(parent);
  child->RefreshAndApplyState();
  EXPECT_NEAR(child->WorldM03(), 0, 1e-6) << "a destroyed parent state counts as none";
}

TEST_F(QxFlashNodeStateTest, TheLatePassBringsChangedNodesAndTheirChildrenUpToDateAndNoOthers) {
  SceneObject* root = SceneObject::Create("root");
  QxFlashNodeState* parent = Node("body", root, false);
  QxFlashNodeState* child = Node("arm", parent->sceneObject(), true);
  QxFlashNodeState* grandchild = Node("hand", child->sceneObject(), true);
  QxFlashNodeState* still = Node("prop", SceneObject::Create("other"), true);
  StepFrames(2);
  EXPECT_EQ(LatePass::QueuedCount(), 0u) << "nothing changed: nothing waits";
  const uint32_t stillVersion = still->WorldStateVersion();

  // The child is brought up to date first, then its parent changes without a refresh: the
  // frame's pass composes the parent and both nodes below it and writes their transforms.
  child->RefreshAndApplyState(Time::frameCount());
  parent->SetLocalMatrix(1, 0, 50, 0, 1, 7);
  child->SetLocalMatrix(1, 0, 5, 0, 1, 0);
  StepFrames(1);
  EXPECT_NEAR(child->WorldM03(), 55, 1e-6);
  EXPECT_NEAR(grandchild->WorldM13(), 7, 1e-6);
  EXPECT_NEAR(grandchild->transform()->localPosition().x, 55, 1e-5);
  EXPECT_EQ(still->WorldStateVersion(), stillVersion) << "an unchanged tree is not composed";
  EXPECT_EQ(LatePass::QueuedCount(), 0u);

  // A queued node that goes away before the pass leaves the queue; its parent still composes.
  parent->SetLocalMatrix(1, 0, 20, 0, 1, 0);
  Object::DestroyImmediate(grandchild->sceneObject());
  StepFrames(1);
  EXPECT_NEAR(child->WorldM03(), 25, 1e-6);
  // A hidden node is not composed; shown again it catches up at once.
  child->sceneObject()->SetActive(false);
  parent->SetLocalMatrix(1, 0, 30, 0, 1, 0);
  StepFrames(1);
  EXPECT_NEAR(child->WorldM03(), 25, 1e-6);
  child->sceneObject()->SetActive(true);
  EXPECT_NEAR(child->WorldM03(), 35, 1e-6);
}

}  // namespace
}  // namespace nv1::game
