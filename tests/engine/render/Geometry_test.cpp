// Pure geometry of the render module: draw order keys, camera projection, line strips and the
// material's vertex changes on a sprite quad.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/render/CameraProjection.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/LineGeometry.h"
#include "engine/core/Errors.h"
#include "engine/render/SpriteDrawing.h"

namespace nv1 {
namespace {

// A key is a list of steps from the outermost group inwards, each holding an order, a depth and a
// hierarchy position. The first step that differs decides, and within it the lower order, then the
// larger depth, then the earlier hierarchy position draws first.
TEST(DrawOrderTest, TableOfPairs) {
  auto key = [](std::vector<SortStep> steps) { return SortKey{std::move(steps)}; };
  struct Case {
    const char* name;
    SortKey first, second;  // first must draw before second
  };
  // In the case with orders 10 and -100, the outer steps 5 and 10 already differ, so the -100
  // inside the group is not weighed against the loose renderer. In the last case the outer orders
  // and depths tie, so hierarchy positions 2 and 8 decide before 99 and -99 can matter.
  const Case cases[] = {
      {"lower order first", key({{1, 0, 9}}), key({{2, 0, 1}})},
      {"same order: further (larger z) first", key({{5, 3, 9}}), key({{5, 1, 1}})},
      {"same order and depth: hierarchy order", key({{5, 0, 1}}), key({{5, 0, 2}})},
      {"negative orders sort below zero", key({{-3, 0, 5}}), key({{0, 0, 1}})},
      {"group at 10 holding order -100 draws over a loose renderer at 5", key({{5, 0, 1}}),
       key({{10, 0, 2}, {-100, 0, 3}})},
      {"group at 10 holding order 100 draws under a loose renderer at 11", key({{10, 0, 2}, {100, 0, 3}}),
       key({{11, 0, 1}})},
      {"inside one group: own orders decide", key({{10, 0, 2}, {1, 0, 7}}), key({{10, 0, 2}, {2, 0, 3}})},
      {"nested group takes its place inside its outer group", key({{10, 0, 2}, {0, 0, 3}, {99, 0, 4}}),
       key({{10, 0, 2}, {1, 0, 5}})},
      {"two sibling groups at equal order: hierarchy order", key({{10, 0, 2}, {99, 0, 3}}),
       key({{10, 0, 8}, {-99, 0, 9}})},
  };
  // Both directions are asked, since a comparison that answered true both ways would break
  // sorting.
  for (const Case& c : cases) {
    EXPECT_TRUE(DrawsBefore(c.first, c.second)) << c.name;
    EXPECT_FALSE(DrawsBefore(c.second, c.first)) << c.name;
  }
  // A key must not come before itself: std::sort needs a strict ordering.
  SortKey same = key({{1, 0, 1}});
  EXPECT_FALSE(DrawsBefore(same, same));
}

TEST(CameraProjectionTest, ScreenWorldRoundTripsAndEdges) {
  struct Case {
    const char* name;
    CameraProjection camera;
  };
  // At 100000 neighbouring floats lie about 0.0078 apart, so the round trip cannot be exact there;
  // the tolerance of 1e-2 below is just wider than one such step.
  const Case cases[] = {
      {"full screen 1334x750", {{568, 320}, 375, 1334.0f / 750, {0, 0, 1334, 750}, 750}},
      {"offset viewport", {{-20, 7}, 10, 2, {100, 50, 400, 200}, 600}},
      {"render texture slot", {{100000, 100000}, 8, 1, {0, 0, 16, 16}, 16}},
  };
  for (const Case& c : cases) {
    const CameraProjection& cam = c.camera;
    for (Vector2 world : {cam.position, cam.position + Vector2{3.5f, -2.25f}, cam.position + Vector2{-7, 4}}) {
      Vector2 back = cam.ScreenToWorld(cam.WorldToScreen(world));
      EXPECT_NEAR(back.x, world.x, 1e-2f) << c.name;
      EXPECT_NEAR(back.y, world.y, 1e-2f) << c.name;
    }
    // The camera's position is the viewport's centre; the top-left visible corner maps to the
    // viewport's top-left device pixel.
    Vector2 centre = cam.WorldToScreen(cam.position);
    EXPECT_NEAR(centre.x, cam.pixelRect.center().x, 1e-3f) << c.name;
    EXPECT_NEAR(centre.y, cam.pixelRect.center().y, 1e-3f) << c.name;
    // World y grows upwards and device y downwards, so the corner at plus orthographicSize lands
    // on the viewport's smallest device y.
    Vector2 topLeft = cam.WorldToDevice().Apply(cam.position + Vector2{-cam.HalfWidth(), cam.orthographicSize});
    RectInt vp = cam.DeviceViewport();
    EXPECT_NEAR(topLeft.x, float(vp.x), 1e-2f) << c.name;
    EXPECT_NEAR(topLeft.y, float(vp.y), 1e-2f) << c.name;
  }
}

// Each point gives two vertices, half the local width to either side. Width 4 at the start puts
// them at y = 2 and -2, width 8 at the end at 4 and -4. The two triangles share the diagonal from
// vertex 0 to vertex 3.
TEST(LineGeometryTest, TwoPointLineIsAQuadWithInterpolatedWidthAndColour) {
  const Vector2 points[] = {{0, 0}, {10, 0}};
  LineStyle style{4, 8, Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
  LineMesh mesh = BuildLineMesh(points, style);
  ASSERT_EQ(mesh.positions.size(), 4u);
  EXPECT_EQ(mesh.positions[0], (Vector2{0, 2}));
  EXPECT_EQ(mesh.positions[1], (Vector2{0, -2}));
  EXPECT_EQ(mesh.positions[2], (Vector2{10, 4}));
  EXPECT_EQ(mesh.positions[3], (Vector2{10, -4}));
  EXPECT_EQ(mesh.colors[0], Color(1, 0, 0, 1));
  EXPECT_EQ(mesh.colors[3], Color(0, 0, 1, 1));
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 3, 0, 3, 2}));
}

// Three points give 3 x 2 vertices, and two segments give 2 x 2 triangles, so 12 indices; the
// segments share the corner's pair.
TEST(LineGeometryTest, JoinsAndDegenerateLines) {
  const Vector2 bend[] = {{0, 0}, {10, 0}, {10, 10}};
  LineMesh mesh = BuildLineMesh(bend, {2, 2, Color::White(), Color::White()});
  ASSERT_EQ(mesh.positions.size(), 6u);
  // The corner's offset runs along the diagonal between the two segment normals.
  Vector2 off = mesh.positions[2] - Vector2{10, 0};
  // The normals (0, 1) and (-1, 0) add up to a diagonal, so x and y are opposite. The length stays
  // at half the width, 1, and is not stretched to a mitre's 1.41.
  EXPECT_NEAR(off.x, -off.y, 1e-5f);
  EXPECT_NEAR(off.Length(), 1.0f, 1e-5f);
  EXPECT_EQ(mesh.indices.size(), 12u);
  // Colour at the corner is half way along the length.
  LineMesh coloured = BuildLineMesh(bend, {2, 2, Color(0, 0, 0, 1), Color(1, 1, 1, 1)});
  EXPECT_NEAR(coloured.colors[2].r, 0.5f, 1e-5f);

  // One point, or two equal ones, give no direction to take a normal from, so the mesh comes back
  // empty instead of holding NaN positions.
  const Vector2 one[] = {{1, 1}};
  const Vector2 zero[] = {{1, 1}, {1, 1}};
  EXPECT_TRUE(BuildLineMesh(one, {}).positions.empty());
  EXPECT_TRUE(BuildLineMesh(zero, {}).positions.empty());
}

class SpriteQuadTest : public ::testing::Test {
 protected:
  std::shared_ptr<Texture> texture = std::make_shared<Texture>(40, 20);
  // 40 x 20 pixels, pivot at the left edge's middle, 10 pixels per unit: local x 0..4, y -1..1.
  std::shared_ptr<Sprite> sprite = Sprite::Create(texture, Rect(0, 0, 40, 20), {0, 0.5f}, 10);
};

TEST_F(SpriteQuadTest, FlashResidualShearsInSpriteSpace) {
  Material flash(Shader::Find(Shader::kFlashSprite));
  MaterialPropertyBlock block;
  // M01 is the share of y that goes into x, so only x may change here. Corners run bottom left,
  // bottom right, top right, top left: the first goes from (0, -1) to (0 - 0.5, -1).
  block.SetFloat("_AffineM00", 1);
  block.SetFloat("_AffineM01", 0.5f);
  block.SetFloat("_AffineM10", 0);
  block.SetFloat("_AffineM11", 1);
  SpriteQuad quad = BuildSpriteQuad(*sprite, &flash, &block);
  // x' = x + 0.5 y: the top edge (y = 1) moves right by 0.5, the bottom (y = -1) left by 0.5.
  EXPECT_EQ(quad.local[0], (Vector2{-0.5f, -1}));
  EXPECT_EQ(quad.local[1], (Vector2{3.5f, -1}));
  EXPECT_EQ(quad.local[2], (Vector2{4.5f, 1}));
  EXPECT_EQ(quad.local[3], (Vector2{0.5f, 1}));
  // Without the flash shader the same block changes nothing.
  SpriteQuad plain = BuildSpriteQuad(*sprite, Material::DefaultSprite().get(), &block);
  EXPECT_EQ(plain.local[2], (Vector2{4, 1}));
}

// The clip pulls in the right edge and lowers u by the same share, so the image is cut and not
// squeezed. With the sprite 4 units wide, a clip at 2 gives u = 2 / 4 = 0.5. A clip at 9 is past
// the edge and changes nothing, while 0 or less leaves no width, so the quad is hidden.
TEST_F(SpriteQuadTest, HpBarClipCutsRightOfLocalX) {
  Material clip(Shader::Find(Shader::kHpBarClip));
  struct Case {
    float clipX;
    bool visible;
    float right;
    float rightU;
  };
  for (Case c : {Case{2, true, 2, 0.5f}, Case{4, true, 4, 1}, Case{9, true, 4, 1}, Case{0, false, 0, 0},
                 Case{-1, false, 0, 0}}) {
    MaterialPropertyBlock block;
    block.SetFloat(ShaderIds::ClipRightLocalX(), c.clipX);
    SpriteQuad quad = BuildSpriteQuad(*sprite, &clip, &block);
    EXPECT_EQ(quad.visible, c.visible) << c.clipX;
    // Only the visible flag counts for a hidden quad; its corners are left unchecked.
    if (!c.visible) continue;
    EXPECT_FLOAT_EQ(quad.local[1].x, c.right) << c.clipX;
    EXPECT_FLOAT_EQ(quad.local[2].x, c.right) << c.clipX;
    EXPECT_FLOAT_EQ(quad.uv[1].x, c.rightU) << c.clipX;
    EXPECT_FLOAT_EQ(quad.local[0].x, 0) << c.clipX;
  }
}

// A value is looked up in the block, then in the material, then taken from the caller's default.
// The three calls add one layer at a time, so each result shows the new layer covering the one
// below it.
TEST(MaterialTest, BlockWinsOverMaterialWhichWinsOverDefault) {
  Material m(Shader::Find(Shader::kFlashSprite));
  const int id = Shader::PropertyToID("_ColorMul");
  EXPECT_EQ(m.ResolveVector(id, nullptr, {1, 1, 1, 1}), (Vector4{1, 1, 1, 1}));
  m.SetVector("_ColorMul", {0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(m.ResolveVector(id, nullptr, {1, 1, 1, 1}), (Vector4{0.5f, 0.5f, 0.5f, 1}));
  MaterialPropertyBlock block;
  block.SetVector(id, {0, 1, 0, 1});
  EXPECT_EQ(m.ResolveVector(id, &block, {1, 1, 1, 1}), (Vector4{0, 1, 0, 1}));
  EXPECT_EQ(Shader::IDToName(id), "_ColorMul");
  EXPECT_EQ(Shader::PropertyToID("_ColorMul"), id);

  EXPECT_THROW(Material(nullptr), ArgumentNullError);
  // Hiding a shader changes state that outlasts this test. The checks up to the reset are EXPECTs,
  // which carry on after a failure, so the reset is still reached and later tests find the default
  // sprite shader again.
  Shader::HideForTests(Shader::kSpritesDefault);
  EXPECT_EQ(Shader::Find(Shader::kSpritesDefault), nullptr);
  Shader::ResetForTests();
  EXPECT_NE(Shader::Find(Shader::kSpritesDefault), nullptr);
  // An unknown name gives null and no exception; the error comes when a Material is built from
  // that null.
  EXPECT_EQ(Shader::Find("No/Such"), nullptr);
}

}  // namespace
}  // namespace nv1
