/*
 * Reads prefab and scene JSON into object trees and follows them through copying, waking and field
 * access. Two test components are registered: Probe, which reflects one field of each kind and
 * logs its wake-ups to a shared event list, and Other, which has no fields. The fixture puts a
 * Button and a Panel that nests it into a scratch package; a test then calls WritePackage and
 * BringUp before it loads them. Further tests cover faulty templates, builtin scenes, setters
 * bound to fields by name, and package operations driven by the frame loop.
 */
#include "engine/assets/Template.h"

#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldBinding.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/TemplateScenes.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

// Jump is third in the table but has the value 7, so reading a position instead of the value would
// show.
enum class Mode { Idle = 0, Run = 1, Jump = 7 };
constexpr EnumMember kModeMembers[] = {{"Idle", 0}, {"Run", 1}, {"Jump", 7}};

// Reflected as a nested group: its fields are reached as "padding.left" in bindings and as an
// inner object in templates, and errors name the group too.
struct Padding {
  float left = 0;
  float right = 0;
  void Reflect(Reflector& r) {
    r.Field("left", left);
    r.Field("right", right);
  }
};

// Shared by all Probe objects and kept for the life of the process, so the fixture clears it
// before each test. The order of entries is the order of the wake-up calls.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// The names given in Reflect are the ones that template JSON, error messages and FieldBinding use;
// renaming a member alone changes none of them, while renaming a string here breaks the JSON
// below.
class Probe final : public Component {
  NV1_COMPONENT(Probe)
 public:
  int32_t count = 0;
  float speed = 1;
  std::string label;
  Vector2 offset;
  Color tint{1, 1, 1, 1};
  bool flag = false;
  Mode mode = Mode::Idle;
  Padding padding;
  std::vector<int32_t> list;
  Ref<SceneObject> target;
  Ref<Probe> peer;
  std::vector<Ref<SceneObject>> targets;
  std::shared_ptr<TextAsset> text;

  void Reflect(Reflector& r) override {
    r.Field("count", count);
    r.Field("speed", speed);
    r.Field("label", label);
    r.Field("offset", offset);
    r.Field("tint", tint);
    r.Field("flag", flag);
    // An enumeration needs its member table as well, since templates store the name ("Jump") and
    // not the number.
    r.Field("mode", mode, kModeMembers);
    r.Field("padding", padding);
    r.Field("list", list);
    r.Field("target", target);
    r.Field("peer", peer);
    r.Field("targets", targets);
    r.Field("text", text);
  }

 protected:
  // The entry is the object's name and the call, as in "Panel.Awake", so objects that share a name
  // cannot be told apart in the list.
  void Awake() override { Events().push_back(sceneObject()->name() + ".Awake"); }
  void OnEnable() override { Events().push_back(sceneObject()->name() + ".OnEnable"); }
};

// Serves as a component that can be disabled and as the wrong type for a Ref<Probe>.
class Other final : public Component {
  NV1_COMPONENT(Other)
};

// The target path "Label" is relative to the Button's own root. It must still lead to the Button's
// Label when the template is nested in another under a new name.
const char* kButton = R"({
  "format": "nv1-template", "formatVersion": 1,
  "root": { "name": "Button", "rectTransform": { "sizeDelta": [120, 40] },
            "components": [ { "type": "Probe", "fields": { "label": "ok", "target": "Label" } } ],
            "children": [ { "name": "Label", "rectTransform": { "anchoredPosition": [0, 2] } } ] } })";

// References are paths from the template's root, where "" is the root itself and null is an empty
// reference. Panel and Body point at each other through "peer", so one of the two refers to a
// component that comes later in the text. The last child nests the Button, renames it and
// overrides its anchored position only. This text has no format header while the Button's has one;
// both load.
const char* kPanel = R"({
  "root": {
    "name": "Panel", "layer": 5,
    "transform": { "position": [10, 20, 0], "rotation": 90, "scale": [2, 2, 1] },
    "components": [
      { "type": "Probe", "fields": {
          "count": 3, "speed": 2.5, "label": "hello", "offset": [1, 2], "tint": "#ff000080", "flag": true,
          "mode": "Jump", "padding": { "left": 4 }, "list": [1, 2, 3],
          "target": "Body/Arm", "peer": { "path": "Body", "component": "Probe" },
          "targets": ["", "Body", null], "text": "Assets/QxRes/Text/hello.txt" } },
      { "type": "Other", "enabled": false } ],
    "children": [
      { "name": "Body", "active": false,
        "components": [ { "type": "Probe", "fields": { "peer": { "path": "", "component": "Probe" } } } ],
        "children": [ { "name": "Arm" } ] },
      { "template": "Assets/QxRes/Prefabs/Nv1/Button.prefab", "name": "Ok",
        "rectTransform": { "anchoredPosition": [5, 6] } } ] } })";

class TemplateTest : public testing::PackageFixtureOn<testing::EngineFixture> {
 protected:
  void SetUp() override {
    // Sets up the engine fixture and resets the package manager, so the Configure call below has
    // to come after it.
    PackageFixtureOn::SetUp();
    ComponentRegistry::Register<Probe>();
    ComponentRegistry::Register<Other>();
    Events().clear();
    PackageManager::Configure({folder_.path(), {}});
    Add("Assets/QxRes/Text/hello.txt", "text", "hi");
    Add("Assets/QxRes/Prefabs/Nv1/Button.prefab", "template", kButton);
    Add("Assets/QxRes/Prefabs/Nv1/Panel.prefab", "template", kPanel);
  }
  // The handle is kept in a member so that a test can print lastError() when the result is null. A
  // second call replaces it.
  std::shared_ptr<Template> Load(const std::string& path) {
    handle_ = Package().LoadAssetSync<Template>(path);
    return handle_.AssetObject<Template>();
  }
  AssetHandle handle_;
};

// Looks at the template's own tree, before any copy exists, so a fault here lies in reading and
// not in cloning.
TEST_F(TemplateTest, ReadsEveryFieldKindAndComponentsWithoutInstantiating) {
  WritePackage();
  ASSERT_EQ(BringUp(), "");
  std::shared_ptr<Template> panel = Load("Assets/QxRes/Prefabs/Nv1/Panel.prefab");
  ASSERT_TRUE(panel) << handle_.lastError();
  Probe* probe = panel->GetComponent<Probe>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->count, 3);
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->label, "hello");
  EXPECT_EQ(probe->offset, (Vector2{1, 2}));
  // The alpha digits are 80 in hexadecimal, which is 128 of 255, about 0.502.
  EXPECT_NEAR(probe->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->mode, Mode::Jump);
  EXPECT_FLOAT_EQ(probe->padding.left, 4);
  EXPECT_FLOAT_EQ(probe->padding.right, 0) << "fields the template leaves out keep their defaults";
  EXPECT_EQ(probe->list, (std::vector<int32_t>{1, 2, 3}));
  ASSERT_TRUE(probe->text);
  EXPECT_EQ(probe->text->text(), "hi");
  SceneObject* root = panel->root();
  EXPECT_EQ(probe->target.get(), root->Find("Body/Arm"));
  EXPECT_EQ(probe->peer.get(), root->Find("Body")->GetComponent<Probe>());
  // The three entries in the JSON are "", "Body" and null, in that order.
  EXPECT_EQ(probe->targets, (std::vector<Ref<SceneObject>>{root, root->Find("Body"), nullptr}));
  EXPECT_FALSE(root->GetComponent<Other>()->enabled());
  EXPECT_EQ(root->layer(), 5);
  EXPECT_FLOAT_EQ(root->transform()->localRotation(), 90);
  // The nested template is a copy of its root under the new name, with its own references.
  SceneObject* ok = root->Find("Ok");
  ASSERT_TRUE(ok);
  // The position comes from the Panel's override, while the size was given only in the Button's
  // own template and has to survive the merge.
  EXPECT_EQ(ok->rectTransform()->anchoredPosition(), (Vector2{5, 6}));
  EXPECT_EQ(ok->rectTransform()->sizeDelta(), (Vector2{120, 40}));
  EXPECT_EQ(ok->GetComponent<Probe>()->target.get(), ok->Find("Label"));
  EXPECT_FALSE(root->activeInHierarchy()) << "a template is never live";
  EXPECT_TRUE(Events().empty()) << "reading a template wakes nothing";
}

TEST_F(TemplateTest, InstantiateClonesDeeplyRemapsReferencesAndWakesAtOnce) {
  WritePackage();
  ASSERT_EQ(BringUp(), "");
  std::shared_ptr<Template> panel = Load("Assets/QxRes/Prefabs/Nv1/Panel.prefab");
  ASSERT_TRUE(panel) << handle_.lastError();
  SceneObject* parent = SceneObject::Create("Canvas");
  // Moved off the origin so that local and world placement differ: the template's x of 10, taken
  // as local, lies at 110 in the world, and taken as world it stays at 10.
  parent->transform()->SetLocalPosition({100, 0, 0});

  SceneObject* copy = Instantiate(*panel, parent);
  // Each object gets Awake and then OnEnable before the next one starts, parent before child. Body
  // has a Probe too but is inactive, so it adds no entry.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Panel.Awake", "Panel.OnEnable", "Ok.Awake", "Ok.OnEnable"}))
      << "active objects wake before Instantiate returns; the inactive Body does not";
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->transform()->localPosition(), (Vector3{10, 20, 0})) << "the template's placement as local placement";
  Probe* probe = copy->GetComponent<Probe>();
  EXPECT_EQ(probe->target.get(), copy->Find("Body/Arm")) << "references point into the copy";
  EXPECT_EQ(probe->peer.get(), copy->Find("Body")->GetComponent<Probe>());
  // The way back from Body must lead to this copy's root Probe, not to the template's.
  EXPECT_EQ(copy->Find("Body")->GetComponent<Probe>()->peer.get(), probe);
  EXPECT_EQ(probe->targets[0].get(), copy);
  EXPECT_EQ(probe->text, panel->GetComponent<Probe>()->text) << "assets are shared, not copied";
  EXPECT_EQ(probe->list, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_FALSE(copy->Find("Body")->activeSelf());
  EXPECT_FALSE(copy->GetComponent<Other>()->enabled());
  // Changes the copy only after the checks above; a list shared with the template would grow to 4
  // there.
  probe->list.push_back(4);
  EXPECT_EQ(panel->GetComponent<Probe>()->list.size(), 3u) << "the template is untouched";

  // The third argument keeps the template's placement in world space under the shifted parent,
  // where the first copy took it as local.
  SceneObject* second = Instantiate(*panel, parent, true);
  EXPECT_EQ(second->transform()->position(), (Vector3{10, 20, 0})) << "kept as world placement";
  // Given a component, Instantiate copies the whole object it sits on, children included, and
  // returns the matching component of the copy. The source here is itself a copy, so this also
  // covers cloning a live tree.
  Probe* fromComponent = Instantiate(*copy->Find("Ok")->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(fromComponent->sceneObject()->name(), "Ok");
  EXPECT_EQ(fromComponent->target.get(), fromComponent->sceneObject()->Find("Label"));
}

// The clone has two kinds of reference to tell apart: the one to itself is redirected to the copy,
// and the one to an object outside the cloned tree is left as it was. No package is needed, as
// nothing is loaded.
TEST_F(TemplateTest, CloneOfALiveTreeKeepsReferencesThatLeadOutsideIt) {
  SceneObject* outside = SceneObject::Create("Outside");
  SceneObject* live = SceneObject::Create("Live");
  Probe* probe = live->AddComponent<Probe>();
  probe->target = outside;
  probe->peer = probe;
  SceneObject* copy = Instantiate(*live);
  EXPECT_EQ(copy->GetComponent<Probe>()->target.get(), outside);
  EXPECT_EQ(copy->GetComponent<Probe>()->peer.get(), copy->GetComponent<Probe>());
}

// Each case is one faulty JSON text and a part of the message it must give. Messages lead to the
// spot: file, object path from the root ("A/B"), then component, field and list index
// ("Probe.list[1]"). The two "peer" cases with Other differ in that the first object lacks that
// component, while the second has it but it is not a Probe.
TEST_F(TemplateTest, BrokenTemplatesFailWithFileAndPathAndNeverCrash) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"root": {"name": "A", "components": [{"type": "Nope"}]}})", "Broken.prefab: A: unknown component type \"Nope\""},
      {R"({"root": {"name": "A", "components": [{"type": "Probe", "fields": {"sped": 1}}]}})",
       "Broken.prefab: A: Probe: unknown field \"sped\""},
      {R"({"root": {"name": "A", "components": [{"type": "Probe", "fields": {"padding": {"top": 1}}}]}})",
       "Broken.prefab: A: Probe.padding: unknown field \"top\""},
      {R"({"root": {"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "fields": {"count": "3"}}]}]}})",
       "Broken.prefab: A/B: Probe.count must be a whole number, not \"3\""},
      {R"({"root": {"name": "A", "components": [{"type": "Probe", "fields": {"list": [1, 2.5]}}]}})",
       "Probe.list[1] must be a whole number, not 2.5"},
      {R"({"root": {"name": "A", "components": [{"type": "Probe", "fields": {"mode": "Fly"}}]}})",
       "Probe.mode is not a member of its enumeration: \"Fly\""},
      {R"({"root": {"name": "A", "components": [{"type": "Probe", "fields": {"target": "Missing/Node"}}]}})",
       "Probe.target refers to \"Missing/Node\", which is not in the template"},
      {R"({"root": {"name": "A", "components": [{"type": "Probe", "fields": {"peer": {"path": "", "component": "Other"}}}]}})",
       "Probe.peer refers to Other on \"\", which has none"},
      {R"({"root": {"name": "A", "components": [{"type": "Probe", "fields": {"peer": {"path": "", "component": "Other"}}}, {"type": "Other"}]}})",
       "Probe.peer refers to \"\" Other, which is not of the field's type"},
      {R"({"root": {"name": "A", "components": [{"type": "Probe", "fields": {"text": "Assets/QxRes/Text/none.txt"}}]}})",
       "Probe.text names an asset that does not load"},
      {R"({"root": {"name": "A", "children": [{"template": "Assets/QxRes/Prefabs/Nv1/Broken.prefab"}]}})",
       "A: template Assets/QxRes/Prefabs/Nv1/Broken.prefab includes itself"},
      {R"({"root": {"name": "A", "colour": 1}})", "Broken.prefab: A: unknown key \"colour\""},
      {R"({"root": {"name": "A", "transform": {"position": [1, 2]}}})", "\"position\" must list 3 numbers"},
      {R"({"root": {"name": "A")", "Broken.prefab: not a JSON object"},
  };
  // A placeholder, so that the entry exists for the loop to look up; each case replaces its
  // content.
  Add("Assets/QxRes/Prefabs/Nv1/Broken.prefab", "template", "{}");
  WritePackage();
  ASSERT_EQ(BringUp(), "");
  for (const Case& c : cases) {
    folder_.Write("files/Assets/QxRes/Prefabs/Nv1/Broken.prefab", c.json);
    // Taken by value, changed and added again, so that the recorded size follows the new text.
    AssetEntry entry = *manifest_.Find("Assets/QxRes/Prefabs/Nv1/Broken.prefab");
    entry.size = std::char_traits<char>::length(c.json);
    manifest_.Add(entry);
    WritePackage();
    // Drops the package opened for the previous case, so the next BringUp works from the manifest
    // just written. The reset comes before Configure, as in SetUp.
    PackageManager::ResetForTests();
    PackageManager::Configure({folder_.path(), {}});
    ASSERT_EQ(BringUp(), "");
    // Starts after BringUp, so the error looked for below comes from the load itself.
    LogCapture log;
    AssetHandle handle = Package().LoadAssetSync<Template>("Assets/QxRes/Prefabs/Nv1/Broken.prefab");
    EXPECT_FALSE(handle.Succeeded()) << c.json;
    EXPECT_NE(handle.lastError().find(c.message), std::string::npos) << handle.lastError();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Assets/QxRes/Prefabs/Nv1/Broken.prefab")) << c.json;
  }
}

// A scene lists several "roots" where a prefab has a single "root", and it is found through the
// builtin index, not the package manifest.
TEST_F(TemplateTest, ScenesAreBuiltInTemplatesLoadedThroughTheSceneManager) {
  WritePackage();
  AssetManifest index{std::string(AssetManifest::kBuiltinFormat)};
  const std::string scene = R"({"roots": [
      {"name": "Controller", "components": [{"type": "Probe", "fields": {"label": "boot", "target": "Splash"}}],
       "children": [{"name": "Splash"}]},
      {"name": "Camera"}]})";
  AssetEntry entry = testing::Entry("InitScene", "scene", AssetRoot::Package, "builtin/res/InitScene", scene.size());
  folder_.Write(entry.file, scene);
  index.Add(entry);
  folder_.Write("builtin/index.json", index.ToJson());
  BuiltinResources::SetFolder(folder_ / "builtin");
  // Needs the folder set above, because the scenes come from its index. The result is the number
  // registered, here InitScene alone.
  EXPECT_EQ(TemplateScenes::RegisterBuiltinScenes(), 1);

  auto load = SceneManager::LoadSceneAsync("InitScene");
  ASSERT_TRUE(load);
  // The load is asynchronous and needs frames to finish; the roots are read only after isDone()
  // holds.
  StepFrames(2);
  ASSERT_TRUE(load->isDone());
  std::vector<SceneObject*> roots = SceneManager::GetActiveScene().GetRootObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "InitScene");
  Probe* probe = roots[0]->GetComponent<Probe>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->label, "boot");
  // The path "Splash" is resolved from the Controller root that holds the Probe.
  EXPECT_EQ(probe->target.get(), roots[0]->Find("Splash"));
  EXPECT_TRUE(probe->isActiveAndEnabled());
  EXPECT_EQ(Events().front(), "Controller.Awake");
}

// A binding is a setter that takes a float and converts it to the field's type: 2.6 becomes 3 in
// an integer, so it rounds where truncation would give 2, and 1 becomes true in a bool. "enabled"
// is no reflected field of Probe, yet it can be bound too.
TEST_F(TemplateTest, AnimationBindingsReachReflectedFieldsByName) {
  SceneObject* object = SceneObject::Create("Node");
  Probe* probe = object->AddComponent<Probe>();
  struct Case {
    const char* field;
    float value;
  };
  for (const Case& c : {Case{"speed", 4}, Case{"offset.y", 7}, Case{"tint.a", 0.25f}, Case{"padding.right", 3},
                        Case{"count", 2.6f}, Case{"flag", 1}, Case{"enabled", 0}}) {
    auto set = FieldBinding::Bind(*probe, c.field);
    ASSERT_TRUE(set) << c.field;
    set(c.value);
  }
  EXPECT_FLOAT_EQ(probe->speed, 4);
  EXPECT_FLOAT_EQ(probe->offset.y, 7);
  EXPECT_FLOAT_EQ(probe->tint.a, 0.25f);
  EXPECT_FLOAT_EQ(probe->padding.right, 3);
  EXPECT_EQ(probe->count, 3);
  EXPECT_TRUE(probe->flag);
  EXPECT_FALSE(probe->enabled());
  // No setter is made for text, for a list, for a vector without a part named, for a part the
  // vector lacks, or for an unknown name.
  for (const char* missing : {"label", "list", "offset", "offset.z", "nothing"})
    EXPECT_FALSE(FieldBinding::Bind(*probe, missing)) << missing;

  auto moveX = FieldBinding::Bind(*object->transform(), "localPosition.x");
  ASSERT_TRUE(moveX);
  moveX(12);
  EXPECT_FLOAT_EQ(object->transform()->localPosition().x, 12);
  auto setSpeed = FieldBinding::Bind(*probe, "speed");
  // Both setters are held past the destruction of their target on purpose: a binding may outlive
  // its object. From here on, object and probe must not be used.
  Object::DestroyImmediate(object);
  setSpeed(1);  // must not touch freed memory
  moveX(1);
}

}  // namespace
}  // namespace nv1

namespace nv1 {
namespace {

using FrameLoopTest = TemplateTest;

// The same fixture under another suite name. Nothing calls Drain or PackageManager::Update here;
// StepFrames alone has to carry the operations on after Initialize.
TEST_F(FrameLoopTest, PackageOperationsCompleteInTheFrameLoop) {
  WritePackage("v9");
  PackageManager::Initialize();
  auto init = Package().InitializeAsync(PackagePlayMode::Offline);
  // Starting an operation must not finish it within the call; the first frame does.
  EXPECT_FALSE(init->IsDone());
  StepFrames(1);
  EXPECT_EQ(init->status(), OperationStatus::Succeeded);
  auto version = Package().RequestPackageVersionAsync();
  Time::SetTimeScale(0);  // a paused game still loads
  StepFrames(1);
  // The version file holds "v9" and a newline, which must not show up in the result.
  EXPECT_EQ(version->packageVersion(), "v9");
}

}  // namespace
}  // namespace nv1
