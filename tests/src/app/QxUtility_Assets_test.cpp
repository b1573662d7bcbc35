// The loaders of QxUtility: readiness, interface templates and their copies, audio by name,
// localised interface images with their fallbacks, the scope wrappers, and game-data tables
// read through the asset service.
#include <gtest/gtest.h>

#include "engine/audio/AudioClipAssetTraits.h"
#include "engine/render/SpriteAssetTraits.h"
#include "engine/core/Transform.h"
#include "src/data/DataTestKeys.h"
#include "src/data/Nv1DataCodec.h"
#include "tests/src/app/QuillboxTestPackage.h"

namespace nv1::game::testing {
namespace {

// Each colour marks a source folder in the image test: red for EN, green for TC, blue for FR, and
// white for ID and SC. One pixel then tells which file was loaded.
const Color32 kRed{255, 0, 0, 255};
const Color32 kGreen{0, 255, 0, 255};
const Color32 kBlue{0, 0, 255, 255};
const Color32 kWhite{255, 255, 255, 255};

using QxUtilityAssetsTest = QuillboxPackageTest;

// The package is written and its folder set before the loop, so the misses below come from
// readiness alone and not from a missing asset. The same calls must behave alike in both states.
TEST_F(QxUtilityAssetsTest, BeforeTheServiceIsReadyEveryLoaderGivesNothing) {
  const char* panel = "Assets/QxRes/Prefabs/Nv1/Panel.prefab";
  AddTemplate(panel, "Panel");
  Add("Assets/QxRes/GameData/Common/iap.dat.bytes", "text", "not read");
  WritePackage();
  PackageManager::UsePackageFolder(folder_.path());
  // Published but not initialised counts as not ready too.
  for (bool published : {false, true}) {
    SCOPED_TRACE(published ? "published, not initialised" : "not published");
    if (published) QxUtility::Configure(std::make_shared<Nv1QuillboxService>());
    log().Clear();
    EXPECT_FALSE(QxUtility::IsReady());
    EXPECT_EQ(QxUtility::QxLoadRes<Template>(panel), nullptr);
    EXPECT_EQ(log().Messages(LogLevel::Error), std::vector<std::string>{"QxUtility 资源系统尚未初始化: " + std::string(panel)});
    // The one expected error has been checked. Clearing here lets the last assertion prove that
    // the calls below log none, including QxLoadRes with an empty path.
    log().Clear();
    // The output starts non-null so that the check shows a failed load resets it, rather than
    // leaving an old asset in the caller's hands.
    std::shared_ptr<Template> tpl = std::make_shared<Template>("stale", std::vector<std::unique_ptr<SceneObject>>{});
    EXPECT_FALSE(QxUtility::QxTryLoadRes<Template>(panel, tpl));
    EXPECT_EQ(tpl, nullptr) << "the output is cleared";
    EXPECT_EQ(QxUtility::QxLoadRes<Template>(""), nullptr);
    std::shared_ptr<Sprite> sprite;
    EXPECT_FALSE(QxUtility::QxTryLoadUiSprite("bt_ok", sprite));
    EXPECT_FALSE(QxUtility::QxTryLoadFlashSprite("eff_hit", sprite));
    // The scope calls must be harmless without a ready service: begin reports false, end accepts a
    // name that was never opened, and release hands back a finished task so that a caller waiting
    // on it does not hang.
    EXPECT_FALSE(QxUtility::QxBeginAssetLoadScope("Loading"));
    EXPECT_NO_THROW(QxUtility::QxEndAssetLoadScope("Other"));
    EXPECT_TRUE(QxUtility::QxReleaseAssetLoadScopeAsync("Loading").IsCompleted());
    EXPECT_FALSE(Nv1DataFile::LoadBytes("iap").has_value());
    EXPECT_TRUE(log().Messages(LogLevel::Error).empty()) << "only QxLoadRes reports it";
  }
}

TEST_F(QxUtilityAssetsTest, InterfaceTemplatesAreFoundByNameAndCopiedUnderTheirParent) {
  Add("Assets/QxRes/Prefabs/Nv1/Nv1DialogView.prefab", "template",
      R"({"format": "nv1-template", "formatVersion": 1,
          "root": {"name": "Nv1DialogView", "transform": {"position": [1, 2, 0]}}})");
  Start();
  EXPECT_EQ(QxUtility::QxBuildUiPrefabPath("Nv1DialogView"), "Assets/QxRes/Prefabs/Nv1/Nv1DialogView.prefab");
  std::shared_ptr<Template> dialog = QxUtility::QxLoadUiPrefab("Nv1DialogView");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(QxUtility::QxLoadUiPrefab("nv1dialogview"), nullptr) << "names are exact";

  SceneObject* screen = SceneObject::Create("Screen");
  // The offset of 10 makes the two parenting modes differ. With false the copy keeps its local
  // position (1, 2, 0) and so stands at (11, 2, 0) in the world; with true it keeps the world
  // position (1, 2, 0), which makes its local one (-9, 2, 0).
  screen->transform()->SetLocalPosition({10, 0, 0});
  SceneObject* local = QxUtility::QxInstantiateUiPrefab(dialog.get(), screen, false);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->parent(), screen);
  EXPECT_EQ(local->transform()->localPosition(), (Vector3{1, 2, 0}));
  SceneObject* world = QxUtility::QxInstantiateUiPrefab(dialog.get(), screen, true);
  EXPECT_EQ(world->transform()->position(), (Vector3{1, 2, 0}));

  // This overload takes a component inside the template and returns the matching one of a fresh
  // copy. Getting the template's own transform back would let callers change the shared template.
  Transform* copy = QxUtility::QxInstantiateUiPrefab(dialog->root()->transform(), screen);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, dialog->root()->transform());
  EXPECT_EQ(copy->sceneObject()->parent(), screen);

  log().Clear();
  // The casts choose the overload, since a bare nullptr would fit both. Each overload has its own
  // message, and the list below expects them in call order.
  EXPECT_EQ(QxUtility::QxInstantiateUiPrefab(static_cast<const Template*>(nullptr), screen), nullptr);
  EXPECT_EQ(QxUtility::QxInstantiateUiPrefab(static_cast<const Transform*>(nullptr), screen), nullptr);
  EXPECT_EQ(log().Messages(LogLevel::Error),
            (std::vector<std::string>{"[QxUtility] 无法实例化 uGUI prefab：prefab 为空。",
                                      "[QxUtility] 无法实例化 uGUI 组件模板：prefabComponent 为空。"}));
  // Three copies succeeded above, so a count of three shows that the two null calls left nothing
  // under the parent.
  EXPECT_EQ(screen->childCount(), 3u);
}

// The two sound_1 files differ only in length, 0.1 against 0.3 seconds, so the length of the clip
// tells which extension was picked.
TEST_F(QxUtilityAssetsTest, AudioByNameTriesMp3ThenWav) {
  AddSound("Assets/QxRes/Audio/sound_1.mp3", 0.1);
  AddSound("Assets/QxRes/Audio/sound_1.wav", 0.3);
  AddSound("Assets/QxRes/Audio/sound_2.wav", 0.3);
  Start();
  // The path is built without an extension and without looking for the asset: no bgm_city was
  // added to the package.
  EXPECT_EQ(QxUtility::QxBuildMusicPath("bgm_city"), "Assets/QxRes/Audio/bgm_city");
  auto both = QxUtility::QxLoadAudioClip("sound_1");
  ASSERT_TRUE(both);
  EXPECT_NEAR(both->length(), 0.1, 0.01) << "the .mp3 asset";
  auto wavOnly = QxUtility::QxLoadAudioClip("sound_2");
  ASSERT_TRUE(wavOnly);
  EXPECT_NEAR(wavOnly->length(), 0.3, 0.01);
  // Falling back from .mp3 to .wav is normal and must stay quiet. A warning comes only when both
  // are absent, as for sound_3, and it gives the bare name instead of a path.
  EXPECT_TRUE(log().Messages(LogLevel::Warning).empty());
  EXPECT_EQ(QxUtility::QxLoadAudioClip("sound_3"), nullptr);
  EXPECT_EQ(log().Messages(LogLevel::Warning), std::vector<std::string>{"QxUtility 音频缺失: sound_3"});
  // No scope was opened and no SwitchScene call was made in this test, and the clip belongs to the
  // "persistent" owner.
  EXPECT_EQ(service_->AssetOwnersOf("Assets/QxRes/Audio/sound_1.mp3"), std::set<std::string>{"persistent"});
}

// A name is looked up in the folder of the current language and then in EN. For some pairs of
// language and name the fallback is barred: the load fails and logs the exact path that was
// expected.
TEST_F(QxUtilityAssetsTest, InterfaceImagesComeFromTheLanguageFolderOrEnglish) {
  // The white SC/bt_yes is a decoy. Simplified Chinese must read TC, so a white pixel for SC would
  // show that the wrong folder was used.
  const std::pair<const char*, Color32> images[] = {
      {"EN/bt_yes", kRed},  {"EN/icon_new", kRed},   {"EN/plain", kRed},    {"EN/tj_banner", kRed},
      {"TC/bt_yes", kGreen}, {"FR/bt_yes", kBlue},   {"ID/bt_yes", kWhite}, {"SC/bt_yes", kWhite},
  };
  for (const auto& [image, colour] : images) AddImage("Assets/QxRes/UIImage/" + std::string(image) + ".png", colour);
  Start();
  struct Case {
    const char* language;
    const char* name;
    bool found;
    Color32 colour;
    const char* error;  // the exact-image error's path, or nullptr
  };
  // Compare DE and ES for bt_yes: neither folder has the image, but DE falls back to the red
  // English one without an error, while ES fails and reports its own path even though EN/bt_yes
  // exists.
  const Case cases[] = {
      {"EN", "bt_yes", true, kRed, nullptr},
      {"SC", "bt_yes", true, kGreen, nullptr},  // both Chinese languages read "TC"
      {"TC", "bt_yes", true, kGreen, nullptr},
      {"SC", "plain", true, kRed, nullptr},
      {"FR", "bt_yes", true, kBlue, nullptr},
      {"DE", "bt_yes", true, kRed, nullptr},
      {"ID", "bt_yes", true, kWhite, nullptr},
      {"ES", "bt_yes", false, {}, "Assets/QxRes/UIImage/ES/bt_yes.png"},
      {"ES", "icon_new", true, kRed, nullptr},  // not one the Spanish folder must have
      {"AR", "icon_new", false, {}, "Assets/QxRes/UIImage/AR/icon_new.png"},
      {"PT", "tj_banner", false, {}, "Assets/QxRes/UIImage/PT/tj_banner.png"},
      {"PT", "Bt_yes", false, {}, nullptr},  // case-sensitive: no exact rule, no English image
      {"fr", "bt_yes", true, kRed, nullptr},  // folder codes are exact
      {"FR", "../EN/plain", false, {}, nullptr},  // names only ever match listed paths exactly
      {"EN", "", false, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.name);
    // The language is shared static state, so each row sets it before loading. The log is cleared
    // per row so that errors cannot carry over from the row before.
    Nv1DataFile::SetCurrentLanguage(c.language);
    log().Clear();
    std::shared_ptr<Sprite> sprite;
    EXPECT_EQ(QxUtility::QxTryLoadUiSprite(c.name, sprite), c.found);
    // This check must stop the test on a mismatch, because the pixel check below dereferences the
    // sprite.
    ASSERT_EQ(sprite != nullptr, c.found);
    if (c.found) {
      EXPECT_EQ(sprite->texture()->GetPixel(0, 0), c.colour);
    }
    // A row expects either exactly one error or none at all, so an ordinary fallback or an unknown
    // name that logged an error would fail here.
    const std::vector<std::string> errors =
        c.error ? std::vector<std::string>{"[Nv1LocalizedImage] 当前语言必须精确命中的图片缺失：" + std::string(c.error)}
                : std::vector<std::string>{};
    EXPECT_EQ(log().Messages(LogLevel::Error), errors);
  }
  // English never looked at another folder first: "SC/bt_yes" was never loaded.
  EXPECT_TRUE(service_->AssetOwnersOf("Assets/QxRes/UIImage/SC/bt_yes.png").empty());
}

// The order matters: begin, load, end, release. Ending a scope only stops it from being the active
// one; its assets stay owned until the release has completed.
TEST_F(QxUtilityAssetsTest, ScopeWrappersOpenAndReleaseTheServiceScope) {
  AddTemplate("Assets/QxRes/Prefabs/Nv1/Nv1LoadingView.prefab", "Nv1LoadingView");
  Start();
  ASSERT_TRUE(QxUtility::QxBeginAssetLoadScope("GameViewController.Loading"));
  // The refused second begin must leave the first scope active, because the template loaded next
  // is expected to belong to that first scope.
  EXPECT_THROW(QxUtility::QxBeginAssetLoadScope("Again"), InvalidOperationError) << "the service's errors pass";
  ASSERT_TRUE(QxUtility::QxLoadUiPrefab("Nv1LoadingView"));
  QxUtility::QxEndAssetLoadScope("GameViewController.Loading");
  EXPECT_EQ(service_->ActiveAssetLoadScopeName(), "");
  const char* path = "Assets/QxRes/Prefabs/Nv1/Nv1LoadingView.prefab";
  EXPECT_EQ(service_->AssetOwnersOf(path), std::set<std::string>{"scope:GameViewController.Loading"});
  Complete(QxUtility::QxReleaseAssetLoadScopeAsync("GameViewController.Loading"));
  EXPECT_TRUE(service_->AssetOwnersOf(path).empty());
}

// Tables are text assets fetched with QxTryLoadRes: a missing localized table falls back to
// English, and its missing path is warned about once.
TEST_F(QxUtilityAssetsTest, GameDataTablesLoadThroughTheService) {
  // The keys must be set before the table lambda runs, since it encodes with them and the loads
  // below decode with them.
  Nv1DataCodec::SetKeys(TestDataKeys());
  const ByteBuffer body = ToByteBuffer("\x01\x00\x00\x00");
  // The same relative path goes to the codec and into the package path, so each table is encoded
  // with the path it is stored under.
  auto table = [&](const std::string& relative) {
    Add("Assets/QxRes/GameData/" + relative, "text", ToByteString(Nv1DataCodec::Encode(body, relative)));
  };
  table("Common/iap.dat.bytes");
  table("EN/tips.dat.bytes");
  Start();
  Nv1DataFile::SetCurrentLanguage("FR");
  // The iap table comes from Common even though the language is FR, and adds no warning. The tips
  // table exists only in EN, so the FR path is missed first and gives the single warning checked
  // below.
  EXPECT_EQ(Nv1DataFile::LoadBytes("iap"), body);
  EXPECT_EQ(Nv1DataFile::LoadBytes("tips"), body) << "the English table";
  EXPECT_EQ(Nv1DataFile::LoadBytes("tips"), body);
  EXPECT_EQ(log().Messages(LogLevel::Warning),
            std::vector<std::string>{"Nv1 Quillbox raw file is not in manifest: Assets/QxRes/GameData/FR/tips.dat.bytes. "
                                     "Check DefaultPackage IgnoreRuleName=RawFileIgnoreRule and original_data "
                                     "PackRuleName=PackRawFile."});
  EXPECT_EQ(service_->AssetOwnersOf("Assets/QxRes/GameData/Common/iap.dat.bytes"), std::set<std::string>{"persistent"});
  // The codec keys are static and would otherwise stay set for later tests in the same process.
  Nv1DataCodec::ResetForTests();
}

}  // namespace
}  // namespace nv1::game::testing
