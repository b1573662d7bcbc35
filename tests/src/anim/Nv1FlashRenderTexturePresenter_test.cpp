// Animations inside interface rectangles: texture sizes, render slots (with the reuse past the
// float precision limit), the content's scale and vertical stretch, replacing content, naming,
// release, and a golden image of a canvas showing the loading animation frozen on its command
// stop beside a hero's stand in skin 1.
#include "src/anim/Nv1FlashRenderTexturePresenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UISystem.h"
#include "src/anim/AnimFixturePackage.h"
#include "src/anim/Nv1FlashAvatarRuntimeUtility.h"
#include "src/anim/Nv1FlashGoRuntimeUtility.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/Nv1FlashTimelineStopController.h"
#include "src/anim/QxActorFlashGo.h"

namespace nv1::game {
namespace {

// Puts animations into canvas rectangles through the runtime utility and inspects the presenter
// that comes with each raw image: its texture, camera, render root and content. The fixture builds
// a fresh canvas for each test and resets the state that presenters share, above all the render
// slots, since tests expect exact world positions. A test makes a host rectangle, has the utility
// fill it, then reaches the presenter from the returned image, or from the image's object in the
// actor case. Object lifetimes are followed with Ref handles, and one test compares the whole
// rendered canvas with a stored image.
class PresenterTest : public testing::AnimFixtureTest {
 protected:
  void SetUp() override {
    AnimFixtureTest::SetUp();
    UISystem::ResetForTests();
    RenderPipeline::ResetForTests();
    UISystem::InstallFrameHooks();
    Screen::SetSize(400, 200);
    // Slots are counted across all presenters, so without this reset the first presenter of a test
    // could land somewhere other than (100000, 100000).
    Nv1FlashRenderTexturePresenter::ResetRenderSlotsForTests();
    log_ = std::make_unique<LogCapture>();
    canvas_ = SceneObject::Create("Canvas", nullptr, TransformKind::Rect);
    canvas_->AddComponent<Canvas>();
  }
  void TearDown() override {
    log_.reset();
    Nv1FlashRenderTexturePresenter::ResetRenderSlotsForTests();
    UISystem::ResetForTests();
    RenderPipeline::ResetForTests();
    // The canvas test makes current a device that it owns itself, so the pointer is cleared here
    // and not carried over to the next test.
    RenderDevice::SetCurrent(nullptr);
    AnimFixtureTest::TearDown();
  }
  // A rectangle (x, y, w, h) in the canvas, anchored at its bottom-left.
  RectTransform* Host(const std::string& name, Rect r) {
    SceneObject* o = SceneObject::Create(name, canvas_, TransformKind::Rect);
    RectTransform* rt = o->rectTransform();
    // Both anchors on one point make the size delta the full size, and the zero pivot makes the
    // anchored position the bottom-left corner. Rect(10, 20, 180, 80) therefore covers x 10 to 190
    // and y 20 to 100, and the texture size can be worked out directly from the numbers given.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(r.position());
    rt->SetSizeDelta(r.size());
    return rt;
  }
  // The presenter is a component of the same object as the raw image, so no search through
  // children is needed.
  static Nv1FlashRenderTexturePresenter* PresenterOf(RawImage* image) {
    return image->GetComponent<Nv1FlashRenderTexturePresenter>();
  }
  std::unique_ptr<LogCapture> log_;
  SceneObject* canvas_ = nullptr;
};

TEST_F(PresenterTest, TextureSizeFollowsTheRectangle) {
  struct Case {
    Vector2 size;
    Vector2Int expected;
  };
  // Each axis is treated on its own. A fraction rounds up (300.2 to 301), a small size is raised
  // to 16, and zero or a negative size falls back to 1334 for the width or 750 for the height.
  // That is why the first case mixes a real width with the fallback height.
  const Case cases[] = {{{300.2f, 0}, {301, 750}}, {{10, 10}, {16, 16}}, {{0, -5}, {1334, 750}}, {{640, 360}, {640, 360}}};
  for (const Case& k : cases) {
    RawImage* image = Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(
        Load("mov_loading").get(), Host("host", Rect(0, 0, k.size.x, k.size.y)), "x", 1, 0, 1, {});
    ASSERT_TRUE(image);
    Nv1FlashRenderTexturePresenter* presenter = PresenterOf(image);
    EXPECT_EQ(presenter->currentRenderTextureSize(), k.expected);
    EXPECT_EQ(image->texture(), presenter->renderTexture());
    // Half the pixel height as orthographic size gives one world unit per texture pixel: a height
    // of 750 needs 375.
    EXPECT_FLOAT_EQ(presenter->renderCamera()->orthographicSize(), float(k.expected.y) / 2);
  }
  // An object without a rectangle gets the fallback on both axes.
  auto free = SceneObject::Create("plain");
  EXPECT_EQ(free->AddComponent<Nv1FlashRenderTexturePresenter>()->CalculateRenderTextureSize(), (Vector2Int{1334, 750}));

  // A resize refreshes the texture; the same pixel size only resizes the camera.
  RectTransform* host = Host("resized", Rect(0, 0, 100, 50));
  RawImage* image = Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(Load("mov_loading").get(), host, "r", 1, 0, 1, {});
  const auto first = PresenterOf(image)->renderTexture();
  // The extra 0.4 rounds the width up to 101, which is enough to need another texture. No frame is
  // stepped before the checks, so the new size has to show at once.
  host->SetSizeDelta({100.4f, 50});
  EXPECT_EQ(PresenterOf(image)->currentRenderTextureSize(), (Vector2Int{101, 50}));
  EXPECT_NE(PresenterOf(image)->renderTexture(), first);
}

TEST_F(PresenterTest, SlotsFollowOneAnotherAndNeverReturnBelowThePrecisionLimit) {
  auto make = [&](const std::string& name) {
    return PresenterOf(Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(
        Load("mov_loading").get(), Host(name, Rect(0, 0, 32, 32)), name, 1, 0, 1, {}));
  };
  // A slot's origin is 100000 + 10000 x slot on both axes: slot 0 at 100000, slot 1 at 110000. The
  // spacing is far wider than the views used here, which keeps one presenter's content out of
  // another's camera.
  Nv1FlashRenderTexturePresenter* a = make("a");
  EXPECT_EQ(a->renderWorldOrigin(), Vector2(100000, 100000));
  EXPECT_EQ(a->renderRootObject()->transform()->position().x, 100000);
  EXPECT_EQ(a->renderCamera()->transform()->position().z, -10);
  Object::DestroyImmediate(a->sceneObject());
  Nv1FlashRenderTexturePresenter* b = make("b");
  EXPECT_EQ(b->renderWorldOrigin(), Vector2(110000, 110000));
  Object::DestroyImmediate(b->sceneObject());
  EXPECT_EQ(make("c")->renderWorldOrigin(), Vector2(120000, 120000)) << "destroyed slots are not reused";

  // Near the limit: the last precise slot, then the lowest free one.
  Nv1FlashRenderTexturePresenter::ResetRenderSlotsForTests(827);
  // The reset makes 827 the next slot, at 100000 + 8270000 = 8370000. That is still below 2^23 =
  // 8388608, where a float can hold half units. The request after it turns to the lowest free slot
  // instead of counting on.
  Nv1FlashRenderTexturePresenter* last = make("last");
  EXPECT_EQ(last->renderWorldOrigin().x, 100000 + 827 * 10000.0f);
  Nv1FlashRenderTexturePresenter* zero = make("zero");
  EXPECT_EQ(zero->renderWorldOrigin().x, 100000) << "slot 0 is free";
  EXPECT_EQ(make("one")->renderWorldOrigin().x, 110000) << "slot 1 is free";
  // Slots 1 and 827 are still taken, so getting 0 again shows that past the limit destroying a
  // presenter does give its slot back.
  Object::DestroyImmediate(zero->sceneObject());
  EXPECT_EQ(make("again")->renderWorldOrigin().x, 100000) << "slot 0 was freed";
}

TEST_F(PresenterTest, ContentScaleAndVerticalStretch) {
  // The second argument is divided by the first for x and y only: 1.5 / 2 = 0.75, while z keeps
  // 1.5. A first argument of 0 counts as 1, which avoids the division by zero, and a second
  // argument of 0 is raised to 0.01 so the content never collapses to nothing.
  EXPECT_EQ(Nv1FlashRenderTexturePresenter::CalculateFlashScale(0, 1), Vector3(1, 1, 1));
  EXPECT_EQ(Nv1FlashRenderTexturePresenter::CalculateFlashScale(2, 1.5f), Vector3(0.75f, 0.75f, 1.5f));
  EXPECT_EQ(Nv1FlashRenderTexturePresenter::CalculateFlashScale(1, 0), Vector3(0.01f, 0.01f, 0.01f));

  auto root = SceneObject::Create("root");
  SceneObject* bg = SceneObject::Create("bg", root);
  bg->transform()->SetLocalPosition({0, 50, 0});
  SceneObject* holder = SceneObject::Create("holder", root);
  SceneObject* deep = SceneObject::Create("deep", holder);
  deep->transform()->SetLocalPosition({0, 50, 0});
  Nv1FlashRenderTexturePresenter::ApplyVerticalStretchToNamedChildren(root, 1.0f, {"bg"});
  EXPECT_EQ(bg->transform()->localPosition().y, 50) << "a stretch of 1 changes nothing";
  // Both the height and the scale of a named child are multiplied: 50 x 1.2 = 60, and 1 becomes
  // 1.2. Only direct children are looked up, and the empty name must be passed over without harm.
  Nv1FlashRenderTexturePresenter::ApplyVerticalStretchToNamedChildren(root, 1.2f, {"bg", "deep", ""});
  EXPECT_NEAR(bg->transform()->localPosition().y, 60, 1e-4);
  EXPECT_NEAR(bg->transform()->localScale().y, 1.2f, 1e-6);
  EXPECT_EQ(deep->transform()->localPosition().y, 50) << "a grandchild is not found";
}

TEST_F(PresenterTest, InitializeReplacesContentAndTheActorHostReplacesBoth) {
  // The empty name makes the image take its name from the template. The 2 halves the content's x
  // and y scale, and the offset (3, 4) is added unscaled to the origin of slot 0, giving (100003,
  // 100004).
  RawImage* image = Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(
      Load("mov_loading").get(), Host("host", Rect(0, 0, 64, 64)), "", 2, 5, 1, {}, {3, 4}, 1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->sceneObject()->name(), "mov_loading_RawImage");
  EXPECT_FALSE(image->raycastTarget());
  Nv1FlashRenderTexturePresenter* presenter = PresenterOf(image);
  SceneObject* first = presenter->flashObject();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name(), "mov_loading");
  EXPECT_EQ(first->transform()->position(), Vector3(100003, 100004, 0));
  EXPECT_EQ(first->transform()->localScale(), Vector3(0.5f, 0.5f, 1));
  EXPECT_EQ(presenter->renderRootObject()->name(), "Nv1FlashRenderRoot");
  // One controller serves the whole animation, although the clip has command stops at frames 12
  // and 25.
  ASSERT_EQ(presenter->stopControllers().size(), 1u);
  EXPECT_EQ(image->material()->shader()->name(), "Nv1FlashPremultipliedRawImage");
  // A Ref turns false once its object is destroyed. The plain pointer could not be tested after
  // the next Initialize, which removes the instance.
  Ref<SceneObject> firstRef(first);
  presenter->Initialize(Load("mov_fixture_tree").get(), "again", 1, 0, 1, {}, {}, 1);
  EXPECT_FALSE(firstRef) << "the first instance is replaced";
  EXPECT_TRUE(presenter->stopControllers().empty()) << "the tree has no command stops";
  presenter->Initialize(Load("mov_loading").get(), "third", 1, 0, 1, {}, {}, 1);
  // Both handles are taken before the switch to an actor, because the single animation and its
  // stop controller have to be gone afterwards. A controller left in the list would point to a
  // destroyed component.
  Ref<SceneObject> single(presenter->flashObject());
  Ref<Nv1FlashTimelineStopController> controller(presenter->stopControllers().front().get());
  QxActorFlashGo* actor = presenter->InitializeActorHost("hero", 1, 0, {}, 1);
  ASSERT_TRUE(actor);
  EXPECT_FALSE(single);
  EXPECT_FALSE(controller);
  EXPECT_TRUE(presenter->stopControllers().empty());
  EXPECT_EQ(actor->TopObject()->name(), "hero_Actor");
  EXPECT_EQ(actor->TopObject()->parent(), presenter->renderRootObject());
}

TEST_F(PresenterTest, EmptyNamesAndFullRelease) {
  QxActorFlashGo* actor = Nv1FlashGoRuntimeUtility::InstantiateActorFlashGoAsRawImage(
      Host("host", Rect(0, 0, 64, 64)), "", 1, 0, {}, 1);
  ASSERT_TRUE(actor);
  // The path also checks the placement: the image's object is a direct child of the host. With an
  // empty name, the actor route uses "QxActorFlashGo" as the stem for all its objects.
  SceneObject* rawObject = canvas_->Find("host/QxActorFlashGo_RawImage");
  ASSERT_TRUE(rawObject);
  Nv1FlashRenderTexturePresenter* presenter = rawObject->GetComponent<Nv1FlashRenderTexturePresenter>();
  EXPECT_EQ(presenter->renderRootObject()->name(), "QxActorFlashGo_RenderRoot");
  EXPECT_EQ(presenter->renderCamera()->sceneObject()->name(), "QxActorFlashGo_RenderCamera");
  EXPECT_EQ(actor->TopObject()->name(), "QxActorFlashGo_Actor");
  // A null host or a null template gives a null result, so callers have to test what they get
  // back.
  EXPECT_EQ(Nv1FlashGoRuntimeUtility::InstantiateActorFlashGoAsRawImage(nullptr, "", 1, 0, {}, 1), nullptr);
  EXPECT_EQ(Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(nullptr, Host("h2", Rect(0, 0, 8, 8)), "", 1, 0, 1, {}), nullptr);

  // This only puts the presenter to rest: image, camera and root are switched off and the texture
  // is dropped, but the objects stay alive and can be started again. The accessors for root and
  // camera still work afterwards, and the lines below rely on that.
  presenter->PrepareForReplacement();
  EXPECT_FALSE(rawObject->GetComponent<RawImage>()->enabled());
  EXPECT_FALSE(presenter->renderCamera()->enabled());
  EXPECT_FALSE(presenter->renderRootObject()->activeSelf());
  EXPECT_EQ(presenter->renderTexture(), nullptr);

  // The handles must exist before the image's object is destroyed, since the presenter goes with
  // it. Destroying that one object has to take the render root, the camera and the actor's object
  // along.
  Ref<SceneObject> root(presenter->renderRootObject());
  Ref<SceneObject> camera(presenter->renderCamera()->sceneObject());
  Ref<SceneObject> top(actor->TopObject());
  Object::DestroyImmediate(rawObject);
  EXPECT_FALSE(root);
  EXPECT_FALSE(camera);
  EXPECT_FALSE(top) << "the hosted actor is disposed";
}

TEST_F(PresenterTest, MissingShaderIsLoggedAndTheDefaultMaterialStays) {
  // The shader has to be hidden before the image is made, as the material is chosen then. It is
  // restored straight after, so the change does not reach later tests. The image is still created,
  // with a null material standing for the default one.
  Shader::HideForTests(Nv1FlashRenderTexturePresenter::PremultipliedRawImageShaderResourcePath);
  RawImage* image = Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(
      Load("mov_loading").get(), Host("host", Rect(0, 0, 64, 64)), "x", 1, 0, 1, {});
  Shader::ResetForTests();
  EXPECT_EQ(image->material(), nullptr);
  EXPECT_TRUE(log_->Contains(LogLevel::Error,
                             "Nv1 Flash premultiplied RawImage shader missing in Resources: Nv1FlashPremultipliedRawImage"));
}

TEST_F(PresenterTest, CanvasShowsTheFrozenLoadingAnimationAndAHeroInSkinOne) {
  // The device matches the 400 x 200 screen, and the main camera's orthographic size of 100 is
  // half its height, so canvas and picture share one pixel grid.
  auto device = SoftwareRenderDevice::Create(400, 200);
  RenderDevice::SetCurrent(device.get());
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->transform()->SetLocalPosition({0, 0, -10});
  auto* main = cam->AddComponent<Camera>();
  main->SetOrthographicSize(100);
  main->SetBackgroundColor(Color(0.2f, 0.22f, 0.3f, 1));
  main->SetMainCamera(true);

  RawImage* loading = Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(
      Load("mov_loading").get(), Host("loading", Rect(10, 20, 180, 80)), "loading", 1, 0, 1, {});
  ASSERT_TRUE(loading);
  QxActorFlashGo* hero = Nv1FlashGoRuntimeUtility::InstantiateActorFlashGoAsRawImage(
      Host("stand", Rect(220, 10, 160, 180)), "hero", 1, 0, {0, -40}, 1.2f);
  ASSERT_TRUE(hero);
  // The skin is applied through the callback, which receives the instance, so the stand is not
  // drawn in its default look.
  auto stand = QxActorFlashGoAction::Make("mov_stand_char1", Load("mov_stand_char1"), true, 1, 10,
                                          [](SceneObject* instance) { Nv1FlashAvatarRuntimeUtility::ApplyAvatar(instance, 1); });
  hero->PlayLoop(stand);
  // 40 steps of 0.05 s make two seconds, well past the stops at frames 12 and 25. A timeline that
  // is still at 12 must have been held there.
  StepFrames(40, 0.05);
  Nv1FlashTimelineEventState* timeline = PresenterOf(loading)->flashObject()->GetComponent<Nv1FlashTimelineEventState>();
  EXPECT_EQ(timeline->CurrentFrameIndex(), 12) << "frozen on its first command stop";

  const std::string out = ::testing::TempDir() + "/nv1_presenters.png";
  // The request has to come before RenderFrame, which draws the picture and writes it to the path.
  RenderPipeline::RequestScreenshot(out);
  RenderPipeline::RenderFrame();
  auto actual = Texture::LoadFile(out);
  const std::string golden = std::string(NV1_FIXTURES_DIR) + "/anim/golden_presenters.png";
  // With the variable set, the new picture replaces the golden one before it is loaded, so the
  // comparison below then sets the picture against itself.
  if (std::getenv("NV1_UPDATE_GOLDEN")) std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
  auto expected = Texture::LoadFile(golden);
  ASSERT_TRUE(expected) << golden;
  ImageCompareResult result = CompareImages(*actual, *expected);
  EXPECT_TRUE(result.matches) << result.Describe() << " (actual: " << out << ")";
  // Premultiplied over the canvas: a transparent texel of the texture leaves the background.
  const Color32 corner = actual->GetPixel(12, 200 - 22);
  // The pixel lies two units inside the bottom-left corner of the loading rectangle at (10, 20).
  // Rows count from the top, hence 200 - 22. The background's 0.2 red gives 0.2 x 255 = 51 and its
  // 0.3 blue about 77, so any darkening or tint from the transparent texture would show.
  EXPECT_NEAR(corner.r, 51, 3);
  EXPECT_NEAR(corner.b, 77, 3);
}

}  // namespace
}  // namespace nv1::game

namespace nv1::game {
namespace {

TEST_F(PresenterTest, ReplayStartsTheSingleAnimationAgain) {
  RawImage* image = Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(
      Load("mov_loading").get(), Host("host", Rect(0, 0, 64, 64)), "x", 1, 0, 1, {});
  Nv1FlashRenderTexturePresenter* presenter = PresenterOf(image);
  // 20 steps of 0.05 s are one second, enough to pass frame 12 and be frozen there before the
  // replay.
  StepFrames(20, 0.05);
  auto* controller = presenter->stopControllers().front().get();
  ASSERT_TRUE(controller->isStopped());
  presenter->PrepareForReplacement();
  // Replay has to undo both the freeze and the preparation: image and camera come on again, a
  // texture is made, the speed returns to 1 and the clip to time 0. The controller pointer taken
  // earlier is used again below, so the same instance must be restarted and not replaced.
  presenter->ReplayCurrentSingleFlash();
  EXPECT_FALSE(controller->isStopped());
  EXPECT_TRUE(image->enabled());
  EXPECT_TRUE(presenter->renderCamera()->enabled());
  ASSERT_TRUE(presenter->renderTexture()) << "the texture is made again";
  EXPECT_EQ(image->texture(), presenter->renderTexture());
  Animator* animator = presenter->flashObject()->GetComponent<Animator>();
  EXPECT_EQ(animator->speed(), 1);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  // The second run shows that the stop at frame 12 works again after a replay and is not used up
  // by the first one.
  StepFrames(20, 0.05);
  EXPECT_TRUE(controller->isStopped()) << "frozen again at frame 12";
}

TEST_F(PresenterTest, SceneInstancesAndHiddenGraphics) {
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->transform()->SetLocalPosition({300, 200, -10});
  cam->AddComponent<Camera>()->SetMainCamera(true);
  // The centre takes x and y from the main camera but z = 0, the plane of the content, not the
  // camera's own -10.
  EXPECT_EQ(Nv1FlashGoRuntimeUtility::GetCameraCenterWorldPosition(), Vector3(300, 200, 0));
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform()->SetLocalScale({2, 4, 1});
  parent->transform()->SetLocalPosition({10, 10, 0});
  auto tree = Load("mov_fixture_tree");
  // The instance is placed at the camera's centre in world space, although its parent stands at
  // (10, 10). The 0.5 gives k = 1 / 0.5 = 2, which is divided by the parent's scale on x and y: 2
  // / 2 = 1 and 2 / 4 = 0.5. This cancels the parent's uneven stretch; z stays 1.
  SceneObject* placed = Nv1FlashGoRuntimeUtility::InstantiateFlashPrefab(tree.get(), parent->transform(), "", 0.5f, 3);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->name(), "mov_fixture_tree");
  EXPECT_EQ(placed->parent(), parent);
  EXPECT_NEAR(placed->transform()->position().x, 300, 1e-3);
  EXPECT_NEAR(placed->transform()->position().y, 200, 1e-3);
  EXPECT_EQ(placed->transform()->localScale(), Vector3(1, 0.5f, 1)) << "k = 2 over the parent's world scale";
  EXPECT_EQ(placed->Find("body/arm")->GetComponent<SpriteRenderer>()->sortingOrder(), 5);

  // This variant stays in the parent's local space: position zero and scale one, with no move to
  // the camera and no correction for the parent's (2, 4) scale.
  SceneObject* local = Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsSceneObject(tree.get(), parent->transform(), "inner", 0);
  EXPECT_EQ(local->name(), "inner");
  EXPECT_EQ(local->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(local->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(Nv1FlashGoRuntimeUtility::InstantiateFlashPrefab(nullptr, parent->transform(), "", 1, 0), nullptr);
  EXPECT_EQ(Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsSceneObject(tree.get(), nullptr, "", 0), nullptr);

  RectTransform* host = Host("ui", Rect(0, 0, 10, 10));
  auto* shown = host->sceneObject()->AddComponent<RawImage>();
  SceneObject* hidden = SceneObject::Create("hidden", host->sceneObject(), TransformKind::Rect);
  hidden->SetActive(false);
  auto* inactive = hidden->AddComponent<RawImage>();
  // Disables the graphic on the given object itself as well as those below it. The components are
  // switched off, not their objects, so activating "hidden" later would not bring its image back.
  Nv1FlashGoRuntimeUtility::HideUiGraphics(host->sceneObject());
  EXPECT_FALSE(shown->enabled());
  EXPECT_FALSE(inactive->enabled()) << "inactive ones too";
}

}  // namespace
}  // namespace nv1::game
