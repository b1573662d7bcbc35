// Renderers, sorting groups, cameras and the render pipeline on real scene objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"

namespace nv1 {
namespace {

// The helpers are public because the sorting cases are lambdas that call them through a
// SceneRenderingTest reference. TEST_F puts the test body in a derived class, which could not
// reach protected members through a base reference.
class SceneRenderingTest : public ::testing::Test {
 public:
  void SetUp() override { Engine::ResetForTests(); }
  // Devices are owned by the test bodies and are gone by now, so the current-device pointer has to
  // be cleared. Resetting the engine removes the scene objects that a test created without
  // destroying them itself.
  void TearDown() override {
    Engine::ResetForTests();
    RenderPipeline::ResetForTests();
    RenderDevice::SetCurrent(nullptr);
  }

  static std::shared_ptr<Texture> Solid(Color32 c, int size = 8) { return std::make_shared<Texture>(size, size, c); }

  // The default sprite is 8 pixels at 8 pixels per unit, so it is one unit square. A null parent
  // makes a root object, and the position is relative to the parent. The renderer is returned so
  // that a test can swap its sprite, disable it or reach its object.
  SpriteRenderer* AddSprite(const std::string& name, SceneObject* parent, int order, Vector3 pos = {}) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->transform()->SetLocalPosition(pos);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Create(Solid({255, 255, 255, 255}), 8.0f));
    r->SetSortingOrder(order);
    return r;
  }
  static SceneObject* AddGroup(const std::string& name, SceneObject* parent, int order) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->AddComponent<SortingGroup>()->SetSortingOrder(order);
    return o;
  }
  // The pipeline's draw list as object names, from the bottom of the picture to the top. It needs
  // neither a camera nor a device.
  static std::vector<std::string> DrawOrderNames() {
    std::vector<std::string> names;
    for (Renderer* r : RenderPipeline::CollectDrawList()) names.push_back(r->sceneObject()->name());
    return names;
  }
};

TEST_F(SceneRenderingTest, SortOrdersWithNestedGroups) {
  // build receives the fixture as an argument, so the lambdas capture nothing and can be stored in
  // a table.
  struct Case {
    const char* name;
    std::function<void(SceneRenderingTest&)> build;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"orders, then depth, then hierarchy",
       [](SceneRenderingTest& t) {
         t.AddSprite("b", nullptr, 2);
         t.AddSprite("a", nullptr, 1);
         // Both have order 3, so depth decides: z = 5 is drawn before z = -5, which leaves the
         // nearer sprite on top.
         t.AddSprite("far", nullptr, 3, {0, 0, 5});
         t.AddSprite("near", nullptr, 3, {0, 0, -5});
         t.AddSprite("tie1", nullptr, 4);
         t.AddSprite("tie2", nullptr, 4);
       },
       {"a", "b", "far", "near", "tie1", "tie2"}},
      {"a group draws together at its own order",
       [](SceneRenderingTest& t) {
         // The children's orders of 100 and -100 count inside the group alone. To the outside the
         // group is a single item at 5, between the loose sprites at 4 and 6.
         SceneObject* g = AddGroup("group", nullptr, 5);
         t.AddSprite("in_high", g, 100);
         t.AddSprite("in_low", g, -100);
         t.AddSprite("loose4", nullptr, 4);
         t.AddSprite("loose6", nullptr, 6);
       },
       {"loose4", "in_low", "in_high", "loose6"}},
      {"nested groups keep their place inside the outer group",
       [](SceneRenderingTest& t) {
         // Inner takes the place of one item with order 1, between outer_0 and outer_2. Its
         // children at 50 and -50 are compared with each other and not with outer's sprites, so
         // they stay together.
         SceneObject* outer = AddGroup("outer", nullptr, 10);
         SceneObject* inner = AddGroup("inner", outer, 1);
         t.AddSprite("inner_a", inner, 50);
         t.AddSprite("inner_b", inner, -50);
         t.AddSprite("outer_0", outer, 0);
         t.AddSprite("outer_2", outer, 2);
         t.AddSprite("loose", nullptr, 11);
       },
       {"outer_0", "inner_b", "inner_a", "outer_2", "loose"}},
      {"a renderer on the group's own object sorts inside the group",
       [](SceneRenderingTest& t) {
         // The group on the same object has order 1 and goes before the loose sprite at 2,
         // although the renderer's own order is 7. That 7 is compared inside the group, where
         // child at 3 comes first.
         SpriteRenderer* self = t.AddSprite("self", nullptr, 7);
         self->sceneObject()->AddComponent<SortingGroup>()->SetSortingOrder(1);
         t.AddSprite("child", self->sceneObject(), 3);
         t.AddSprite("loose", nullptr, 2);
       },
       {"child", "self", "loose"}},
      {"many ties across the sort's merged runs keep hierarchy order",
       [](SceneRenderingTest& t) {
         // The orders run 2, 1, 0, 2, 1, 0 and so on, which gives over thirty ties per order. A
         // sort that is not stable would mix up sprites of equal order.
         for (int i = 0; i < 100; ++i) t.AddSprite("s" + std::to_string(i), nullptr, 2 - i % 3);
       },
       [] {
         // Builds the expected list by going through the sprites once per order, in the sequence
         // they were created. Order 0 thus yields s2, s5 and so on up to s98, then order 1 starts
         // with s1.
         std::vector<std::string> names;
         for (int order = 0; order < 3; ++order)
           for (int i = 0; i < 100; ++i)
             if (2 - i % 3 == order) names.push_back("s" + std::to_string(i));
         return names;
       }()},
      {"inactive objects, disabled renderers and empty sprites draw nothing",
       [](SceneRenderingTest& t) {
         t.AddSprite("shown", nullptr, 0);
         t.AddSprite("hidden", nullptr, 0)->sceneObject()->SetActive(false);
         t.AddSprite("disabled", nullptr, 0)->SetEnabled(false);
         t.AddSprite("empty", nullptr, 0)->SetSprite(nullptr);
         // The sprite below this group is active itself. It must vanish because its parent is
         // switched off, which happens after the child has been added.
         SceneObject* off = AddGroup("off", nullptr, 0);
         t.AddSprite("under_off", off, 0);
         off->SetActive(false);
       },
       {"shown"}},
  };
  for (const Case& c : cases) {
    // Removes the previous case's objects, which would otherwise appear in this case's draw list.
    Engine::ResetForTests();
    c.build(*this);
    EXPECT_EQ(DrawOrderNames(), c.expected) << c.name;
  }
}

TEST_F(SceneRenderingTest, PropertyBlockReadMergeWriteKeepsOtherValues) {
  SpriteRenderer* r = AddSprite("node", nullptr, 0);
  MaterialPropertyBlock block;
  // A renderer without a block of its own still fills the caller's, so the first writer can use
  // the same read, change and write cycle as later ones.
  r->GetPropertyBlock(block);
  block.SetFloat("_AffineM00", 2);
  block.SetVector("_ColorMul", {1, 0.5f, 0.5f, 1});
  r->SetPropertyBlock(block);

  // A second writer reads the current block, sets its own property and writes it back.
  MaterialPropertyBlock other;
  // Starting from the current contents means that what is written back still carries _ColorMul,
  // which this writer does not mention. For _AffineM00 the later value 3 replaces 2.
  r->GetPropertyBlock(other);
  other.SetFloat("_ClipRightLocalX", 0.25f);
  other.SetFloat("_AffineM00", 3);
  r->SetPropertyBlock(other);

  MaterialPropertyBlock now;
  r->GetPropertyBlock(now);
  EXPECT_FLOAT_EQ(now.GetFloat("_AffineM00"), 3);
  EXPECT_FLOAT_EQ(now.GetFloat("_ClipRightLocalX"), 0.25f);
  EXPECT_EQ(now.GetVector("_ColorMul"), (Vector4{1, 0.5f, 0.5f, 1}));
  // What was handed out is a copy: changing it does not reach the renderer.
  now.SetFloat("_AffineM00", 9);
  MaterialPropertyBlock again;
  r->GetPropertyBlock(again);
  EXPECT_FLOAT_EQ(again.GetFloat("_AffineM00"), 3);
}

TEST_F(SceneRenderingTest, WorldBoundsFollowTransformAndFlashShear) {
  SpriteRenderer* r = AddSprite("node", nullptr, 0, {10, 20, 3});  // 8 px at 8 ppu: a 1 x 1 unit quad
  // Scaling the one-unit quad by (4, 2) gives world bounds of 4 x 2. A sprite is flat, so its
  // depth stays 0, and the centre is the object's position.
  r->transform()->SetLocalScale({4, 2, 1});
  Bounds b = r->bounds();
  EXPECT_EQ(b.center, (Vector3{10, 20, 3}));
  EXPECT_EQ(b.size(), (Vector3{4, 2, 0}));

  r->SetSharedMaterial(std::make_shared<Material>(Shader::Find(Shader::kFlashSprite)));
  MaterialPropertyBlock block;
  // The quad's corners lie at x and y of plus or minus 0.5. Adding y to x moves the outermost ones
  // to -1 and 1, a width of 2, which the scale of 4 turns into 8.
  block.SetFloat("_AffineM01", 1);  // x' = x + y in sprite space
  r->SetPropertyBlock(block);
  EXPECT_FLOAT_EQ(r->bounds().size().x, 8);  // the sheared quad is twice as wide

  // With no sprite the bounds shrink to a point at the object's position instead of to the world
  // origin.
  r->SetSprite(nullptr);
  EXPECT_EQ(r->bounds().size(), (Vector3{0, 0, 0}));
  EXPECT_EQ(r->bounds().center, (Vector3{10, 20, 3}));
}

TEST_F(SceneRenderingTest, LineRendererInLocalSpaceFollowsItsObject) {
  SceneObject* o = SceneObject::Create("line");
  o->transform()->SetLocalPosition({100, 50, 0});
  auto* line = o->AddComponent<LineRenderer>();
  // In local space the points are moved by the object's position: (0, 0) becomes (100, 50) and
  // (10, 0) becomes (110, 50).
  line->SetUseWorldSpace(false);
  line->SetPositions({{0, 0, 0}, {10, 0, 0}});
  line->SetStartWidth(4);
  line->SetEndWidth(4);
  LineMesh mesh = line->BuildWorldMesh();
  ASSERT_EQ(mesh.positions.size(), 4u);
  // Two points make four vertices. The width of 4 puts 2 units on either side of the line, so the
  // first vertex lies above the start at y = 52 and the last below the end at y = 48. The bounds
  // include this width.
  EXPECT_EQ(mesh.positions[0], (Vector2{100, 52}));
  EXPECT_EQ(mesh.positions[3], (Vector2{110, 48}));
  Bounds b = line->bounds();
  EXPECT_EQ(b.min(), (Vector3{100, 48, 0}));
  EXPECT_EQ(b.max(), (Vector3{110, 52, 0}));
  line->SetUseWorldSpace(true);
  // The same points are now taken as world positions, so the object's offset of (100, 50) drops
  // out and the half width of 2 remains.
  EXPECT_EQ(line->BuildWorldMesh().positions[0], (Vector2{0, 2}));
}

// A device nobody looks at gets its frames counted and presented but nothing drawn: the game's
// headless run spends no time on pictures it never shows.
TEST_F(SceneRenderingTest, ADeviceThatDrawsNoFramesIsWalkedForNone) {
  SceneObject* eye = SceneObject::Create("Main Camera");
  // The camera stands at z = -10 and the sprites at z = 0, in front of it. An orthographic size of
  // 50 is half the view's height, so 100 units fit the device.
  eye->transform()->SetLocalPosition({0, 0, -10});
  eye->AddComponent<Camera>()->SetOrthographicSize(50);
  AddSprite("A", nullptr, 0);
  AddSprite("B", nullptr, 1);
  NullRenderDevice device(100, 100);
  RenderDevice::SetCurrent(&device);
  RenderPipeline::RenderFrame();
  EXPECT_EQ(device.lastFrameStats().drawCalls, 2);
  EXPECT_EQ(RenderPipeline::renderedFrames(), 1);

  // The first frame proves that the scene does draw, with one call per sprite. After the switch
  // the draw calls of the last frame fall to 0 and the running total of clears stands still, while
  // the pipeline's frame count still rises.
  device.set_drawsFrames(false);
  RenderPipeline::RenderFrame();
  EXPECT_EQ(device.lastFrameStats().drawCalls, 0);
  EXPECT_EQ(device.clears(), 2) << "the clears of the drawn frame alone";
  EXPECT_EQ(RenderPipeline::renderedFrames(), 2);
}

TEST_F(SceneRenderingTest, CameraScreenAndWorldRoundTrip) {
  // No device is current in this test, so the camera takes its screen size from here.
  RenderPipeline::SetFallbackScreenSize(1334, 750);
  SceneObject* o = SceneObject::Create("Main Camera");
  o->transform()->SetLocalPosition({568, 320, -10});
  auto* camera = o->AddComponent<Camera>();
  // Half the visible height: 640 world units share 750 pixels, about 1.17 pixels per unit.
  camera->SetOrthographicSize(320);
  camera->SetMainCamera(true);
  EXPECT_EQ(Camera::main(), camera);
  EXPECT_FLOAT_EQ(camera->aspect(), 1334.0f / 750.0f);
  // The camera looks straight at this point, so it lands on half of 1334 x 750. The z of a screen
  // point is the distance from the camera, here from -10 to 0.
  const Vector3 screenCentre = camera->WorldToScreenPoint({568, 320, 0});
  EXPECT_NEAR(screenCentre.x, 667, 1e-3);
  EXPECT_NEAR(screenCentre.y, 375, 1e-3);
  EXPECT_NEAR(screenCentre.z, 10, 1e-5);
  // Two opposite corners and a point between pixels go to world space and back. Their z of 10 has
  // to survive as well, because it selects the plane the world point lies on.
  for (Vector3 s : {Vector3{0, 0, 10}, Vector3{1334, 750, 10}, Vector3{100.5f, 600.25f, 10}}) {
    Vector3 back = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s));
    EXPECT_NEAR(back.x, s.x, 1e-2) << s.x;
    EXPECT_NEAR(back.y, s.y, 1e-2) << s.y;
    EXPECT_NEAR(back.z, s.z, 1e-4) << s.z;
  }
  // The bottom-left screen corner is the bottom-left of the visible world.
  Vector3 corner = camera->ScreenToWorldPoint({0, 0, 10});
  EXPECT_NEAR(corner.y, 0, 1e-2);
  // Half the visible width is 320 * 1334 / 750, about 569.17, so the left edge sits at roughly
  // -1.17. The bottom edge is 320 - 320 = 0.
  EXPECT_NEAR(corner.x, 568 - 320 * 1334.0f / 750.0f, 1e-2);
  // A target texture's size drives the projection instead of the screen.
  camera->SetTargetTexture(std::make_shared<RenderTexture>(100, 50));
  // 100 / 50 gives 2, where the screen gave about 1.78.
  EXPECT_FLOAT_EQ(camera->aspect(), 2);
  o->SetActive(false);
  // An inactive object's camera does not count as the main one, even though its flag is still set.
  EXPECT_EQ(Camera::main(), nullptr);
}

// The golden scene: a flash sprite sheared by its residual with a colour multiply and offset,
// a nested sorting group under a loose renderer, and a render texture filled by a second
// camera and shown premultiplied in the main view.
class GoldenImageTest : public SceneRenderingTest {
 protected:
  // Squares of four pixels, blue where x / 4 + y / 4 is even and light where it is odd, so pixel
  // (0, 0) is blue and (4, 0) is light. Point filtering keeps the edges hard when 16 pixels are
  // stretched over 40 units.
  static std::shared_ptr<Texture> Checker() {
    auto t = std::make_shared<Texture>(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        t->SetPixel(x, y, ((x / 4 + y / 4) % 2) ? Color32{240, 240, 240, 255} : Color32{40, 90, 200, 255});
    t->set_filterMode(FilterMode::Point);
    return t;
  }
  // The centre at 7.5 falls between the two middle pixels, which makes the disc symmetric. In the
  // middle rows it reaches from x = 1 to 14: at x = 0 the squared distance is 56.5, just over the
  // limit. Pixels outside keep what the Texture constructor gave them.
  static std::shared_ptr<Texture> Disc(Color32 c) {
    auto t = std::make_shared<Texture>(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const float dx = x - 7.5f, dy = y - 7.5f;
        if (dx * dx + dy * dy <= 56) t->SetPixel(x, y, c);
      }
    return t;
  }
  // AddSprite supplies the object and its order, then its one-unit sprite is replaced. Four pixels
  // at 4 / 24 pixels per unit come to 24 units.
  SpriteRenderer* Square(const std::string& name, SceneObject* parent, Color32 c, int order, Vector3 pos) {
    SpriteRenderer* r = AddSprite(name, parent, order, pos);
    r->SetSprite(Sprite::Create(Solid(c, 4), 4.0f / 24));  // 24 world units wide
    return r;
  }
};

TEST_F(GoldenImageTest, SoftwareFrameMatchesGolden) {
  auto device = SoftwareRenderDevice::Create(160, 120);
  RenderDevice::SetCurrent(device.get());

  SceneObject* camObject = SceneObject::Create("Main Camera");
  camObject->transform()->SetLocalPosition({0, 0, -10});
  auto* camera = camObject->AddComponent<Camera>();
  // The view is 120 units high on 120 pixels. World (x, y) therefore lands on pixel (80 + x, 60 -
  // y), since image rows count downwards; the pixel checks at the end rely on this.
  camera->SetOrthographicSize(60);  // one world unit per pixel
  camera->SetBackgroundColor(Color(0.2f, 0.2f, 0.2f, 1));
  camera->SetMainCamera(true);

  // Flash sprite: residual shear k = 0.5, multiply (1, 0.6, 0.6), offset (0, 0.35, 0).
  SpriteRenderer* flash = AddSprite("flash", nullptr, 0, {-50, 20, 0});
  flash->SetSprite(Sprite::Create(Checker(), 16.0f / 40));
  flash->SetSharedMaterial(std::make_shared<Material>(Shader::Find(Shader::kFlashSprite)));
  MaterialPropertyBlock block;
  block.SetFloat("_AffineM00", 1);
  // At 40 units high, a shear of 0.5 moves the top edge 10 units one way and the bottom edge 10
  // the other, so the square covers 60 units across.
  block.SetFloat("_AffineM01", 0.5f);
  block.SetFloat("_AffineM10", 0);
  block.SetFloat("_AffineM11", 1);
  block.SetVector("_ColorMul", {1, 0.6f, 0.6f, 1});
  block.SetVector("_ColorOffset", {0, 0.35f, 0, 0});
  flash->SetPropertyBlock(block);

  // Nested group: red (100) over blue (50) inside, the whole group (5) under loose green (6).
  SceneObject* outer = AddGroup("outer", nullptr, 5);
  Square("red", outer, {220, 40, 40, 255}, 100, {10, 20, 0});
  // As a group of order -1, inner is drawn before red at 100. Blue's own 50 counts inside inner
  // alone.
  SceneObject* inner = AddGroup("inner", outer, -1);
  Square("blue", inner, {40, 40, 220, 255}, 50, {18, 12, 0});
  Square("green", nullptr, {40, 200, 60, 200}, 6, {26, 28, 0});

  // Render texture: a half-transparent yellow disc seen by a camera far away.
  auto target = std::make_shared<RenderTexture>(32, 32);
  SceneObject* rtCamObject = SceneObject::Create("RT Camera");
  rtCamObject->transform()->SetLocalPosition({1000, 1000, -10});
  auto* rtCamera = rtCamObject->AddComponent<Camera>();
  rtCamera->SetOrthographicSize(16);
  // The lower depth makes this camera draw before the main one, which needs the finished texture
  // in the same frame.
  rtCamera->SetDepth(-100);
  rtCamera->SetBackgroundColor(Color::Clear());
  rtCamera->SetTargetTexture(target);
  // At (1000, 1000) the disc is far outside the main view, and the main scene is outside this
  // camera's. Its 16 pixels at 0.5 per unit cover 32 units, the whole width of the target.
  SpriteRenderer* disc = AddSprite("disc", nullptr, 0, {1000, 1000, 0});
  disc->SetSprite(Sprite::Create(Disc({255, 220, 0, 160}), 0.5f));
  SpriteRenderer* shown = AddSprite("shown", nullptr, 0, {0, -30, 0});
  shown->SetSprite(Sprite::Create(target, 0.5f));
  // Drawing the disc over a clear target has already multiplied its colour by alpha. A
  // premultiplied shader adds that colour as it is; multiplying a second time would darken the
  // disc.
  shown->SetSharedMaterial(std::make_shared<Material>(Shader::Find(Shader::kPremultipliedRawImage)));

  // A line under everything else.
  SceneObject* lineObject = SceneObject::Create("line");
  auto* line = lineObject->AddComponent<LineRenderer>();
  line->SetPositions({{-70, -50, 0}, {70, -40, 0}});
  line->SetStartWidth(2);
  line->SetEndWidth(6);
  line->SetStartColor(Color(1, 1, 1, 1));
  line->SetEndColor(Color(1, 0.5f, 0, 1));
  line->SetSortingOrder(-10);

  const std::string out = ::testing::TempDir() + "/nv1_golden_scene.png";
  // The request must come before RenderFrame, which writes the picture that LoadFile then reads.
  RenderPipeline::RequestScreenshot(out);
  RenderPipeline::RenderFrame();
  auto actual = Texture::LoadFile(out);

  const std::string golden = std::string(NV1_FIXTURES_DIR) + "/render/golden_scene.png";
  // With this variable set, the new picture replaces the golden one before it is loaded, so that
  // run compares the frame with itself. Look at the image before keeping it.
  if (std::getenv("NV1_UPDATE_GOLDEN")) {
    std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
  }
  auto expected = Texture::LoadFile(golden);
  ImageCompareResult result = CompareImages(*actual, *expected);
  // Written on a mismatch alone, and just when the comparison produced a difference image.
  if (!result.matches && result.diff) result.diff->SavePng(::testing::TempDir() + "/nv1_golden_scene_diff.png");
  EXPECT_TRUE(result.matches) << result.Describe() << " (actual: " << out << ")";

  // The blending itself, at known pixels: the disc over clear shows premultiplied over grey.
  const Color32 centre = actual->GetPixel(80, 90);  // world (0, -30)
  // Premultiplied red is 160, and the grey background of 51 shows through with the remaining 95 /
  // 255, adding 19: about 179. The disc has no blue, so that channel holds the 19 alone.
  EXPECT_NEAR(centre.r, int(255 * 160 / 255.0 + 51 * (1 - 160 / 255.0)), 4);
  EXPECT_NEAR(centre.b, int(51 * (1 - 160 / 255.0)), 4);
  // Green (6) is over the group; red over blue inside it.
  EXPECT_GT(actual->GetPixel(80 + 26, 60 - 28).g, 150);
  // World (12, 18) lies where red and blue overlap, left of the green square, which starts at x =
  // 14. Red on top gives 220 in the red channel; blue on top would give 40.
  const Color32 redOverBlue = actual->GetPixel(80 + 12, 60 - 18);
  EXPECT_GT(redOverBlue.r, 180);
}

}  // namespace
}  // namespace nv1

namespace nv1 {
namespace {

// The flash colour pair on the software device, at known pixels: negative offsets darken, the
// alpha offset fades, and a positive alpha offset shows what was transparent.
TEST_F(SceneRenderingTest, FlashColourOffsetsDarkenAndFade) {
  auto device = SoftwareRenderDevice::Create(40, 20);
  RenderDevice::SetCurrent(device.get());
  SceneObject* camObject = SceneObject::Create("Main Camera");
  camObject->transform()->SetLocalPosition({0, 0, -10});
  auto* camera = camObject->AddComponent<Camera>();
  // Twenty units on twenty pixels is one unit per pixel, with world x = 0 at column 20.
  camera->SetOrthographicSize(10);
  camera->SetBackgroundColor(Color(0, 0, 0, 1));
  camera->SetMainCamera(true);
  // One material serves the four sprites. Their differing colours sit in property blocks, so this
  // also shows that blocks keep sprites with a shared material apart.
  auto flash = std::make_shared<Material>(Shader::Find(Shader::kFlashSprite));
  struct Case {
    Vector3 at;
    Color32 texel;
    Vector4 mul, offset;
    Color32 expected;  // over black
  };
  // The texel is multiplied, the offset added, the result clamped, then blended by the new alpha.
  // In the first case red is 200 / 255 - 0.2 = 0.584 and alpha 0.5, which gives 74. In the second,
  // green falls below zero and stops at 0. In the third, a clear texel reaches red 0.5 at alpha
  // 0.5, which gives 64.
  const Case cases[] = {
      {{-15, 0, 0}, {200, 100, 50, 255}, {1, 1, 1, 1}, {-0.2f, 0, 0, -0.5f}, {74, 50, 25, 255}},
      {{-5, 0, 0}, {200, 100, 50, 255}, {1, 0.5f, 1, 1}, {0, -1, 0.2f, 0}, {200, 0, 101, 255}},
      {{5, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0.5f, 0, 0, 0.5f}, {64, 0, 0, 255}},
      {{15, 0, 0}, {200, 100, 50, 255}, {1, 1, 1, 1}, {0.1f, 0, 0, 0}, {226, 100, 50, 255}},
  };
  for (const Case& k : cases) {
    SpriteRenderer* r = AddSprite("flash", nullptr, 0, k.at);
    // Eight pixels at one per unit make the sprites 8 units wide. Their centres are 10 apart, so
    // they do not overlap, and their equal sorting orders do not matter.
    r->SetSprite(Sprite::Create(Solid(k.texel, 8), 1.0f));
    r->SetSharedMaterial(flash);
    MaterialPropertyBlock block;
    block.SetVector("_ColorMul", k.mul);
    block.SetVector("_ColorOffset", k.offset);
    r->SetPropertyBlock(block);
  }
  const std::string out = ::testing::TempDir() + "/nv1_flash_offsets.png";
  RenderPipeline::RequestScreenshot(out);
  RenderPipeline::RenderFrame();
  auto actual = Texture::LoadFile(out);
  for (const Case& k : cases) {
    // Samples the middle of a sprite: x = -15 is column 5, and row 10 is the middle of the
    // picture. The trace below adds that x to a failure, telling the cases apart.
    const Color32 p = actual->GetPixel(int(20 + k.at.x), 10);
    SCOPED_TRACE(k.at.x);
    EXPECT_NEAR(p.r, k.expected.r, 3);
    EXPECT_NEAR(p.g, k.expected.g, 3);
    EXPECT_NEAR(p.b, k.expected.b, 3);
  }
}

}  // namespace
}  // namespace nv1
