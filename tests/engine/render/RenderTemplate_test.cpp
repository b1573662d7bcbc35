// Rendering and animation components held by templates: read from the package, instantiated,
// animated through the fields their Reflect declares.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineModules.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldBinding.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PackageFixture.h"
#include "engine/assets/Reflector.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

// Holds references to the template's rendering components, so a copy shows where they lead.
class Rig final : public Component {
  NV1_COMPONENT(Rig)
 public:
  Ref<SpriteRenderer> body;
  Ref<SortingGroup> group;
  Ref<Camera> eye;
  Ref<LineRenderer> beam;
  Ref<Animator> animator;
  // The strings are the keys that a template's "fields" object uses for this component. A key that
  // Reflect does not declare fails the load with "unknown field", so renaming one here means
  // changing the stage fixture with it.
  void Reflect(Reflector& r) override {
    r.Field("body", body);
    r.Field("group", group);
    r.Field("eye", eye);
    r.Field("beam", beam);
    r.Field("animator", animator);
  }
};

// The stage's address inside the test package. SetUp registers the fixture text under it, and both
// LoadStage and the damaged-asset test load it from there.
constexpr const char* kStage = "Assets/Test/Prefabs/Stage.prefab";

// Reads a good asset text from the source tree. SetUp fills the package with these texts, and the
// damaged-asset test reads them again to undo its own changes.
std::string Fixture(const std::string& name) {
  return testing::ReadText(std::string(NV1_FIXTURES_DIR) + "/render/templates/" + name);
}

// Names in draw order, the first drawn at the front. Renderers that the pipeline leaves out, such
// as the disabled Beam before the clip runs, are simply absent, so one comparison covers both
// visibility and sorting.
std::vector<std::string> DrawOrderNames() {
  std::vector<std::string> names;
  for (Renderer* r : RenderPipeline::CollectDrawList()) names.push_back(r->sceneObject()->name());
  return names;
}

class RenderTemplateTest : public testing::PackageFixtureOn<testing::EngineFixture> {
 protected:
  // The base set-up comes first because folder_ and Add are used below. The registries are reset
  // before the modules install their components, so a test starts from the same registrations
  // whatever ran before it.
  void SetUp() override {
    PackageFixtureOn::SetUp();
    Animator::ResetForTests();
    ComponentRegistry::ResetForTests();
    // Twice, as a start-up that runs again would.
    for (int i = 0; i < 2; ++i) EngineModules::Install();
    // Rig exists in this test alone, so the engine modules cannot register it. The stage carries
    // one, and reading the template needs its type to be known.
    ComponentRegistry::Register<Rig>();
    PackageManager::Configure({folder_.path(), {}});

    // An 8 x 8 white sprite at 100 pixels per unit: 0.08 units wide, centred.
    Texture(8, 8, {255, 255, 255, 255}).SavePng((folder_ / "dot.png").string());
    // The PNG goes through ReadText like the JSON texts do; a std::string holds its zero bytes
    // without trouble. Add prepares the package's entries, and a test still has to call
    // WritePackage before BringUp.
    Add("Assets/Test/Sprites/dot.png", "texture", testing::ReadText(folder_ / "dot.png"));
    Add(kStage, "template", Fixture("Stage.prefab.json"));
    Add("Assets/Test/Anim/blink.controller", "animatorController", Fixture("blink.controller.json"));
    Add("Assets/Test/Materials/flash.material", "material", Fixture("flash.material.json"));
    Add("Assets/Test/Materials/hpclip.material", "material", Fixture("hpclip.material.json"));
    Add("Assets/Test/Textures/view.renderTexture", "renderTexture", Fixture("view.renderTexture.json"));
  }
  // Test bodies put their device on the stack, so it is already destroyed when this runs. Clearing
  // the current device first keeps the later resets from meeting a dangling pointer. The base
  // class goes last, mirroring SetUp.
  void TearDown() override {
    RenderDevice::SetCurrent(nullptr);
    RenderPipeline::ResetForTests();
    Animator::ResetForTests();
    ComponentRegistry::ResetForTests();
    PackageFixtureOn::TearDown();
  }

  // Needs WritePackage and a successful BringUp beforehand. The handle is stored in the fixture
  // instead of a local, so the caller can still print lastError when the returned pointer is null.
  std::shared_ptr<Template> LoadStage() {
    handle_ = Package().LoadAssetSync<Template>(kStage);
    return handle_.AssetObject<Template>();
  }

  AssetHandle handle_;
};

TEST_F(RenderTemplateTest, TemplateFieldsSurviveInstantiateAndTheClipWritesTheCopy) {
  // The package has to be on disk before BringUp reads it. BringUp returns its error text, so an
  // empty string means success.
  WritePackage();
  ASSERT_EQ(BringUp(), "");
  std::shared_ptr<Template> stage = LoadStage();
  ASSERT_TRUE(stage) << handle_.lastError();

  // What the template holds, read without instantiating.
  const SceneObject& t = *stage->root();
  // Paths given to Find start below the root, which is why the root's own name does not appear in
  // them. The pointers taken here are kept to the end of the test, where they show that the
  // template did not change.
  const auto* body = t.Find("Outer/Inner/Body")->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(body && body->sprite());
  EXPECT_EQ(body->sprite()->name(), "dot");
  // A channel of 128 out of 255 is about 0.502, so the expected value is written as the fraction
  // and compared with a tolerance for float rounding.
  EXPECT_NEAR(body->color().g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(body->sortingOrder(), 4);
  EXPECT_TRUE(body->flipX());
  EXPECT_FALSE(body->flipY());
  ASSERT_TRUE(body->sharedMaterial());
  EXPECT_EQ(body->sharedMaterial()->shader()->name(), "Nv1/FlashSprite");
  EXPECT_EQ(body->sharedMaterial()->name(), "flash");
  EXPECT_EQ(t.Find("Outer")->GetComponent<SortingGroup>()->sortingOrder(), 10);
  EXPECT_EQ(t.Find("Outer/Inner")->GetComponent<SortingGroup>()->sortingOrder(), -3);
  const auto* eye = t.Find("Eye")->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(eye->orthographicSize(), 3.75f);
  EXPECT_FLOAT_EQ(eye->depth(), 2);
  EXPECT_EQ(eye->clearFlags(), CameraClearFlags::Nothing);
  // The camera covers the left half of its target. With the 64-pixel texture checked below, that
  // gives the pixel width of 32 expected of the copy.
  EXPECT_EQ(eye->rect(), (Rect{0, 0, 0.5f, 1}));
  EXPECT_EQ(eye->cullingMask(), 5);
  EXPECT_TRUE(eye->isMainCamera());
  ASSERT_TRUE(eye->targetTexture());
  EXPECT_EQ(eye->targetTexture()->width(), 64);
  EXPECT_EQ(eye->targetTexture()->height(), 32);
  EXPECT_EQ(eye->targetTexture()->filterMode(), FilterMode::Point);
  EXPECT_EQ(eye->targetTexture()->wrapMode(), TextureWrapMode::Clamp);
  const auto* beam = t.Find("Beam")->GetComponent<LineRenderer>();
  EXPECT_FALSE(beam->enabled());
  EXPECT_FALSE(beam->useWorldSpace());
  EXPECT_EQ(beam->positionCount(), 2);
  EXPECT_EQ(beam->GetPosition(1), (Vector3{2, 1, 0}));
  EXPECT_FLOAT_EQ(beam->startWidth(), 0.5f);
  EXPECT_FLOAT_EQ(beam->endWidth(), 0.1f);
  EXPECT_EQ(beam->startColor(), (Color{1, 0, 0, 1}));
  EXPECT_NEAR(beam->endColor().a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(beam->numCapVertices(), 2);
  EXPECT_EQ(beam->sortingOrder(), 500);
  const auto* animator = t.GetComponent<Animator>();
  ASSERT_TRUE(animator->hasController());
  EXPECT_EQ(animator->runtimeAnimatorController()->name(), "blink");
  EXPECT_FLOAT_EQ(animator->speed(), 2);

  // The copy: its own components, references into itself, the template's assets shared.
  SceneObject* copy = Instantiate(*stage);
  // The stage holds this Rig with its references filled in. In the copy they must have been
  // redirected from the template's components to the copied ones.
  const Rig* rig = copy->GetComponent<Rig>();
  // Pairs a reference held by the copied Rig with the component found by walking the copy. Both
  // are kept as Component pointers so that one loop can compare five different types.
  struct Remapped {
    const char* what;
    const Component* got;
    const Component* expected;
  };
  for (const Remapped& r : {
           Remapped{"body", rig->body.get(), copy->Find("Outer/Inner/Body")->GetComponent<SpriteRenderer>()},
           Remapped{"group", rig->group.get(), copy->Find("Outer/Inner")->GetComponent<SortingGroup>()},
           Remapped{"eye", rig->eye.get(), copy->Find("Eye")->GetComponent<Camera>()},
           Remapped{"beam", rig->beam.get(), copy->Find("Beam")->GetComponent<LineRenderer>()},
           Remapped{"animator", rig->animator.get(), copy->GetComponent<Animator>()},
       }) {
    // The null check matters: without it, a lost reference and a failed lookup would compare equal
    // and pass.
    EXPECT_TRUE(r.got && r.got == r.expected) << r.what << " must lead into the copy";
  }
  SpriteRenderer* copyBody = rig->body.get();
  Camera* copyEye = rig->eye.get();
  // Assets are compared by pointer, since the copy must use the same sprite and material objects.
  // The colour is a plain value and is compared as such.
  EXPECT_EQ(copyBody->sprite(), body->sprite());
  EXPECT_EQ(copyBody->sharedMaterial(), body->sharedMaterial());
  EXPECT_EQ(copyBody->color(), body->color());
  EXPECT_TRUE(copyBody->flipX());
  EXPECT_EQ(copyEye->targetTexture(), eye->targetTexture());
  EXPECT_EQ(copyEye->clearFlags(), CameraClearFlags::Nothing);
  EXPECT_EQ(Camera::main(), copyEye) << "the copy's camera is the scene's main camera";
  EXPECT_EQ(copyEye->pixelWidth(), 32) << "half of its 64-pixel target";
  EXPECT_EQ(rig->beam->GetPosition(1), (Vector3{2, 1, 0}));
  EXPECT_FALSE(rig->beam->enabled());
  EXPECT_EQ(rig->animator->runtimeAnimatorController(), animator->runtimeAnimatorController());
  EXPECT_EQ(DrawOrderNames(), (std::vector<std::string>{"Loose", "Body", "Shade"}))
      << "Loose (5) before the group at 10, in which Inner (-3) holds Body before Shade (0)";

  // 12 frames at speed 2: 0.4 s into the clip.
  NullRenderDevice device(320, 200);
  // The device has to be current before the frames are stepped, because the check that the camera
  // drew into its target depends on those frames being rendered.
  RenderDevice::SetCurrent(&device);
  StepFrames(12);
  // Twelve frames at speed 2 make 0.4 s of clip time, so a frame lasts 1/60 s. The alpha started
  // at 1 and has reached 0.6 by then.
  EXPECT_NEAR(copyBody->color().a, 0.6f, 1e-4);
  EXPECT_NEAR(copyBody->color().g, 128 / 255.0f, 1e-6) << "channels the clip leaves alone stay";
  // The clip animates w alone, yet a block stores the vector whole. The first write therefore has
  // to fill x, y and z from the material, giving (0.5, 0.25, 1, 0.4).
  const Vector4 mul = copyBody->propertyBlock().GetVector("_ColorMul");
  EXPECT_NEAR(mul.w, 0.4f, 1e-4);
  EXPECT_EQ((Vector3{mul.x, mul.y, mul.z}), (Vector3{0.5f, 0.25f, 1})) << "the other channels come from the material";
  auto* shade = copy->Find("Outer/Shade")->GetComponent<SpriteRenderer>();
  // The sprite is 0.08 units wide and centred, so it runs from -0.04 to 0.04. Clipping at local x
  // = 0 leaves the left half, 0.04 wide, and the bounds must shrink with it.
  EXPECT_NEAR(shade->propertyBlock().GetFloat("_ClipRightLocalX"), 0.0f, 1e-4);
  EXPECT_NEAR(shade->bounds().size().x, 0.04f, 1e-4) << "the clip drops the sprite's right half";
  EXPECT_EQ(shade->sortingOrder(), -10);
  EXPECT_TRUE(rig->beam->enabled());
  // Shade's new order of -10 puts it before Inner at -3, so it now precedes Body inside the group
  // at 10. Beam has been enabled by the clip and comes last with its order of 500.
  EXPECT_EQ(DrawOrderNames(), (std::vector<std::string>{"Loose", "Shade", "Body", "Beam"}));
  EXPECT_TRUE(copyEye->targetTexture()->IsCreated()) << "the camera drew into its target";

  // These pointers still lead to the template's components. Had the clip been bound to them, the
  // alpha would be 0.6 and a property block would exist.
  EXPECT_FLOAT_EQ(body->color().a, 1) << "the template is untouched";
  EXPECT_FALSE(body->HasPropertyBlock());
  EXPECT_FALSE(beam->enabled());
}

// Works on a live object without loading the package. The cases share one renderer and build on
// each other, so their order is part of the test.
TEST_F(RenderTemplateTest, PropertyBlockBindingsWriteOneValueAndKeepTheRest) {
  SceneObject* o = SceneObject::Create("o");
  auto* renderer = o->AddComponent<SpriteRenderer>();
  auto material = std::make_shared<Material>(Shader::Find(Shader::kFlashSprite));
  material->SetVector("_ColorOffset", {0.1f, 0.2f, 0.3f, 0.4f});
  renderer->SetSharedMaterial(material);
  MaterialPropertyBlock block;
  // Set before any binding exists and not written by the cases below. It is read again after the
  // loop to show that writing one property keeps its neighbours.
  block.SetFloat("_AffineM01", 0.25f);
  renderer->SetPropertyBlock(block);

  struct Case {
    const char* field;
    float value;
    const char* property;
    Vector4 expected;  // x alone for floats
  };
  // A channel write starts from the vector in the block, else from the material, else from the
  // shader's default. Writing _ColorMul.g = 0.5 turns the default (1, 1, 1, 1) into (1, 0.5, 1,
  // 1), and _ColorMul.x = 0 then gives (0, 0.5, 1, 1). For _ColorOffset, w = 1 replaces the
  // material's 0.4, and the later b = 0.9 keeps that 1. Both xyzw and rgba letters are accepted.
  const Case cases[] = {
      {"_AffineM00", 0.5f, "_AffineM00", {0.5f, 0, 0, 0}},
      {"_ClipRightLocalX", -1, "_ClipRightLocalX", {-1, 0, 0, 0}},
      {"_ColorMul.g", 0.5f, "_ColorMul", {1, 0.5f, 1, 1}},         // shader default white
      {"_ColorMul.x", 0.0f, "_ColorMul", {0, 0.5f, 1, 1}},         // now from the block
      {"_ColorOffset.w", 1, "_ColorOffset", {0.1f, 0.2f, 0.3f, 1}},  // from the material
      {"_ColorOffset.b", 0.9f, "_ColorOffset", {0.1f, 0.2f, 0.9f, 1}},
  };
  for (const Case& c : cases) {
    // Bind returns an empty function when the name matches neither a declared field nor a shader
    // property, so it is tested before it is called.
    std::function<void(float)> write = FieldBinding::Bind(*renderer, c.field);
    ASSERT_TRUE(write) << c.field;
    write(c.value);
    const MaterialPropertyBlock& now = renderer->propertyBlock();
    // The block tells whether the property was stored as a vector or a float, and the matching
    // getter is used. For a float, x of the expected value counts.
    if (now.HasVector(Shader::PropertyToID(c.property)))
      EXPECT_EQ(now.GetVector(c.property), c.expected) << c.field;
    else
      EXPECT_FLOAT_EQ(now.GetFloat(c.property), c.expected.x) << c.field;
  }
  EXPECT_FLOAT_EQ(renderer->propertyBlock().GetFloat("_AffineM01"), 0.25f) << "values nobody wrote survive";
  EXPECT_EQ(material->GetVector(Shader::PropertyToID("_ColorOffset")), (Vector4{0.1f, 0.2f, 0.3f, 0.4f}))
      << "the shared material never changes";

  // The names fail for different reasons: a misspelt field, a missing underscore, a letter that is
  // no channel, two channels at once, no property before the dot, and no channel after it.
  for (const char* field : {"colr", "ColorMul", "_ColorMul.q", "_ColorMul.xy", "_.x", "_ColorMul."})
    EXPECT_FALSE(FieldBinding::Bind(*renderer, field)) << field << " names nothing";
  EXPECT_TRUE(FieldBinding::Bind(*renderer, "color.b")) << "a declared field";

  // Bound while the renderer lives and called after its object is destroyed. A setter may outlast
  // its target, so it has to notice the loss itself instead of writing through a stale pointer.
  std::function<void(float)> write = FieldBinding::Bind(*renderer, "_ClipRightLocalX");
  Object::DestroyImmediate(o);
  write(3);  // the renderer is gone: nothing happens
}

// The errors must carry the path from the file down to the faulty key, because the caller asked
// for a template and the damage may sit in an asset that the template names.
TEST_F(RenderTemplateTest, DamagedComponentsAndAssetsFailTheLoadNamingTheFile) {
  struct Case {
    const char* file;     // the asset that gets the damaged text
    const char* fixture;  // its good text, put back afterwards (none for the scratch template)
    const char* text;
    const char* message;  // part of the load's error
  };
  constexpr const char* kBroken = "Assets/Test/Prefabs/Broken.prefab";
  // The first four cases damage a component inside the scratch template. The rest damage a
  // material, render texture or controller and load the intact stage, so the error has to travel
  // up through the template.
  const Case cases[] = {
      {kBroken, nullptr,
       R"({"root": {"name": "A", "components": [{"type": "SpriteRenderer", "fields": {"colour": [1, 1, 1, 1]}}]}})",
       "Broken.prefab: A: SpriteRenderer: unknown field \"colour\""},
      {kBroken, nullptr,
       R"({"root": {"name": "A", "components": [{"type": "Camera", "fields": {"clearFlags": "Skybox"}}]}})",
       "Camera.clearFlags is not a member of its enumeration: \"Skybox\""},
      {kBroken, nullptr,
       R"({"root": {"name": "A", "components": [{"type": "SpriteRenderer", "fields": {"material": "Assets/Test/Sprites/dot.png"}}]}})",
       "SpriteRenderer.material names an asset that does not load"},
      {kBroken, nullptr,
       R"({"root": {"name": "A", "components": [{"type": "LineRenderer", "fields": {"positions": [[0, 0]]}}]}})",
       "LineRenderer.positions[0] must be [x, y, z]"},
      {"Assets/Test/Materials/flash.material", "flash.material.json", R"({"shader": "Nv1/Glow"})",
       "[Material] Assets/Test/Materials/flash.material: no built-in shader is named \"Nv1/Glow\""},
      {"Assets/Test/Materials/flash.material", "flash.material.json",
       R"({"shader": "Sprites/Default", "vectors": {"_Color": [1, 1]}})",
       "flash.material: vectors._Color must be [x, y, z, w]"},
      {"Assets/Test/Textures/view.renderTexture", "view.renderTexture.json", R"({"width": 0, "height": 32})",
       "[RenderTexture] Assets/Test/Textures/view.renderTexture: width must be a whole number from 1 to 8192"},
      {"Assets/Test/Textures/view.renderTexture", "view.renderTexture.json",
       R"({"width": 64, "height": 32, "wrap": "Clamp"})", "view.renderTexture: unknown key \"wrap\""},
      {"Assets/Test/Anim/blink.controller", "blink.controller.json",
       R"({"clips": [{"name": "x", "curves": [{"component": "SpriteRenderer", "frames": [1]}]}]})",
       "[AnimationClip] Assets/Test/Anim/blink.controller clips[0]: curve 0 has no field"},
      {"Assets/Test/Anim/blink.controller", "blink.controller.json", R"({"clips": {}})",
       "[AnimatorController] Assets/Test/Anim/blink.controller: \"clips\" must be a list of clips"},
  };
  // rewrite dereferences the manifest entry it looks up, so the scratch template needs one before
  // the loop. Its "{}" is replaced before the first load.
  Add(kBroken, "template", "{}");
  // Replaces a file's text and records its new size, so that manifest and file agree and the load
  // gets as far as parsing the damaged content. The entry is copied, changed and added back before
  // the package is written again.
  auto rewrite = [&](const char* file, const std::string& text) {
    folder_.Write("files/" + std::string(file), text);
    AssetEntry entry = *manifest_.Find(file);
    entry.size = text.size();
    manifest_.Add(entry);
    WritePackage();
  };
  for (const Case& c : cases) {
    rewrite(c.file, c.text);
    // The package manager is reset so that a case reads the package just written and not what the
    // previous case brought up. BringUp itself must still succeed, since the damage shows when the
    // asset is loaded.
    PackageManager::ResetForTests();
    PackageManager::Configure({folder_.path(), {}});
    ASSERT_EQ(BringUp(), "");
    LogCapture log;  // the failed load logs its error; keep it off the test's output
    // A damaged asset shows through the template that names it.
    AssetHandle handle = Package().LoadAssetSync<Template>(c.fixture ? kStage : kBroken);
    EXPECT_FALSE(handle.Succeeded()) << c.text;
    EXPECT_NE(handle.lastError().find(c.message), std::string::npos) << handle.lastError();
    // Putting the good text back keeps the damage from reaching later cases that load the same
    // stage. The scratch template needs no repair, because the stage cases do not load it.
    if (c.fixture) rewrite(c.file, Fixture(c.fixture));
  }
}

}  // namespace
}  // namespace nv1
