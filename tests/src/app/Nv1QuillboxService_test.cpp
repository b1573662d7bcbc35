// The asset service over a small package: initialisation and its failures, owners per load,
// release after scene loads and of scopes, the scope rules, and the manifest-miss warning.
#include "src/app/Nv1QuillboxService.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClipAssetTraits.h"
#include "engine/render/SpriteAssetTraits.h"
#include "engine/core/Time.h"
#include "tests/src/app/QuillboxTestPackage.h"

namespace nv1::game::testing {
namespace {

// The owner of a load follows from its path. The two templates and the button image belong to the
// active scene or the open scope, while the sound and the strings are persistent. The tests pick
// among these paths for that difference.
constexpr const char* kPanel = "Assets/QxRes/Prefabs/Nv1/Panel.prefab";
constexpr const char* kLoadingView = "Assets/QxRes/Prefabs/Nv1/Nv1LoadingView.prefab";
constexpr const char* kButtonImage = "Assets/QxRes/UIImage/EN/bt_ok.png";
constexpr const char* kSound = "Assets/QxRes/Audio/sound_901.wav";
constexpr const char* kStrings = "Assets/QxRes/GameData/EN/Localizable.strings.bytes";

// The text of what f raises.
std::string MessageOf(const std::function<void()>& f) {
  // The message is returned instead of being checked here, so one comparison covers both the raise
  // and its wording. When nothing is raised, the marker text below differs from the expected
  // message and the comparison fails.
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<nothing raised>";
}

// Each test gets the same five assets, added before Start() so that they are part of the package.
// A test that needs more adds them itself first, as the sprite atlas test does.
class Nv1QuillboxServiceTest : public QuillboxPackageTest {
 protected:
  void SetUp() override {
    QuillboxPackageTest::SetUp();
    AddTemplate(kPanel, "Panel");
    AddTemplate(kLoadingView, "Nv1LoadingView");
    AddImage(kButtonImage);
    AddSound(kSound, 0.1);
    // The bytes test compares against this content exactly, including the line break at the end.
    Add(kStrings, "text", "\"KEY\" = \"Text\";\n");
  }

  // The package caches what a handle holds; after an unload request only those stay.
  size_t Cached() { return Package().CachedAssetCount(); }
};

TEST_F(Nv1QuillboxServiceTest, InitialisesTheDefaultPackageAndListsItsPaths) {
  Nv1QuillboxService& service = Start();
  EXPECT_TRUE(service.IsInitialized());
  EXPECT_EQ(service.Package(), PackageManager::TryGetPackage("DefaultPackage"));
  EXPECT_TRUE(log().Contains(LogLevel::Info, "Nv1 Quillbox initialized. package=DefaultPackage playMode=Offline"));
  EXPECT_TRUE(service.IsAssetPathAvailable(kPanel));
  // The path differs from kPanel in one capital letter, so the list of paths is matched by exact
  // case.
  EXPECT_FALSE(service.IsAssetPathAvailable("Assets/QxRes/Prefabs/Nv1/panel.prefab"));

  // A second service of the process finds the package initialised and reuses it.
  Nv1QuillboxService second;
  // The first service has already initialised the process-wide package, so this one must not run
  // the steps on it again. The different log text below shows which way was taken, and the new
  // service still fills its own list of paths.
  Complete(second.InitializeAsync());
  EXPECT_TRUE(second.IsInitialized());
  EXPECT_TRUE(log().Contains(LogLevel::Info, "Nv1 Quillbox reused initialized package. package=DefaultPackage playMode=Offline"));
  EXPECT_TRUE(second.IsAssetPathAvailable(kSound));
}

TEST_F(Nv1QuillboxServiceTest, EditorSimulatedModeReadsTheSimulatedBuild) {
  // The hand-written package is an offline build: the simulated mode refuses it by name.
  WritePackage();
  PackageManager::UsePackageFolder(folder_.path());
  // The service is made by hand because Start() returns one that is already initialised, and by
  // then the mode can no longer be changed.
  Nv1QuillboxService service;
  EXPECT_TRUE(service.ConfigurePlayMode(PackagePlayMode::EditorSimulated));
  try {
    Complete(service.InitializeAsync());
    ADD_FAILURE() << "an offline build served the simulated mode";
  } catch (const InvalidOperationError& e) {
    // The start of the message names the step that failed, here the manifest update, and the rest
    // carries the package's own reason. The two are checked apart so that the full wording of the
    // reason stays open.
    EXPECT_TRUE(std::string(e.what()).starts_with("更新 Quillbox 资源清单失败：")) << e.what();
    EXPECT_NE(std::string(e.what()).find("not simulated"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(service.IsInitialized());
}

TEST_F(Nv1QuillboxServiceTest, PlayModesWithoutAPackageSourceAreRefused) {
  WritePackage();
  PackageManager::UsePackageFolder(folder_.path());
  for (PackagePlayMode mode : {PackagePlayMode::None, PackagePlayMode::Host, PackagePlayMode::Web, PackagePlayMode::Custom}) {
    SCOPED_TRACE(std::string(PlayModeName(mode)));
    Nv1QuillboxService service;
    // Setting the mode raises nothing even for one that cannot be served; the refusal comes from
    // InitializeAsync. A different kind of exception would not be caught below and would fail the
    // test.
    service.ConfigurePlayMode(mode);
    try {
      Complete(service.InitializeAsync());
      ADD_FAILURE() << "mode accepted";
    } catch (const NotSupportedError& e) {
      EXPECT_EQ(std::string(e.what()), "Nv1 Quillbox 暂未接入运行模式：" + std::string(PlayModeName(mode)));
    }
    EXPECT_FALSE(service.IsInitialized());
  }
}

TEST_F(Nv1QuillboxServiceTest, AFailedStepIsRaisedWithItsNameAndLeavesTheServiceUninitialised) {
  struct Case {
    AssetOperationKind kind;
    OperationScript script;
    const char* message;
  };
  // Each script makes one step go wrong. With the hang flag false the step fails with the given
  // text, which ends up after the step's own prefix. With the flag true it does not finish, and
  // the service's 60 second limit supplies the reason instead.
  const Case cases[] = {
      {AssetOperationKind::Initialize, {1, false, "disk gone"}, "初始化 Quillbox 默认包失败：disk gone"},
      {AssetOperationKind::RequestVersion, {1, false, "no version"}, "请求 Quillbox 包版本失败：no version"},
      {AssetOperationKind::UpdateManifest, {1, false, "bad manifest"}, "更新 Quillbox 资源清单失败：bad manifest"},
      // 60 s of unscaled time pass first.
      {AssetOperationKind::RequestVersion, {1, true, ""}, "请求 Quillbox 包版本失败：timed out after 60 s"},
      {AssetOperationKind::UpdateManifest, {1, true, ""}, "更新 Quillbox 资源清单失败：timed out after 60 s"},
  };
  WritePackage();
  PackageManager::UsePackageFolder(folder_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The package is looked up by name and outlives the service, so it is replaced for each case.
    // Otherwise the script of the case before would still be in force.
    PackageManager::DestroyPackage("DefaultPackage");
    PackageManager::CreatePackage("DefaultPackage").ScriptOperation(c.kind, c.script);
    Nv1QuillboxService service;
    Task<> init = service.InitializeAsync();
    const int startFrame = Time::frameCount();
    try {
      Complete(init);
      ADD_FAILURE() << "initialised";
    } catch (const InvalidOperationError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    if (c.script.hang) {
      // At 60 frames a second, 60 seconds are 3600 frames. The check is a lower limit, as the
      // steps around the hanging one may take frames of their own. It shows that the limit was
      // really waited out.
      EXPECT_GE(Time::frameCount() - startFrame, 60 * 60);
    }
    EXPECT_FALSE(service.IsInitialized());
    // A failed initialisation leaves the service refusing loads, just like one that was never
    // initialised.
    EXPECT_THROW(service.LoadAssetSync<Template>(kPanel), InvalidOperationError);
  }
}

TEST_F(Nv1QuillboxServiceTest, DisposingWhileInitialisingEndsTheInitialisationAsCancelled) {
  WritePackage();
  PackageManager::UsePackageFolder(folder_.path());
  // The version request is scripted to be still unfinished after the three frames stepped below,
  // so Dispose arrives in the middle of the initialisation.
  PackageManager::CreatePackage("DefaultPackage").ScriptOperation(AssetOperationKind::RequestVersion, {5, false, ""});
  Nv1QuillboxService service;
  Task<> init = service.InitializeAsync();
  StepFrames(3);
  service.Dispose();
  // The waiting task has to notice the disposal and end with the cancellation error. Finishing
  // normally would bring a disposed service back to life.
  EXPECT_THROW(Complete(init), OperationCanceledError);
  EXPECT_FALSE(service.IsInitialized());
  EXPECT_EQ(service.Package(), nullptr);
}

TEST_F(Nv1QuillboxServiceTest, PlayModeIsFixedOnceInitialised) {
  // A service that has not been initialised takes a new mode and reports true. Offline is the mode
  // it starts with.
  Nv1QuillboxService fresh;
  EXPECT_EQ(fresh.PlayMode(), PackagePlayMode::Offline);
  EXPECT_TRUE(fresh.ConfigurePlayMode(PackagePlayMode::EditorSimulated));
  EXPECT_EQ(fresh.PlayMode(), PackagePlayMode::EditorSimulated);

  Nv1QuillboxService& service = Start();
  log().Clear();
  EXPECT_FALSE(service.ConfigurePlayMode(PackagePlayMode::Offline));
  EXPECT_EQ(log().Count(LogLevel::Warning), 0u) << "the same mode is no change";
  // Both calls on the initialised service return false, so the return value does not tell a
  // repeated mode from a refused one. The warning does: it appears only for the mode that differs.
  EXPECT_FALSE(service.ConfigurePlayMode(PackagePlayMode::EditorSimulated));
  EXPECT_EQ(log().Messages(LogLevel::Warning),
            std::vector<std::string>{"Nv1 Quillbox playMode already initialized. current=Offline requested=EditorSimulated"});
  EXPECT_EQ(service.PlayMode(), PackagePlayMode::Offline);
}

TEST_F(Nv1QuillboxServiceTest, LoadsBeforeInitialisationRaise) {
  Nv1QuillboxService service;
  const std::string message = "Nv1 Quillbox 尚未初始化，请先等待 Nv1QuillboxService.InitializeAsync。";
  std::shared_ptr<Template> asset;
  ByteBuffer bytes;
  // Even the calls named Try raise here. Their false result stands for an asset that is not there,
  // not for a service that is not ready.
  EXPECT_EQ(MessageOf([&] { service.LoadAssetSync<Template>(kPanel); }), message);
  EXPECT_EQ(MessageOf([&] { service.TryLoadAssetSync<Template>(kPanel, asset); }), message);
  EXPECT_EQ(MessageOf([&] { service.LoadSubAssetsSync<Sprite>(kButtonImage); }), message);
  EXPECT_EQ(MessageOf([&] { service.TryLoadRawFileBytesSync(kStrings, bytes); }), message);
  EXPECT_EQ(MessageOf([&] { service.BeginAssetLoadScope("Loading"); }), message);
  // Empty paths are answered before the check.
  EXPECT_EQ(service.LoadAssetSync<Template>(""), nullptr);
  // An empty path is answered with null or false even without a package, so callers with an
  // optional path need no check of their own.
  EXPECT_FALSE(service.TryLoadAssetSync<Template>("", asset));
  EXPECT_FALSE(service.TryLoadRawFileBytesSync("", bytes));

  Start().Dispose();
  // Dispose takes the service back to the state before initialisation: the message is the same,
  // not one of its own.
  EXPECT_EQ(MessageOf([&] { service_->LoadAssetSync<Template>(kPanel); }), message) << "after Dispose";
}

TEST_F(Nv1QuillboxServiceTest, OwnerOfALoadDependsOnThePathAndTheOpenScope) {
  struct Case {
    const char* path;
    bool scopeOpen;
    const char* owner;  // "scene" for the active scene's owner
  };
  // Folders decide first. Audio, fonts and game data stay persistent even while a scope is open;
  // the scope replaces the scene for the other paths. "Nv1Extra" shows that a folder has to match
  // up to its slash, "other" that only the sprite folder of FlashRuntime_nv1 counts, and the
  // lower-case path that case matters.
  const Case cases[] = {
      {"Assets/QxRes/Prefabs/Nv1/Panel.prefab", false, "scene"},
      {"Assets/QxRes/UIImage/EN/bt_ok.png", false, "scene"},
      {"Assets/QxRes/FlashGO_nv1/mov_loading.prefab", false, "scene"},
      {"Assets/QxRes/FlashRuntime_nv1/sprite/char1/char1_arm.png", false, "scene"},
      {"Assets/QxRes/Prefabs/Nv1/Panel.prefab", true, "scope:GameViewController.Loading"},
      {"Assets/QxRes/FlashRuntime_nv1/sprite/eff/eff_hit.png", true, "scope:GameViewController.Loading"},
      {"Assets/QxRes/Audio/sound_901.wav", true, "persistent"},
      {"Assets/QxRes/Font/LiberationSans.ttf", false, "persistent"},
      {"Assets/QxRes/GameData/EN/i.dat.bytes", true, "persistent"},
      {"Assets/QxRes/Generated/Scripts/Nv1FlashSpriteAnchorCatalog.asset", false, "persistent"},
      {"Assets/QxRes/FlashRuntime_nv1/other/char1_arm.png", false, "persistent"},
      {"Assets/QxRes/Prefabs/Nv1Extra/Panel.prefab", false, "persistent"},
      {"assets/qxres/prefabs/nv1/Panel.prefab", false, "persistent"},
  };
  Nv1QuillboxService& service = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The scope is opened and closed within the case, since opening a second one while the first
    // is open raises.
    if (c.scopeOpen) service.BeginAssetLoadScope("GameViewController.Loading");
    // The scene's key contains a handle known only at run time, so the table holds a placeholder
    // that is replaced here.
    const std::string expected = std::string(c.owner) == "scene" ? ActiveSceneOwner() : c.owner;
    EXPECT_EQ(service.ResolveAssetOwnerKey(c.path), expected);
    if (c.scopeOpen) service.EndAssetLoadScope("GameViewController.Loading");
  }
}

TEST_F(Nv1QuillboxServiceTest, SceneOwnersCountAsUnloadedOnceTheirSceneIsGone) {
  Start();
  SwitchScene("MainScene");
  const std::string city = ActiveSceneOwner();
  struct Case {
    std::string owner;
    bool unloaded;
  };
  // A handle 1000 above the active one belongs to no scene, and text that is not a whole number
  // cannot either, so such owners count as unloaded. "Scene:1" has the wrong capital, is no scene
  // owner at all and is therefore left alone, like scopes and persistent owners.
  const Case cases[] = {
      {city, false},
      {"scene:" + std::to_string(SceneManager::GetActiveScene().handle() + 1000), true},
      {"scene:abc", true},
      {"scene:", true},
      {"scene:12x", true},
      {"persistent", false},
      {"scope:GameViewController.Loading", false},
      {"Scene:1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Nv1QuillboxService::IsUnloadedSceneOwner(c.owner), c.unloaded) << c.owner;
  SwitchScene("GameScene");
  // The same key was reported as loaded above; the switch alone turned the answer around.
  EXPECT_TRUE(Nv1QuillboxService::IsUnloadedSceneOwner(city));
}

TEST_F(Nv1QuillboxServiceTest, ACityTemplateIsReleasedAfterTheSwitchToBattle) {
  Nv1QuillboxService& service = Start();
  SwitchScene("MainScene");
  // Counts are compared with the state before the load, so assets cached by the start itself do
  // not matter.
  const size_t cachedBefore = Cached();
  ASSERT_TRUE(service.LoadAssetSync<Template>(kPanel));
  EXPECT_EQ(service.AssetOwnersOf(kPanel), std::set<std::string>{ActiveSceneOwner()});
  EXPECT_EQ(Cached(), cachedBefore + 1);

  // The switch ends the city's ownership. As the panel had no other owner, its handle goes back
  // and the package can drop it.
  SwitchScene("GameScene");
  EXPECT_TRUE(service.AssetOwnersOf(kPanel).empty());
  EXPECT_EQ(Cached(), cachedBefore) << "its handle went back and the package dropped it";
  // Loading it again after the release gives a fresh handle owned by the battle.
  ASSERT_TRUE(service.LoadAssetSync<Template>(kPanel));
  EXPECT_EQ(service.AssetOwnersOf(kPanel), std::set<std::string>{ActiveSceneOwner()});
}

TEST_F(Nv1QuillboxServiceTest, ATemplateBothScenesLoadedStaysUntilTheSceneAfterDropsIt) {
  Nv1QuillboxService& service = Start();
  SwitchScene("MainScene");
  ASSERT_TRUE(service.LoadAssetSync<Template>(kPanel));
  std::string battle;
  // The load is made from inside the switch, with the new scene already active. The panel thus
  // gains the battle as a second owner, and dropping the city's claim does not release the handle.
  SwitchScene("GameScene", [&] {
    battle = ActiveSceneOwner();
    ASSERT_TRUE(service.LoadAssetSync<Template>(kPanel));
  });
  EXPECT_EQ(service.AssetOwnersOf(kPanel), std::set<std::string>{battle}) << "only the battle's owner is left";

  std::string city;
  SwitchScene("MainScene", [&] {
    // The key is read again because it is built from the scene's handle and not its name; the key
    // of the first visit to MainScene need not fit the second.
    city = ActiveSceneOwner();
    ASSERT_TRUE(service.LoadAssetSync<Template>(kPanel));
  });
  EXPECT_EQ(service.AssetOwnersOf(kPanel), std::set<std::string>{city}) << "the city loaded it again";
  // This switch loads nothing on the way, so no new owner steps in when the city's claim ends and
  // the panel is released.
  SwitchScene("GameScene");
  EXPECT_TRUE(service.AssetOwnersOf(kPanel).empty());
}

TEST_F(Nv1QuillboxServiceTest, RunAssetsStayLoadedThroughSceneLoads) {
  Nv1QuillboxService& service = Start();
  SwitchScene("MainScene");
  ASSERT_TRUE(service.LoadAssetSync<AudioClip>(kSound));
  ASSERT_TRUE(service.LoadAssetSync<TextAsset>(kStrings));
  // Three switches go through the release after a scene load several times, which would empty the
  // owners if persistent ones were treated like scenes.
  for (const char* scene : {"GameScene", "MainScene", "GameScene"}) SwitchScene(scene);
  EXPECT_EQ(service.AssetOwnersOf(kSound), std::set<std::string>{"persistent"});
  EXPECT_EQ(service.AssetOwnersOf(kStrings), std::set<std::string>{"persistent"});
  // The two assets are still the whole cache: nothing was dropped and nothing else was kept.
  EXPECT_EQ(Cached(), 2u);
}

TEST_F(Nv1QuillboxServiceTest, AScopeKeepsItsAssetsThroughSceneLoadsUntilItIsReleased) {
  Nv1QuillboxService& service = Start();
  SwitchScene("GameScene");
  service.BeginAssetLoadScope("GameViewController.Loading");
  ASSERT_TRUE(service.LoadAssetSync<Template>(kLoadingView));
  // Ending the scope only stops new loads from being credited to it. What it already owns stays
  // until ReleaseAssetLoadScopeAsync is called with its name, so a caller that forgets the release
  // keeps the assets loaded.
  service.EndAssetLoadScope("GameViewController.Loading");
  EXPECT_EQ(service.AssetOwnersOf(kLoadingView), std::set<std::string>{"scope:GameViewController.Loading"})
      << "the scope's, not the active scene's";

  SwitchScene("MainScene");
  EXPECT_EQ(service.AssetOwnersOf(kLoadingView), std::set<std::string>{"scope:GameViewController.Loading"});

  // Releasing a name that owns nothing completes normally and leaves the assets of other scopes in
  // place.
  Complete(service.ReleaseAssetLoadScopeAsync("Other"));
  EXPECT_FALSE(service.AssetOwnersOf(kLoadingView).empty()) << "another scope's release";
  Complete(service.ReleaseAssetLoadScopeAsync("GameViewController.Loading"));
  EXPECT_TRUE(service.AssetOwnersOf(kLoadingView).empty());
  // The release also has the package unload what is no longer held, so the cache is empty without
  // a separate request.
  EXPECT_EQ(Cached(), 0u);
}

TEST_F(Nv1QuillboxServiceTest, ScopeMisuseRaisesAndChangesNothing) {
  Nv1QuillboxService& service = Start();
  // Each misuse is provoked twice, once for the kind of exception and once for its text. That
  // works because a refused call leaves the state as it was.
  EXPECT_THROW(service.BeginAssetLoadScope(""), ArgumentError);
  EXPECT_EQ(MessageOf([&] { service.BeginAssetLoadScope(""); }), "Nv1 Quillbox 资源作用域名称不能为空。");
  EXPECT_EQ(service.ActiveAssetLoadScopeName(), "");

  service.BeginAssetLoadScope("First");
  EXPECT_THROW(service.BeginAssetLoadScope("Second"), InvalidOperationError);
  EXPECT_EQ(MessageOf([&] { service.BeginAssetLoadScope("Second"); }), "Nv1 Quillbox 已处于资源作用域：First。");
  EXPECT_EQ(service.ActiveAssetLoadScopeName(), "First");

  // Scope names are compared by exact case, so "first" does not close "First".
  EXPECT_THROW(service.EndAssetLoadScope("first"), InvalidOperationError);
  EXPECT_EQ(MessageOf([&] { service.EndAssetLoadScope("Second"); }),
            "Nv1 Quillbox 结束资源作用域不匹配：current=First, requested=Second。");
  EXPECT_EQ(service.ActiveAssetLoadScopeName(), "First") << "still open after the refused end";
  service.EndAssetLoadScope("First");
  EXPECT_EQ(service.ActiveAssetLoadScopeName(), "");
}

TEST_F(Nv1QuillboxServiceTest, ThePackageIsAskedToUnloadOnlyWhenAHandleWasReleased) {
  Nv1QuillboxService& service = Start();
  // The unload request is scripted to fail, which makes the warning a trace of the request: where
  // it is missing, the package was not asked.
  Package().ScriptOperation(AssetOperationKind::UnloadUnused, {1, false, "unload refused"});
  const std::string failure = "[Nv1QuillboxService] 回收未使用资源失败：unload refused";
  SwitchScene("MainScene");
  // The sound is persistent, so neither the scene switch nor the release of an unused scope gives
  // back a handle, and no unload is due.
  ASSERT_TRUE(service.LoadAssetSync<AudioClip>(kSound));
  SwitchScene("GameScene");
  Complete(service.ReleaseAssetLoadScopeAsync("Nothing"));
  EXPECT_FALSE(log().Contains(LogLevel::Warning, failure)) << "nothing was released, nothing asked";

  SwitchScene("MainScene", [&] { ASSERT_TRUE(service.LoadAssetSync<Template>(kPanel)); });
  SwitchScene("GameScene");
  EXPECT_TRUE(log().Contains(LogLevel::Warning, failure)) << "a failed unload only warns";
  // The owners are removed before the unload and are not restored when it fails. The failure costs
  // memory in the package but leaves the service's records consistent.
  EXPECT_TRUE(service.AssetOwnersOf(kPanel).empty()) << "the tables already show the release";
}

TEST_F(Nv1QuillboxServiceTest, TryLoadOnlyTriesListedPathsAndWarnsOncePerMissingTable) {
  Nv1QuillboxService& service = Start();
  std::shared_ptr<TextAsset> text;
  const std::string table = "Assets/QxRes/GameData/FR/i.dat.bytes";
  const std::string warning = "Nv1 Quillbox raw file is not in manifest: " + table +
                              ". Check DefaultPackage IgnoreRuleName=RawFileIgnoreRule and original_data "
                              "PackRuleName=PackRawFile.";
  EXPECT_FALSE(service.TryLoadAssetSync<TextAsset>(table, text));
  EXPECT_FALSE(service.TryLoadAssetSync<TextAsset>(table, text));
  ByteBuffer bytes;
  // Three misses on the same table, two as a text asset and one as a raw file, give one warning.
  // Both ways of loading share the record of what was already reported.
  EXPECT_FALSE(service.TryLoadRawFileBytesSync(table, bytes));
  EXPECT_EQ(log().Messages(LogLevel::Warning), std::vector<std::string>{warning});

  log().Clear();
  std::shared_ptr<Template> missing;
  EXPECT_FALSE(service.TryLoadAssetSync<Template>("Assets/QxRes/Prefabs/Nv1/Missing.prefab", missing));
  // Written out, this path leads to the existing panel, but paths are looked up as plain text and
  // not simplified, so it counts as missing.
  EXPECT_FALSE(service.TryLoadAssetSync<Template>("Assets/QxRes/Prefabs/Nv1/../Nv1/Panel.prefab", missing));
  EXPECT_EQ(log().Count(LogLevel::Warning), 0u) << "other missing paths are silent";
  EXPECT_EQ(Cached(), 0u) << "nothing was asked of the package";
}

TEST_F(Nv1QuillboxServiceTest, LoadsGiveTheAssetOnceAndAnotherTypeNothing) {
  Nv1QuillboxService& service = Start();
  SwitchScene("MainScene");
  auto panel = service.LoadAssetSync<Template>(kPanel);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->root()->name(), "Panel");
  EXPECT_EQ(service.LoadAssetSync<Template>(kPanel), panel) << "the cached handle's asset";

  log().Clear();
  // The panel exists and is cached as a template. Asking for another type gives null and a warning
  // instead of the wrong object, and the next line after it shows that the cached template is
  // still the one returned.
  EXPECT_EQ(service.LoadAssetSync<TextAsset>(kPanel), nullptr);
  EXPECT_EQ(log().Messages(LogLevel::Warning), std::vector<std::string>{"Nv1 Quillbox load failed: " + std::string(kPanel)});
  EXPECT_EQ(service.LoadAssetSync<Template>(kPanel), panel) << "the other type left the cache alone";

  log().Clear();
  EXPECT_EQ(service.LoadAssetSync<Template>("Assets/QxRes/Prefabs/Nv1/Missing.prefab"), nullptr);
  EXPECT_EQ(log().Messages(LogLevel::Warning),
            std::vector<std::string>{"Nv1 Quillbox load failed: Assets/QxRes/Prefabs/Nv1/Missing.prefab"});
  // Because a miss leaves no owner behind, there is nothing to release for it later.
  EXPECT_TRUE(service.AssetOwnersOf("Assets/QxRes/Prefabs/Nv1/Missing.prefab").empty()) << "a miss caches nothing";
}

TEST_F(Nv1QuillboxServiceTest, BytesOfTextAssetsAndRawFiles) {
  Nv1QuillboxService& service = Start();
  EXPECT_EQ(service.LoadTextAssetBytesSync(kStrings), ToByteBuffer("\"KEY\" = \"Text\";\n"));
  // A missing file gives no value at all, which callers can tell apart from a file that is there
  // but empty.
  EXPECT_EQ(service.LoadTextAssetBytesSync("Assets/QxRes/GameData/EN/none.bytes"), std::nullopt);
  ByteBuffer bytes;
  // The image's file whatever its kind, loaded before as nothing else.
  ASSERT_TRUE(service.TryLoadRawFileBytesSync(kButtonImage, bytes));
  EXPECT_EQ(AsText(bytes), PngBytes({255, 0, 0, 255}));
  // Raw files follow the same owner rule as other loads. This one lies under UIImage with no scope
  // open, so it goes with the scene.
  EXPECT_EQ(service.AssetOwnersOf(kButtonImage), std::set<std::string>{ActiveSceneOwner()});
}

TEST_F(Nv1QuillboxServiceTest, SubAssetListsAreOwnedLikeSingleLoads) {
  // One texture is described as two named sprites, so the list below has more than one entry and
  // its order can be checked.
  Add("Assets/QxRes/UIImage/EN/atlas.png", "texture", PngBytes({0, 0, 255, 255}),
      nlohmann::ordered_json::parse(R"({"sprites": [{"name": "left", "rect": [0, 0, 1, 1]},
                                                      {"name": "right", "rect": [1, 0, 1, 1]}]})"));
  Nv1QuillboxService& service = Start();
  SwitchScene("MainScene");
  auto sprites = service.LoadSubAssetsSync<Sprite>("Assets/QxRes/UIImage/EN/atlas.png");
  ASSERT_TRUE(sprites);
  ASSERT_EQ(sprites->size(), 2u);
  EXPECT_EQ(sprites->at(1)->name(), "right");
  EXPECT_EQ(service.SubAssetsOwnersOf("Assets/QxRes/UIImage/EN/atlas.png"), std::set<std::string>{ActiveSceneOwner()});
  // Single assets and sub-asset lists are recorded separately, so the same path can have owners in
  // one table and none in the other. A release has to go through both.
  EXPECT_TRUE(service.AssetOwnersOf("Assets/QxRes/UIImage/EN/atlas.png").empty()) << "tables of their own";

  log().Clear();
  EXPECT_EQ(service.LoadSubAssetsSync<Sprite>("Assets/QxRes/UIImage/EN/none.png"), std::nullopt);
  EXPECT_EQ(log().Messages(LogLevel::Warning),
            std::vector<std::string>{"Nv1 Quillbox sub assets load failed: Assets/QxRes/UIImage/EN/none.png"});

  // The switch also clears the sub-asset table, and the atlas leaves the package's cache with it.
  SwitchScene("GameScene");
  EXPECT_TRUE(service.SubAssetsOwnersOf("Assets/QxRes/UIImage/EN/atlas.png").empty());
  EXPECT_EQ(Cached(), 0u);
}

TEST_F(Nv1QuillboxServiceTest, ReleaseAllAndDisposeGiveEveryHandleBack) {
  Nv1QuillboxService& service = Start();
  SwitchScene("MainScene");
  ASSERT_TRUE(service.LoadAssetSync<Template>(kPanel));
  ASSERT_TRUE(service.LoadAssetSync<AudioClip>(kSound));
  ASSERT_TRUE(service.LoadSubAssetsSync<Sprite>(kButtonImage));
  // The scope is left open on purpose, to show that ReleaseAllAssets closes it as well. It is not
  // needed for the loads above, which came before it.
  service.BeginAssetLoadScope("Open");
  // Everything goes, persistent assets included, but the service stays initialised and can load
  // again, as it does below.
  service.ReleaseAllAssets();
  EXPECT_EQ(service.ActiveAssetLoadScopeName(), "");
  EXPECT_TRUE(service.AssetOwnersOf(kSound).empty());
  EXPECT_TRUE(service.SubAssetsOwnersOf(kButtonImage).empty());
  EXPECT_TRUE(service.IsInitialized());
  // ReleaseAllAssets gives the handles back; the unload is requested here by the test. An asset
  // still cached afterwards would mean that a handle had been kept.
  Drain(*Package().UnloadUnusedAssetsAsync());
  EXPECT_EQ(Cached(), 0u) << "no handle was left behind";

  ASSERT_TRUE(service.LoadAssetSync<Template>(kPanel));
  service.Dispose();
  EXPECT_FALSE(service.IsInitialized());
  EXPECT_EQ(service.Package(), nullptr);
  EXPECT_FALSE(service.IsAssetPathAvailable(kPanel));
  // After Dispose the service has let go of the package, yet the package itself lives on and still
  // caches the panel. It disappears only with the next unload request, so code that disposes the
  // service must ask for that itself if it needs the memory.
  EXPECT_EQ(Cached(), 1u) << "Dispose asks for no unload";
  Drain(*Package().UnloadUnusedAssetsAsync());
  EXPECT_EQ(Cached(), 0u);
}

}  // namespace
}  // namespace nv1::game::testing
