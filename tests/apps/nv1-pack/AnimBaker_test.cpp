/*
 * Checks the matrix built from a pose, and the JSON baked from a small three-frame document. The
 * second test parses the baked template and controller, finds its way through them with Child and
 * Fields, and expects unchanging values in node fields and changing ones in step curves.
 */
#include "apps/nv1-pack/anim/AnimBaker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nv1::pack::anim {
namespace {

using Json = nlohmann::ordered_json;

// Looks at direct children only and gives null when there is no match. The pointer leads into the
// given node, so the parsed document must outlive it.
const Json* Child(const Json& node, const std::string& name) {
  auto children = node.find("children");
  if (children == node.end()) return nullptr;
  for (const Json& child : *children)
    if (child["name"] == name) return &child;
  return nullptr;
}

// Gives a null value when no component has the type and an empty object when one has no fields;
// empty() is true for both. The node must have a components array, since a const operator[] cannot
// add a missing key.
Json Fields(const Json& node, const std::string& type) {
  for (const Json& c : node["components"])
    if (c["type"] == type) return c.value("fields", Json::object());
  return Json();
}

TEST(AnimBaker, PoseMatrixIsTranslationRotationShearScale) {
  Pose p;
  p.x = 3;
  p.y = -2;
  p.rot = 90;
  p.shear = 0.5f;
  p.sx = 2;
  p.sy = 3;
  const Affine a = Affine::Of(p);
  // R(90) * K(0.5) * S(2, 3) = [[0, -1], [1, 0]] * [[2, 1.5], [0, 3]] = [[0, -3], [2, 1.5]]
  EXPECT_NEAR(a.m00, 0, 1e-6);
  EXPECT_NEAR(a.m01, -3, 1e-6);
  EXPECT_NEAR(a.m10, 2, 1e-6);
  // This cell shows the order of the factors: shear 0.5 times the y scale 3 is 1.5, whereas
  // shearing before scaling would give 0.5 times 2, which is 1.
  EXPECT_NEAR(a.m11, 1.5, 1e-6);
  EXPECT_EQ(a.m03, 3);
  EXPECT_EQ(a.m13, -2);
}

TEST(AnimBaker, MovingCellsBecomeStepCurvesAndStillCellsFields) {
  AnimDoc doc;
  doc.name = "mov_atk_1_char12";
  doc.frameCount = 3;
  doc.collisions = {1};
  doc.stops = {{0, 1}};
  doc.contentWidth = 40;
  doc.contentHeight = 90;
  std::vector<Pose> swing(3);
  for (int f = 0; f < 3; ++f) {
    swing[size_t(f)].x = 5;  // still: a field, not a curve
    // Turns of 0, 45 and 90 degrees make the four matrix cells m00 to m11 change from frame to
    // frame.
    swing[size_t(f)].rot = 45.0f * float(f);
  }
  // Only the red offset differs, and only in the last frame; that is enough for localOffsetR to be
  // expected among the curves.
  swing[2].off = {0.5f, 0, 0, 0};
  doc.AddNode(doc.name, -1);
  // The root was added first, so its index is 0; the index returned here becomes the leaf's
  // parent.
  const int arm = doc.AddNode("arm", 0, swing);
  const int leaf = doc.AddLeaf("gfx", arm, "char12_arm", 0, -10, 3);
  doc.nodes[size_t(leaf)].frames[0].mul = {0.8f, 0.8f, 0.8f, 1};

  const BakedAnimation baked = AnimBaker::Bake(doc);
  EXPECT_EQ(baked.templatePath, "Assets/QxRes/FlashGO_nv1/mov_atk_1_char12.prefab");
  const Json t = Json::parse(baked.templateJson);
  const Json& root = t["root"];
  const Json timeline = Fields(root, "Nv1FlashTimelineEventState");
  EXPECT_EQ(timeline["frameCount"], 3);
  EXPECT_EQ(timeline["collisionFrameIndices"], Json::array({1}));
  EXPECT_EQ(timeline["sourceStopFrameRanges"][0]["EndFrameIndex"], 1);
  EXPECT_EQ(Fields(root, "Nv1FlashStateInfo")["sourceContentSize"], Json::array({40, 90}));
  EXPECT_EQ(Fields(root, "Animator")["controller"], baked.controllerPath);
  EXPECT_TRUE(Fields(root, "QxFlashNodeState").empty());  // the root keeps every default

  const Json* armNode = Child(root, "arm");
  ASSERT_TRUE(armNode);
  EXPECT_FALSE(armNode->contains("transform"));  // containers stay at identity
  const Json armState = Fields(*armNode, "QxFlashNodeState");
  EXPECT_EQ(armState["localM03"], 5);
  // The arm's y stays at 0, and a cell that keeps its default is not written.
  EXPECT_FALSE(armState.contains("localM13"));
  const Json* gfx = Child(*armNode, "gfx");
  ASSERT_TRUE(gfx);
  EXPECT_EQ(Fields(*gfx, "QxFlashNodeState")["localM13"], -10);
  // The input 0.8f is not exactly 0.8 as a double, so this equality also requires the baked number
  // to be rounded to a short decimal.
  EXPECT_EQ(Fields(*gfx, "QxFlashNodeState")["localMulR"], 0.8);
  const Json renderer = Fields(*gfx, "SpriteRenderer");
  EXPECT_EQ(renderer["sprite"], "Assets/QxRes/FlashRuntime_nv1/sprite/char12/char12_arm.png");
  EXPECT_EQ(renderer["material"], AnimBaker::kMaterialPath);
  EXPECT_EQ(renderer["sortingOrder"], 3);

  const Json clip = Json::parse(baked.controllerJson)["clips"][0];
  // Three frames in 0.15 s make 0.05 s a frame.
  EXPECT_EQ(clip["length"], 0.15);
  EXPECT_EQ(clip["loop"], false);
  std::set<std::string> moving;
  for (const Json& curve : clip["curves"]) {
    // The leaf holds a single pose, so the arm is the only node expected to have curves.
    EXPECT_EQ(curve["path"], "arm");
    EXPECT_EQ(curve["interpolation"], "step");
    EXPECT_EQ(curve["frames"].size(), 3u);
    moving.insert(curve["field"].get<std::string>());
  }
  // The set ignores the order of the curves, but the check of curves[0] below does rely on
  // localM00 coming first.
  EXPECT_EQ(moving, (std::set<std::string>{"localM00", "localM01", "localM10", "localM11", "localOffsetR"}));
  const Json& m00 = clip["curves"][0];
  EXPECT_EQ(m00["field"], "localM00");
  // Frame 1 is turned by 45 degrees, so m00 is its cosine, about 0.7071; the tolerance leaves room
  // for a value rounded to four decimals.
  EXPECT_NEAR(m00["frames"][1].get<double>(), std::sqrt(0.5), 1e-4);
}

}  // namespace
}  // namespace nv1::pack::anim
