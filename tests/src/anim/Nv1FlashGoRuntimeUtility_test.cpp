// Moving an animation instance in the drawing order: its top-level sorting groups and loose
// sprite renderers take the offset, whatever sits inside a group follows the group.
#include "src/anim/Nv1FlashGoRuntimeUtility.h"

#include <gtest/gtest.h>

#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

// Builds small object trees whose sorting orders are known, shifts them through the utility and
// reads the orders back. Two static helpers attach a renderer or a group and set its order at
// once, so a tree and its starting values read together. The first two tests compare orders before
// and after a shift. The last one calls the two upward walks directly, with the same root as their
// limit.
class Nv1FlashGoRuntimeUtilityTest : public nv1::testing::EngineFixture {
 protected:
  static SpriteRenderer* Renderer(const std::string& name, SceneObject* parent, int order) {
    auto* renderer = SceneObject::Create(name, parent)->AddComponent<SpriteRenderer>();
    renderer->SetSortingOrder(order);
    return renderer;
  }
  static SortingGroup* Group(SceneObject* object, int order) {
    auto* group = object->AddComponent<SortingGroup>();
    group->SetSortingOrder(order);
    return group;
  }
};

// The starting orders 1 to 7 all differ and the offset is larger than each of them, so a result
// shows whether an object moved once, twice or not at all. The arm goes from 1 to 11, while the
// chest stays at 4 because the body's group, itself moved from 3 to 13, carries it.
TEST_F(Nv1FlashGoRuntimeUtilityTest, LooseRenderersAndTopLevelGroupsMove) {
  SceneObject* root = SceneObject::Create("mov_stand_char1");
  SpriteRenderer* arm = Renderer("arm", root, 1);
  SpriteRenderer* leg = Renderer("leg", root, 2);
  SceneObject* body = SceneObject::Create("body", root);
  SortingGroup* bodyGroup = Group(body, 3);
  SpriteRenderer* chest = Renderer("chest", body, 4);
  SceneObject* deep = SceneObject::Create("deep", body);
  SortingGroup* nested = Group(deep, 5);
  SpriteRenderer* inNested = Renderer("badge", deep, 6);
  SceneObject* hidden = SceneObject::Create("hidden", root);
  // Switched off before the shift, so a search that skips inactive objects would leave this
  // renderer at 7 instead of 17.
  hidden->SetActive(false);
  SpriteRenderer* inactive = Renderer("flash", hidden, 7);

  Nv1FlashGoRuntimeUtility::AddSortingOrderOffset(root, 10);
  EXPECT_EQ(arm->sortingOrder(), 11);
  EXPECT_EQ(leg->sortingOrder(), 12);
  EXPECT_EQ(bodyGroup->sortingOrder(), 13);
  EXPECT_EQ(chest->sortingOrder(), 4) << "inside a group";
  EXPECT_EQ(nested->sortingOrder(), 5) << "keeps its order within the outer group";
  EXPECT_EQ(inNested->sortingOrder(), 6);
  EXPECT_EQ(inactive->sortingOrder(), 17) << "inactive objects too";
}

TEST_F(Nv1FlashGoRuntimeUtilityTest, AGroupOnTheRootMovesWhateverIsAboveTheInstance) {
  SceneObject* battleRoot = SceneObject::Create("BattleFlashRoot");
  SortingGroup* outer = Group(battleRoot, 100);
  SceneObject* root = SceneObject::Create("mov_eff_23", battleRoot);
  SortingGroup* rootGroup = Group(root, 0);
  root->AddComponent<SpriteRenderer>()->SetSortingOrder(1);
  SpriteRenderer* spark = Renderer("spark", root, 2);
  SortingGroup* inner = Group(SceneObject::Create("inner", root), 3);

  // A negative offset is applied as it is, without a floor at zero: 0 - 4 = -4. The group at 100
  // above the instance must not count as a holder, or the root's group would be taken for a nested
  // one and stay at 0.
  Nv1FlashGoRuntimeUtility::AddSortingOrderOffset(root, -4);
  EXPECT_EQ(rootGroup->sortingOrder(), -4);
  EXPECT_EQ(root->GetComponent<SpriteRenderer>()->sortingOrder(), 1) << "the root's own group holds it";
  EXPECT_EQ(spark->sortingOrder(), 2);
  EXPECT_EQ(inner->sortingOrder(), 3);
  EXPECT_EQ(outer->sortingOrder(), 100) << "outside the instance";

  // There is nothing to read back here; the call passes by returning normally for a null root.
  Nv1FlashGoRuntimeUtility::AddSortingOrderOffset(nullptr, 5);  // nothing to move
}

TEST_F(Nv1FlashGoRuntimeUtilityTest, WalksStopAtTheRoot) {
  SceneObject* outside = SceneObject::Create("outside");
  Group(outside, 0);
  SceneObject* root = SceneObject::Create("root", outside);
  SceneObject* grouped = SceneObject::Create("grouped", root);
  Group(grouped, 0);
  SceneObject* child = SceneObject::Create("child", grouped);
  SceneObject* loose = SceneObject::Create("loose", root);
  // The expected answers of both walks for one starting object. They differ for an object that has
  // a group itself but none above it: "ancestor" begins at the parent, "inParents" at the object.
  struct Case {
    SceneObject* target;
    bool ancestor;
    bool inParents;
  };
  const Case cases[] = {
      {root, false, false},  // the group above the root is outside the instance
      {grouped, false, true},
      {child, true, true},
      {loose, false, false},
  };
  const Transform* rootTransform = root->transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target->name());
    EXPECT_EQ(Nv1FlashGoRuntimeUtility::HasSortingGroupAncestor(c.target->transform(), rootTransform), c.ancestor);
    EXPECT_EQ(Nv1FlashGoRuntimeUtility::HasSortingGroupInParents(c.target->transform(), rootTransform), c.inParents);
  }
  EXPECT_FALSE(Nv1FlashGoRuntimeUtility::HasSortingGroupInParents(nullptr, rootTransform));
  // Added only after the table has run, because the table expects "loose" to find no group. From
  // here "loose" finds the root's group, but the root as its own starting point finds none: its
  // own group is not an ancestor, and the group on "outside" is past the limit.
  Group(root, 0);
  EXPECT_TRUE(Nv1FlashGoRuntimeUtility::HasSortingGroupAncestor(loose->transform(), rootTransform))
      << "the root is tested before the walk ends";
  EXPECT_FALSE(Nv1FlashGoRuntimeUtility::HasSortingGroupAncestor(rootTransform, rootTransform));
}

}  // namespace
}  // namespace nv1::game
