// Canvases: the scaler's factor, the canvas rectangle in canvas units, screen points in
// rectangles with and without a camera, the order of root canvases, and the geometry of
// images.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/CanvasRaycaster.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1 {
namespace {

// Checks canvas geometry through its visible results: scale factors, conversion between screen and
// rectangle, relative bounds, raycasts against a camera's viewport, canvas order and image meshes.
// Tests with a table of cases call Fresh at the start of each one and then build their own canvas.
// The numbers rest on a screen of 1334 by 750 pixels unless a test sets another size, and on
// helper-made rectangles having their pivot at the bottom left. For the image tests, one helper
// supplies a sprite and the other turns the finished mesh back into rectangles that can be
// compared.
class CanvasTest : public testing::UiFixture {
 protected:
  // The sprite covers the whole texture with its pivot in the centre. Only the sliced cases pass a
  // border.
  static std::shared_ptr<Sprite> MakeSprite(int w, int h, float ppu, Vector4 border = {}) {
    auto texture = std::make_shared<Texture>(w, h, Color32{255, 255, 255, 255});
    return Sprite::Create(texture, Rect{0, 0, float(w), float(h)}, {0.5f, 0.5f}, ppu, border);
  }
  // Takes each run of four vertices as one quad and rebuilds its rectangle from vertices 0 and 2,
  // which lie at opposite corners. Mesh order is kept, so a comparison checks the order of the
  // quads as well as their sizes.
  static std::vector<Rect> Quads(Image& image) {
    std::vector<Rect> out;
    for (const UIMeshBatch& b : image.GetMesh().batches()) {
      // Adding 3 to i, rather than subtracting from the unsigned size, keeps an empty batch from
      // wrapping round to a huge bound.
      for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
        const Vector2 lo = b.vertices[i].position, hi = b.vertices[i + 2].position;
        out.push_back(Rect::MinMax(lo.x, lo.y, hi.x, hi.y));
      }
    }
    return out;
  }
};

TEST_F(CanvasTest, TheScalerSetsTheFactorAndTheCanvasRectangleFollows) {
  struct Case {
    int width, height;
    ScaleMode mode;
    ScreenMatchMode match;
    float matchWeight;
    float factor;
  };
  // The ratios of screen to reference size: rw is about 1.799 and rh is 1.44. Weight 0 takes the
  // width's ratio, weight 1 the height's, and 0.5 their geometric mean of about 1.61. Expand takes
  // the smaller ratio, so the canvas is at least 1334 by 750 units; Shrink takes the larger, so it
  // is at most that.
  const float rw = 2400.0f / 1334.0f, rh = 1080.0f / 750.0f;
  const Case cases[] = {
      {2668, 1500, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 2},
      {2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, rw},
      {2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, rh},
      {2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(rw * rh)},
      {2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, rh},
      {2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, rw},
      {2400, 1080, ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " + std::to_string(int(c.mode)) +
                 " match " + std::to_string(int(c.match)) + "/" + std::to_string(c.matchWeight));
    Fresh();
    Screen::SetSize(c.width, c.height);
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(c.mode);
    // Set in every case, though only ConstantPixelSize may use it. A mode that follows the screen
    // size would miss its expected factor if 1.5 leaked through.
    scaler->SetScaleFactor(1.5f);
    scaler->SetReferenceResolution({1334, 750});
    scaler->SetScreenMatchMode(c.match);
    scaler->SetMatchWidthOrHeight(c.matchWeight);
    StepFrames();
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5);
    const Rect r = canvas->rectTransform()->rect();
    // At the constant factor of 1.5, 2400 by 1080 pixels make a canvas of 1600 by 720 units.
    EXPECT_NEAR(r.width, float(c.width) / c.factor, 1e-2);
    EXPECT_NEAR(r.height, float(c.height) / c.factor, 1e-2);
    // World space of an overlay canvas is the screen's pixels.
    const auto corners = canvas->rectTransform()->GetWorldCorners();
    // Corner 2 has the largest x and y. 1600 units scaled by 1.5 must give 2400 again, so the
    // rectangle and the transform's scale have to agree.
    EXPECT_NEAR(corners[2].x, float(c.width), 1e-2);
    EXPECT_NEAR(corners[2].y, float(c.height), 1e-2);
  }
}

TEST_F(CanvasTest, ScreenPointsMeetRectanglesWithAndWithoutACamera) {
  struct Case {
    const char* name;
    bool cameraMode;
  };
  for (const Case& c : {Case{"overlay", false}, Case{"camera", true}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    Canvas* canvas = MakeCanvas();
    canvas->SetScaleFactor(2);
    Camera* camera = nullptr;
    if (c.cameraMode) {
      SceneObject* cam = SceneObject::Create("camera");
      // The camera stands away from the origin so that a conversion which ignored its position
      // would fail.
      cam->transform()->SetLocalPosition({40, -20, -10});
      camera = cam->AddComponent<Camera>();
      camera->SetOrthographicSize(5);
      canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
      canvas->SetWorldCamera(camera);
    }
    // For an overlay canvas both sides are null, and that null is what the conversions below
    // receive as their camera.
    ASSERT_EQ(canvas->eventCamera(), camera);
    EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 667);
    RectTransform* box = MakeRect("box", canvas->sceneObject(), {});
    box->SetAnchorMin({0.5f, 0.5f});
    box->SetAnchorMax({0.5f, 0.5f});
    box->SetPivot({0.5f, 0.5f});
    box->SetAnchoredPosition({0, 0});
    box->SetSizeDelta({100, 100});
    Vector2 local;
    // The box's pivot sits at the screen's centre, pixel (667, 375). With two pixels to a unit, an
    // offset of (90, -40) pixels becomes (45, -20) units.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*box, {667 + 90, 375 - 40}, camera, local));
    EXPECT_NEAR(local.x, 45, 1e-3);
    EXPECT_NEAR(local.y, -20, 1e-3);
    // The box's 100 units span 200 pixels, 100 to each side of the centre, so an offset of 98 is
    // inside and 101 is outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*box, {667 + 98, 375}, camera));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*box, {667 + 101, 375}, camera));
    const Vector3 centre = box->TransformPoint({0, 0, 0});
    // The way back: the box's centre in world space must land on the pixel it was laid out at, in
    // both modes.
    const Vector2 screen = RectTransformUtility::WorldToScreenPoint(camera, centre);
    EXPECT_NEAR(screen.x, 667, 1e-2);
    EXPECT_NEAR(screen.y, 375, 1e-2);
  }
}

TEST_F(CanvasTest, BoundsOfARowRelativeToItsList) {
  Canvas* canvas = MakeCanvas();
  RectTransform* content = MakeRect("content", canvas->sceneObject(), {100, 100, 300, 500});
  RectTransform* row = MakeRect("row", content->sceneObject(), {0, 200, 300, 85});
  // The scale stretches the row from its bottom edge, so its 85 units reach from y 200 to 370. The
  // badge's top becomes 200 + 2 * 100 = 400 and its right edge is 290 + 20 = 310, so the badge
  // sets both maxima.
  row->SetLocalScale({1, 2, 1});
  MakeRect("badge", row->sceneObject(), {290, 80, 20, 20});  // sticks out of the row
  // If it counted, this child would pull the minimum down to x -50 and y 200 - 2 * 50 = 100.
  MakeRect("hidden", row->sceneObject(), {-50, -50, 10, 10})->sceneObject()->SetActive(false);
  const Bounds b = RectTransformUtility::CalculateRelativeRectTransformBounds(*content, *row);
  EXPECT_EQ(b.min(), (Vector3{0, 200, 0}));
  EXPECT_EQ(b.max(), (Vector3{310, 400, 0}));
}

TEST_F(CanvasTest, ACameraCanvasCoversOnlyItsViewport) {
  SceneObject* cam = SceneObject::Create("camera");
  auto* camera = cam->AddComponent<Camera>();
  // The right half of the screen, from x 667 to 1334, which is why the point at x 300 below hits
  // nothing.
  camera->SetRect({0.5f, 0, 0.5f, 1});
  Canvas* canvas = MakeCanvas();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  Image* full = MakeImage("full", canvas->sceneObject(), {});
  full->rectTransform()->SetAnchorMax({1, 1});
  full->rectTransform()->SetSizeDelta({0, 0});
  EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 667);
  EXPECT_EQ(CanvasRaycaster::RaycastFirst({1000, 300}).gameObject.get(), full->sceneObject());
  EXPECT_FALSE(CanvasRaycaster::RaycastFirst({300, 300}).isValid());
}

TEST_F(CanvasTest, RootCanvasesDrawCameraCanvasesFirstThenOverlaysBySortingOrder) {
  auto* camera = SceneObject::Create("camera")->AddComponent<Camera>();
  MakeCanvas("overlay_late", 0);
  MakeCanvas("overlay_low", -5);
  // Order 9 is above that of the overlays, yet this canvas is expected first: sorting orders are
  // not compared between camera canvases and overlays.
  Canvas* onCamera = MakeCanvas("camera_canvas", 9);
  onCamera->SetRenderMode(RenderMode::ScreenSpaceCamera);
  onCamera->SetWorldCamera(camera);
  // Has the same order as overlay_late, which was made earlier and must stay ahead of it.
  MakeCanvas("overlay_tie", 0);
  Canvas* nested = MakeCanvas("nested", 100);
  // Below another canvas it is no longer a root, so its order of 100 gives it no place in the
  // list.
  nested->sceneObject()->SetParent(onCamera->sceneObject(), false);
  std::vector<std::string> names;
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) names.push_back(c->sceneObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"camera_canvas", "overlay_low", "overlay_late", "overlay_tie"}));
  EXPECT_EQ(nested->rootCanvas(), onCamera);
  EXPECT_EQ(Canvas::FindNearest(MakeRect("deep", nested->sceneObject(), {})->sceneObject()), nested);
}

TEST_F(CanvasTest, NativeSizeIsPixelsTimesReferenceOverSpritePixelsPerUnit) {
  struct Case {
    float spritePpu, referencePpu;
    Vector2 size;
  };
  // For example, 64 pixels at 200 per unit with a reference of 100 give 64 * 100 / 200 = 32, and
  // at 50 per unit they give 128.
  const Case cases[] = {{100, 100, {64, 32}}, {200, 100, {32, 16}}, {100, 50, {32, 16}}, {50, 100, {128, 64}}};
  for (const Case& c : cases) {
    Fresh();
    Canvas* canvas = MakeCanvas();
    canvas->SetReferencePixelsPerUnit(c.referencePpu);
    Image* image = MakeImage("image", canvas->sceneObject(), {0, 0, 10, 10});
    // With the anchors apart, the size would depend on the parent's. SetNativeSize has to bring
    // them together, which the anchor check below confirms.
    image->rectTransform()->SetAnchorMax({1, 1});
    image->SetSprite(MakeSprite(64, 32, c.spritePpu));
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().size(), c.size) << c.spritePpu << " / " << c.referencePpu;
    EXPECT_EQ(image->rectTransform()->anchorMax(), image->rectTransform()->anchorMin());
    EXPECT_FLOAT_EQ(image->preferredWidth(), c.size.x);
  }
}

TEST_F(CanvasTest, ImagesBuildSlicedFilledAndAspectKeepingGeometry) {
  struct Case {
    const char* name;
    Vector2 rectSize;
    std::function<void(Image&)> configure;
    std::vector<Rect> quads;
  };
  auto sliced = [](Image& i) {
    i.SetSprite(MakeSprite(30, 30, 100, {10, 10, 10, 10}));
    i.SetType(ImageType::Sliced);
  };
  // Nine slices run left to right, bottom row first: borders keep their 10 units and the middle
  // takes 100 - 20 = 80 by 60 - 20 = 40. In a width of 10 the two side borders shrink to 5 each,
  // and the empty middle column gives no quads.
  const std::vector<Case> cases = {
      {"sliced",
       {100, 60},
       sliced,
       {{0, 0, 10, 10}, {10, 0, 80, 10}, {90, 0, 10, 10}, {0, 10, 10, 40}, {10, 10, 80, 40}, {90, 10, 10, 40},
        {0, 50, 10, 10}, {10, 50, 80, 10}, {90, 50, 10, 10}}},
      {"sliced without centre",
       {100, 60},
       [&](Image& i) {
         sliced(i);
         i.SetFillCenter(false);
       },
       {{0, 0, 10, 10}, {10, 0, 80, 10}, {90, 0, 10, 10}, {0, 10, 10, 40}, {90, 10, 10, 40}, {0, 50, 10, 10},
        {10, 50, 80, 10}, {90, 50, 10, 10}}},
      {"sliced narrower than its borders",
       {10, 60},
       sliced,
       {{0, 0, 5, 10}, {5, 0, 5, 10}, {0, 10, 5, 40}, {5, 10, 5, 40}, {0, 50, 5, 10}, {5, 50, 5, 10}}},
      {"filled from the right",
       {100, 60},
       [](Image& i) {
         i.SetSprite(MakeSprite(30, 30, 100));
         i.SetType(ImageType::Filled);
         // Origin 1 is the right side for a horizontal fill: a quarter of 100 is 25, so the quad
         // starts at x 75.
         i.SetFillOrigin(1);
         i.SetFillAmount(0.25f);
       },
       {{75, 0, 25, 60}}},
      {"filled up from the bottom",
       {100, 60},
       [](Image& i) {
         i.SetSprite(MakeSprite(30, 30, 100));
         i.SetType(ImageType::Filled);
         i.SetFillMethod(FillMethod::Vertical);
         i.SetFillAmount(0.5f);
       },
       {{0, 0, 100, 30}}},
      {"filled to nothing",
       {100, 60},
       [](Image& i) {
         i.SetSprite(MakeSprite(30, 30, 100));
         i.SetType(ImageType::Filled);
         // An amount of zero must give no quad at all, not one of zero width.
         i.SetFillAmount(0);
       },
       {}},
      {"aspect kept, spare room split by the pivot",
       {100, 60},
       [](Image& i) {
         i.SetSprite(MakeSprite(30, 30, 100));
         i.SetPreserveAspect(true);
         // Vertices are relative to the pivot, so this rectangle runs from x -50 to 50. The square
         // sprite fits as 60 by 60, and the spare 40 units are split evenly, which leaves x -30 to
         // 30.
         i.rectTransform()->SetPivot({0.5f, 0});
       },
       {{-30, 0, 60, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Canvas* canvas = MakeCanvas();
    Image* image = MakeImage("image", canvas->sceneObject(), {0, 0, c.rectSize.x, c.rectSize.y});
    c.configure(*image);
    EXPECT_EQ(Quads(*image), c.quads);
  }
}

}  // namespace
}  // namespace nv1
