/*
 * Runs AssetPackage against real package folders written for each test: start-up, typed loads,
 * damaged or escaping files, handle lifetimes, simulated builds and sprites. A test usually adds
 * entries, writes the package, brings it up and then loads through handles. The order matters,
 * because bringing up reads the manifest that writing produced; tests of damage change a file
 * behind the manifest's back, so that the two disagree. Asynchronous operations move on only when
 * PackageManager::Update passes a frame. Bring-up gives back an error text, empty on success,
 * while a failed load gives a handle that is valid but carries lastError().
 */
#include "engine/assets/AssetPackage.h"

#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/SpriteAssetTraits.h"
#include "engine/render/TextureAssetTraits.h"
#include "engine/core/Log.h"

namespace nv1 {
namespace {

using testing::Entry;
using testing::PackageFixture;

// A 1x1 opaque red PNG.
const std::string kRedPng = std::string(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\x9c"
    "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae" "B`\x82",
    70);

// Fixture whose package folder is set up for Offline play. The second location, for
// EditorSimulated, is left empty, and some tests rely on that to get a missing folder error. Tests
// that need other locations call Configure again.
class AssetPackageTest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    PackageManager::Configure({folder_.path(), {}});
  }
};

TEST_F(AssetPackageTest, StartUpOperationsCompleteOnLaterFramesInOrder) {
  Add("Assets/QxRes/a.txt", "text", "a");
  // The version is a free text, not a number, and must come back unchanged from the version
  // request below.
  WritePackage("7f");
  AssetPackage& package = Package();
  auto init = package.InitializeAsync(PackagePlayMode::Offline);
  EXPECT_FALSE(init->IsDone()) << "must not complete before a frame passes";
  EXPECT_EQ(package.InitializeStatus(), OperationStatus::Processing);
  PackageManager::Update(0.016f);
  ASSERT_EQ(init->status(), OperationStatus::Succeeded) << init->error();
  // Initializing is only the first of three steps. Without a manifest in force the package is not
  // valid, and a load throws instead of giving back a failed handle.
  EXPECT_FALSE(package.IsValid());
  EXPECT_THROW(package.LoadAssetSync<TextAsset>("Assets/QxRes/a.txt"), InvalidOperationError);

  // The request reads the version that the package on disk carries; it does not make the package
  // valid yet.
  auto version = package.RequestPackageVersionAsync();
  EXPECT_FALSE(version->IsDone());
  PackageManager::Update(0.016f);
  EXPECT_EQ(version->packageVersion(), "7f");

  // The version from the step before is passed in, and the manifest must have the same one. Only
  // after this step can assets be loaded.
  auto manifest = package.UpdatePackageManifestAsync("7f");
  PackageManager::Update(0.016f);
  ASSERT_EQ(manifest->status(), OperationStatus::Succeeded) << manifest->error();
  EXPECT_TRUE(package.IsValid());
  EXPECT_EQ(package.GetPackageVersion(), "7f");
}

TEST_F(AssetPackageTest, StartUpFailuresCarryTheirReason) {
  Add("Assets/QxRes/a.txt", "text", "a");
  WritePackage("v1");
  // The script applies to the one operation named by scripted. The first two cases leave it empty,
  // because the play mode itself makes them fail.
  struct Case {
    const char* name;
    PackagePlayMode mode;
    AssetOperationKind scripted;
    OperationScript script;
    const char* error;
  };
  // The hanging version request never ends by itself, so its error is the time limit's; the last
  // case must hand on the scripted text unchanged.
  const Case cases[] = {
      {"host mode", PackagePlayMode::Host, AssetOperationKind::Initialize, {}, "play mode Host is not supported"},
      {"no simulated build", PackagePlayMode::EditorSimulated, AssetOperationKind::Initialize, {},
       "no package folder is configured for EditorSimulated"},
      {"version hangs", PackagePlayMode::Offline, AssetOperationKind::RequestVersion, {1, true, ""},
       "timed out after 60 s"},
      {"manifest fails", PackagePlayMode::Offline, AssetOperationKind::UpdateManifest, {3, false, "disk on fire"},
       "disk on fire"},
  };
  for (const Case& c : cases) {
    // Drops the package and its script from the case before, which would otherwise decide this one
    // too. The locations are configured again afterwards.
    PackageManager::ResetForTests();
    PackageManager::Configure({folder_.path(), {}});
    // Must come before BringUp, which starts the scripted operation.
    Package().ScriptOperation(c.scripted, c.script);
    EXPECT_EQ(BringUp(c.mode), c.error) << c.name;
    EXPECT_FALSE(Package().IsValid()) << c.name;
  }
}

TEST_F(AssetPackageTest, ManifestOfAnotherVersionOrBuildIsRefused) {
  Add("Assets/QxRes/a.txt", "text", "a");
  WritePackage("v1");
  AssetPackage& package = Package();
  // The version request is left out here: UpdatePackageManifestAsync takes whatever version the
  // caller names, which lets the test ask for one that is not there.
  auto init = package.InitializeAsync(PackagePlayMode::Offline);
  Drain(*init);
  auto manifest = package.UpdatePackageManifestAsync("v2");
  Drain(*manifest);
  EXPECT_NE(manifest->error().find("has version v1, not v2"), std::string::npos) << manifest->error();

  // Replaces the manifest on disk with JSON cut off after its first member. The same package
  // object is asked again, so the update has to read the file anew.
  folder_.Write("DefaultPackage.manifest.json", "{ \"format\": \"nv1-package-manifest\", ");
  auto damaged = package.UpdatePackageManifestAsync("v1");
  Drain(*damaged);
  EXPECT_NE(damaged->error().find("DefaultPackage.manifest.json: not a JSON object"), std::string::npos)
      << damaged->error();
  // Neither failed update may leave a manifest in force.
  EXPECT_FALSE(package.IsValid());
}

TEST_F(AssetPackageTest, TypedLoadsGiveTheRightTypeOrFailWithAReason) {
  // The byte order mark and the CR LF ending are there to show any conversion of the text; both
  // must survive the load.
  Add("Assets/QxRes/GameData/EN/Localizable.strings.bytes", "text", "\xEF\xBB\xBFKEY = \"v\";\r\n");
  // The keys stand in reverse alphabetical order, so a document that sorts its keys shows up in
  // the check further down.
  Add("Assets/QxRes/Settings/init.asset", "settings", R"({"b": 1, "a": 2})");
  Add("Assets/QxRes/Settings/broken.asset", "settings", R"({"b": )");
  Add("Assets/QxRes/UIImage/EN/red.png", "texture", kRedPng);
  WritePackage();
  ASSERT_EQ(BringUp(), "");
  AssetPackage& package = Package();

  // Created after the package is up, so that what it counts comes from the loads below.
  LogCapture log;
  struct Case {
    const char* path;
    const AssetTypeInfo& type;
    const char* error;  // empty: loads
  };
  // The image loads both as Texture and as RawFileAsset, since raw loading is not tied to the
  // kind. The last two paths show that a location is matched character by character: ".." is not
  // resolved, and upper and lower case differ.
  const Case cases[] = {
      {"Assets/QxRes/GameData/EN/Localizable.strings.bytes", AssetTypeInfoOf<TextAsset>(), ""},
      {"Assets/QxRes/Settings/init.asset", AssetTypeInfoOf<JsonAsset>(), ""},
      {"Assets/QxRes/UIImage/EN/red.png", AssetTypeInfoOf<Texture>(), ""},
      {"Assets/QxRes/UIImage/EN/red.png", AssetTypeInfoOf<RawFileAsset>(), ""},
      {"Assets/QxRes/Settings/init.asset", AssetTypeInfoOf<TextAsset>(), "a settings asset cannot load as TextAsset"},
      {"Assets/QxRes/UIImage/EN/red.png", AssetTypeInfoOf<JsonAsset>(), "a texture asset cannot load as JsonAsset"},
      {"Assets/QxRes/Settings/broken.asset", AssetTypeInfoOf<JsonAsset>(), "not valid JSON"},
      {"Assets/QxRes/UIImage/EN/missing.png", AssetTypeInfoOf<Texture>(), "not in the manifest"},
      {"Assets/QxRes/UIImage/EN/../EN/red.png", AssetTypeInfoOf<Texture>(), "not in the manifest"},
      {"assets/qxres/uiimage/en/red.png", AssetTypeInfoOf<Texture>(), "not in the manifest"},
  };
  for (const Case& c : cases) {
    // Load takes the type as a value, which lets one loop run over different asset types;
    // LoadAssetSync fixes it at compile time.
    AssetHandle handle = package.Load(c.type, c.path, false);
    // Holds for the failing cases too: the handle must exist in order to carry the error.
    EXPECT_TRUE(handle.IsValid()) << c.path;
    if (*c.error == '\0') {
      EXPECT_TRUE(handle.Succeeded()) << c.path << ": " << handle.lastError();
    } else {
      EXPECT_FALSE(handle.Succeeded()) << c.path;
      EXPECT_NE(handle.lastError().find(c.error), std::string::npos) << c.path << ": " << handle.lastError();
    }
    handle.Release();
  }
  // Only damage is worth an error line; absent and mistyped assets are the caller's to report.
  EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
  // Of the ten loads above six fail: two are mistyped, three are absent and one is damaged. Only
  // the damaged one writes to the log.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load Assets/QxRes/Settings/broken.asset as JsonAsset"));

  AssetHandle text = package.LoadAssetSync<TextAsset>("Assets/QxRes/GameData/EN/Localizable.strings.bytes");
  ASSERT_TRUE(text.AssetObject<TextAsset>());
  EXPECT_EQ(text.AssetObject<TextAsset>()->text(), "\xEF\xBB\xBFKEY = \"v\";\r\n") << "bytes must stay as stored";
  // The name is the file name without its last extension, so ".bytes" goes and ".strings" stays.
  EXPECT_EQ(text.AssetObject<TextAsset>()->name(), "Localizable.strings");
  EXPECT_EQ(text.AssetObject<JsonAsset>(), nullptr) << "an asset of another type is no hit";
  AssetHandle json = package.LoadAssetSync<JsonAsset>("Assets/QxRes/Settings/init.asset");
  EXPECT_EQ(json.AssetObject<JsonAsset>()->document().begin().key(), "b") << "key order is kept";
  AssetHandle texture = package.LoadAssetSync<Texture>("Assets/QxRes/UIImage/EN/red.png");
  ASSERT_TRUE(texture.AssetObject<Texture>());
  // Reading the pixel proves that the PNG was decoded, not just that its bytes were loaded.
  EXPECT_EQ(texture.AssetObject<Texture>()->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
}

TEST_F(AssetPackageTest, InvalidOrEscapingManifestEntriesNeverLoad) {
  testing::TempDirectory outside;
  outside.Write("secret.txt", "secret");
  Add("Assets/QxRes/ok.txt", "text", "ok");
  // The size 6 is the true length of "secret", so the size check would let the file through; the
  // entry has to fail because of its file name.
  AssetEntry dotdot = Entry("Assets/QxRes/dotdot.txt", "text", AssetRoot::Package, "../secret.txt", 6);
  AssetEntry absolute = Entry("Assets/QxRes/abs.txt", "text", AssetRoot::Package, (outside / "secret.txt").string(), 6);
  // The reverse case: the file is fine and inside the package, but the asset path holds "..".
  AssetEntry badPath = Entry("Assets/../x.txt", "text", AssetRoot::Package, "files/Assets/QxRes/ok.txt", 2);
  // Nothing in this entry's text is wrong, so the manifest accepts it. That it leads outside shows
  // only when the link is resolved at load time.
  AssetEntry linked = Entry("Assets/QxRes/link.txt", "text", AssetRoot::Package, "files/link.txt", 6);
  // The package is not written yet, so the directory must be made first or creating the link would
  // throw.
  std::filesystem::create_directories(folder_ / "files");
  std::filesystem::create_symlink(outside / "secret.txt", folder_ / "files/link.txt");
  for (auto* entry : {&dotdot, &absolute, &badPath, &linked}) AddEntry(*entry);
  WritePackage();
  ASSERT_EQ(BringUp(), "");
  AssetPackage& package = Package();

  LogCapture log;
  for (const char* path : {"Assets/QxRes/dotdot.txt", "Assets/QxRes/abs.txt", "Assets/../x.txt"}) {
    // A refused entry is treated as an unknown location, and loading it gives a failed handle
    // rather than an exception.
    EXPECT_FALSE(package.CheckLocationValid(path)) << path;
    EXPECT_FALSE(package.LoadAssetSync<TextAsset>(path).Succeeded()) << path;
  }
  AssetHandle link = package.LoadAssetSync<TextAsset>("Assets/QxRes/link.txt");
  EXPECT_FALSE(link.Succeeded());
  EXPECT_NE(link.lastError().find("lies outside the package"), std::string::npos) << link.lastError();
  EXPECT_TRUE(package.LoadAssetSync<TextAsset>("Assets/QxRes/ok.txt").Succeeded());

  std::vector<std::string> listed;
  // The list also holds the invalid entries, marked as such, so a caller has to filter by valid.
  // The link remains, because its entry is well formed, and the order is that in which the entries
  // were added.
  for (const AssetInfo& info : package.GetAllAssetInfos())
    if (info.valid) listed.push_back(info.path);
  EXPECT_EQ(listed, (std::vector<std::string>{"Assets/QxRes/ok.txt", "Assets/QxRes/link.txt"}));
}

TEST_F(AssetPackageTest, TruncatedFileIsDamageNotASilentShortRead) {
  Add("Assets/QxRes/a.bytes", "text", "0123456789");
  WritePackage();
  // Written after the package, so the manifest keeps the size 10 while the file now has 5 bytes.
  // Bring-up still succeeds, because the difference is found when the file is loaded.
  folder_.Write("files/Assets/QxRes/a.bytes", "01234");
  ASSERT_EQ(BringUp(), "");
  LogCapture log;
  AssetHandle handle = Package().LoadAssetSync<TextAsset>("Assets/QxRes/a.bytes");
  EXPECT_FALSE(handle.Succeeded());
  EXPECT_NE(handle.lastError().find("file is 5 bytes, the manifest says 10"), std::string::npos) << handle.lastError();
}

TEST(AssetManifestHashTest, EveryChangedByteShowsAndOlderHashesStillCheck) {
  std::string bytes;
  // 77 bytes are two blocks of 32 and a rest of 13, so the loop below changes bytes in full blocks
  // as well as in the tail.
  for (int i = 0; i < 77; ++i) bytes.push_back(char('a' + i % 26));
  const std::string hash = AssetManifest::HashBytes(bytes);
  EXPECT_TRUE(hash.starts_with("nv1w64:")) << hash;
  // The prefix "nv1w64:" has 7 characters, and 64 bits take 16 hexadecimal digits.
  EXPECT_EQ(hash.size(), 7u + 16u);
  EXPECT_TRUE(AssetManifest::HashMatches(hash, bytes));
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    // Flips a single bit, turning "a" (0x61) into "q" (0x71), so the length stays the same at each
    // position.
    changed[at] ^= 0x10;
    EXPECT_FALSE(AssetManifest::HashMatches(hash, changed)) << "byte " << at;
  }
  EXPECT_FALSE(AssetManifest::HashMatches(hash, bytes + "x"));
  // A zero byte must count: a hash that pads a short tail with zeros and ignores the length would
  // give both inputs the same value.
  EXPECT_NE(AssetManifest::HashBytes(""), AssetManifest::HashBytes(std::string(1, '\0')));
  // FNV-1a 64 of "a", as packages written before recorded it; an unknown kind never matches.
  EXPECT_TRUE(AssetManifest::HashMatches("fnv1a64:af63dc4c8601ec8c", "a"));
  // Differs from the right value in its last digit alone, so the comparison has to cover the whole
  // hash.
  EXPECT_FALSE(AssetManifest::HashMatches("fnv1a64:af63dc4c8601ec8d", "a"));
  EXPECT_FALSE(AssetManifest::HashMatches("md5:0cc175b9c0f1b6a831c399e269772661", "a"));
}

TEST_F(AssetPackageTest, AFileOfTheRightSizeWithOtherBytesIsDamage) {
  // The entry is filled in by hand because it needs the hash of the bytes that should be there,
  // while the file gets different ones.
  AssetEntry entry;
  entry.path = "Assets/QxRes/a.bytes";
  entry.kind = "text";
  entry.file = "files/Assets/QxRes/a.bytes";
  entry.size = 10;
  entry.hash = AssetManifest::HashBytes("0123456789");
  AddEntry(entry);
  WritePackage();
  // Again 10 bytes, with the last one changed from 9 to 8, so the size check passes and the hash
  // has to find the difference.
  folder_.Write("files/Assets/QxRes/a.bytes", "0123456788");
  ASSERT_EQ(BringUp(), "");
  LogCapture log;
  AssetHandle handle = Package().LoadAssetSync<TextAsset>("Assets/QxRes/a.bytes");
  EXPECT_FALSE(handle.Succeeded());
  EXPECT_NE(handle.lastError().find("Assets/QxRes/a.bytes: the file's bytes do not match the manifest's hash"),
            std::string::npos)
      << handle.lastError();
}

// Files big enough to be mapped rather than read get the same checks as the rest.
TEST_F(AssetPackageTest, BigFilesAreCheckedLikeSmallOnes) {
  // 3 << 20 is 3145728 bytes.
  std::string bytes(3 << 20, '\0');
  // The pattern repeats every 251 bytes, which does not line up with blocks whose size is a power
  // of two, so a block read from the wrong place changes the content.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i % 251);
  for (const char* name : {"intact", "flipped", "truncated"}) {
    AssetEntry entry = Entry(std::string("Assets/QxRes/") + name, "text", AssetRoot::Package,
                             std::string("files/") + name, bytes.size());
    // All three entries record the size and hash of the intact bytes; the files written below
    // decide which of them are damaged.
    entry.hash = AssetManifest::HashBytes(bytes);
    AddEntry(entry);
  }
  WritePackage();
  std::string flipped = bytes;
  // Changes one bit in the middle, far from both ends, where a check of only the first or last
  // part would miss it.
  flipped[flipped.size() / 2] ^= 1;
  folder_.Write("files/intact", bytes);
  folder_.Write("files/flipped", flipped);
  // One byte short, so the error must name 3145727 bytes against the manifest's 3145728.
  folder_.Write("files/truncated", std::string_view(bytes).substr(0, bytes.size() - 1));
  ASSERT_EQ(BringUp(), "");
  LogCapture log;
  AssetHandle intact = Package().LoadRawFileSync("Assets/QxRes/intact");
  ASSERT_TRUE(intact.Succeeded()) << intact.lastError();
  // Compared inside EXPECT_TRUE, so a failure does not print megabytes of data.
  EXPECT_TRUE(intact.AssetObject<RawFileAsset>()->text() == bytes);
  const struct {
    const char* path;
    std::string error;
  } damaged[] = {
      {"Assets/QxRes/flipped", "Assets/QxRes/flipped: the file's bytes do not match the manifest's hash"},
      {"Assets/QxRes/truncated",
       "Assets/QxRes/truncated: file is " + std::to_string(bytes.size() - 1) + " bytes, the manifest says " +
           std::to_string(bytes.size())},
  };
  for (const auto& c : damaged) {
    AssetHandle handle = Package().LoadRawFileSync(c.path);
    EXPECT_FALSE(handle.Succeeded()) << c.path;
    EXPECT_NE(handle.lastError().find(c.error), std::string::npos) << handle.lastError();
  }
}

TEST_F(AssetPackageTest, ReleaseNeverFreesAnAssetInUseAndUnloadDropsOnlyUnheldOnes) {
  Add("Assets/QxRes/a.txt", "text", "a");
  Add("Assets/QxRes/b.txt", "text", "b");
  // The comma operator writes the package first and gives BringUp's result to the comparison. The
  // inner parentheses keep the macro from taking the comma as a separator between its arguments.
  ASSERT_EQ((WritePackage(), BringUp()), "");
  AssetPackage& package = Package();

  AssetHandle a1 = package.LoadAssetSync<TextAsset>("Assets/QxRes/a.txt");
  AssetHandle a2 = package.LoadAssetSync<TextAsset>("Assets/QxRes/a.txt");
  EXPECT_EQ(a1.AssetObject<TextAsset>(), a2.AssetObject<TextAsset>()) << "one cached asset per path and type";
  AssetHandle b = package.LoadAssetSync<TextAsset>("Assets/QxRes/b.txt");
  // Taken out of the handle before its release, so the asset has an owner that the package does
  // not count as a handle.
  std::shared_ptr<TextAsset> userOfB = b.AssetObject<TextAsset>();  // a renderer holding it
  std::weak_ptr<TextAsset> weakB = userOfB;

  // Releasing empties the handle at once, but the asset itself stays in the cache until an unload
  // runs, as the count of 2 below shows.
  b.Release();
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.AssetObject<TextAsset>(), nullptr);
  // a2 still refers to the same cached asset, so this release must not make it unused.
  a1.Release();
  auto unload = package.UnloadUnusedAssetsAsync();
  EXPECT_EQ(package.CachedAssetCount(), 2u) << "unloading waits for a frame";
  Drain(*unload);
  EXPECT_EQ(package.CachedAssetCount(), 1u) << "a is still held by a2";
  // Leaving the cache gives up the package's reference only; the object lives on with its last
  // shared_ptr.
  ASSERT_FALSE(weakB.expired()) << "the user's reference keeps b alive";
  EXPECT_EQ(userOfB->text(), "b");

  AssetHandle again = package.LoadAssetSync<TextAsset>("Assets/QxRes/b.txt");
  // userOfB is still alive at this point, so the new object cannot have received the same address,
  // and the comparison is reliable.
  EXPECT_NE(again.AssetObject<TextAsset>(), userOfB) << "a dropped asset loads afresh";
  userOfB.reset();
  // The cache now holds the newly loaded asset, so userOfB was the last owner of the old one.
  EXPECT_TRUE(weakB.expired());
}

TEST_F(AssetPackageTest, HandlesDieWithTheirPackage) {
  Add("Assets/QxRes/a.txt", "text", "a");
  ASSERT_EQ((WritePackage(), BringUp()), "");
  AssetHandle handle = Package().LoadAssetSync<TextAsset>("Assets/QxRes/a.txt");
  // This reference, unlike the handle, has to outlast the package.
  std::shared_ptr<TextAsset> held = handle.AssetObject<TextAsset>();
  PackageManager::DestroyPackage("DefaultPackage");
  // The handle was never released, so it must notice by itself that its package is gone.
  EXPECT_FALSE(handle.IsValid());
  handle.Release();  // harmless after the package is gone
  EXPECT_EQ(held->text(), "a");
}

TEST_F(AssetPackageTest, SimulatedBuildReadsContentFilesInPlace) {
  testing::TempDirectory content;
  content.Write("strings/EN/Localizable.strings", "A = \"1\";");
  AssetEntry entry = Entry("Assets/QxRes/GameData/EN/Localizable.strings.bytes", "text", AssetRoot::Content,
                           "strings/EN/Localizable.strings", 8);
  AddEntry(entry);
  manifest_.set_build("simulated");
  // Entries with the Content root are looked up below this folder, so the package folder holds the
  // manifest but no copy of the text.
  manifest_.set_contentRoot(content.path().string());
  WritePackage();
  // Only the second location is set, the one for EditorSimulated, so an Offline start fails before
  // it reads a manifest.
  PackageManager::Configure({{}, folder_.path()});
  EXPECT_EQ(BringUp(PackagePlayMode::Offline), "no package folder is configured for Offline");
  PackageManager::ResetForTests();
  // Both modes now find the same folder. Offline gets as far as the manifest and refuses it for
  // its build, which shows that the folder alone does not decide.
  PackageManager::Configure({folder_.path(), folder_.path()});
  EXPECT_NE(BringUp(PackagePlayMode::Offline).find("is a simulated build, not offline"), std::string::npos);
  PackageManager::ResetForTests();
  PackageManager::Configure({{}, folder_.path()});
  ASSERT_EQ(BringUp(PackagePlayMode::EditorSimulated), "");

  // The new text has 13 bytes against the 8 in the manifest, and the load must still succeed: a
  // file read in place from the content root is not held to its recorded size as the packaged
  // files above are.
  content.Write("strings/EN/Localizable.strings", "A = \"edited\";");
  AssetHandle handle = Package().LoadAssetSync<TextAsset>("Assets/QxRes/GameData/EN/Localizable.strings.bytes");
  ASSERT_TRUE(handle.Succeeded()) << handle.lastError();
  EXPECT_EQ(handle.AssetObject<TextAsset>()->text(), "A = \"edited\";") << "edits show without repacking";
}

}  // namespace
}  // namespace nv1

namespace nv1 {
namespace {

TEST_F(AssetPackageTest, SpritesTakeTheirRectPivotAndBordersFromTheImportSettings) {
  using Json = nlohmann::ordered_json;
  // Without import settings the sprite gets the defaults checked below: 100 pixels per unit and a
  // pivot in the centre.
  Add("Assets/QxRes/UIImage/EN/plain.png", "texture", kRedPng);
  // The outer settings describe the main sprite, and "sprites" lists the sub-sprites. The second
  // of these has no rect and a pivot of its own.
  Add("Assets/QxRes/UIImage/EN/sliced.png", "texture", kRedPng,
      Json::parse(R"({"pixelsPerUnit": 50, "pivot": [0, 1], "border": [0, 0, 1, 0],
                      "sprites": [{"name": "left", "rect": [0, 0, 1, 1]}, {"name": "again", "pivot": [1, 0]}]})"));
  // The rect asks for 5x5 pixels of an image that has 1x1, so the texture loads and the sprite
  // does not.
  Add("Assets/QxRes/UIImage/EN/bad.png", "texture", kRedPng, Json::parse(R"({"rect": [0, 0, 5, 5]})"));
  WritePackage();
  ASSERT_EQ(BringUp(), "");
  AssetPackage& package = Package();

  // The handle is a temporary that ends with this statement; the shared_ptr taken from it keeps
  // the sprite usable.
  auto plain = package.LoadAssetSync<Sprite>("Assets/QxRes/UIImage/EN/plain.png").AssetObject<Sprite>();
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->name(), "plain");
  EXPECT_FLOAT_EQ(plain->pixelsPerUnit(), 100);
  EXPECT_EQ(plain->pivot(), (Vector2{0.5f, 0.5f}));
  AssetHandle texture = package.LoadAssetSync<Texture>("Assets/QxRes/UIImage/EN/plain.png");
  EXPECT_EQ(plain->texture(), texture.AssetObject<Texture>()) << "the sprite uses the package's texture";

  auto sliced = package.LoadAssetSync<Sprite>("Assets/QxRes/UIImage/EN/sliced.png").AssetObject<Sprite>();
  ASSERT_TRUE(sliced);
  EXPECT_FLOAT_EQ(sliced->pixelsPerUnit(), 50);
  EXPECT_EQ(sliced->pivot(), (Vector2{0, 1}));
  EXPECT_EQ(sliced->border(), (Vector4{0, 0, 1, 0}));
  auto subs = package.LoadSubAssetsSync<Sprite>("Assets/QxRes/UIImage/EN/sliced.png").SubAssetObjects<Sprite>();
  // Just the two listed sprites come back, in the order of the list; the main sprite is not among
  // them.
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0]->name(), "left");
  // The sub-sprite's pivot [1, 0] takes the place of the file's [0, 1].
  EXPECT_EQ(subs[1]->pivot(), (Vector2{1, 0}));

  LogCapture log;
  AssetHandle bad = package.LoadAssetSync<Sprite>("Assets/QxRes/UIImage/EN/bad.png");
  EXPECT_FALSE(bad.Succeeded());
  EXPECT_NE(bad.lastError().find("[Sprite] Assets/QxRes/UIImage/EN/bad.png"), std::string::npos) << bad.lastError();
}

// A sprite whose image is damaged fails through its texture; the cause of its error is the
// image's own, which names the file.
TEST_F(AssetPackageTest, TheCauseOfAFailedLoadIsTheInnermostDependencysError) {
  AssetEntry entry;
  entry.path = "Assets/QxRes/UIImage/EN/plain.png";
  entry.kind = "texture";
  entry.file = "files/" + entry.path;
  entry.size = kRedPng.size();
  // Taken from the undamaged image, so the entry describes a file that differs from the one
  // written below.
  entry.hash = AssetManifest::HashBytes(kRedPng);
  AddEntry(entry);
  std::string damaged(kRedPng);
  // Changes byte 35 of 70. The size still agrees, so the texture fails on its hash with an error
  // that names the file.
  damaged[damaged.size() / 2] ^= 0x5a;
  folder_.Write(entry.file, damaged);
  WritePackage();
  ASSERT_EQ(BringUp(), "");
  LogCapture log;
  AssetHandle sprite = Package().LoadAssetSync<Sprite>(entry.path);
  ASSERT_FALSE(sprite.Succeeded());
  // The sprite's own error says that a dependency failed and carries the texture's error inside
  // it; the marker is what tells such an error apart.
  EXPECT_NE(sprite.lastError().find(kMissingDependencyMarker), std::string::npos) << sprite.lastError();
  // This is the message of the texture load as it stands by itself, without the text that the
  // sprite load puts around it.
  const std::string own = "[AssetPackage] " + entry.path + ": the file's bytes do not match the manifest's hash";
  EXPECT_EQ(LoadErrorCause(sprite.lastError()), own);
  // Deeper nesting, reasons with brackets of their own, and an error that is its own cause.
  EXPECT_EQ(LoadErrorCause("[T] a: b names an asset that does not load: [P] a: missing dependency b ([P] b: missing "
                           "dependency c ([P] c: bad (size 3))) (more)"),
            "[P] c: bad (size 3)");
  // An error that wraps no other must come back unchanged, so a caller can pass any load error
  // without testing it first.
  EXPECT_EQ(LoadErrorCause(own), own);
}

}  // namespace
}  // namespace nv1

namespace nv1 {
namespace {

TEST_F(AssetPackageTest, APackageFolderPointsThePackageAndTheBuiltInResourcesThere) {
  EXPECT_EQ(PackageManager::DefaultPackageFolder().filename(), "package");
  // One call sets two places: it replaces the offline folder that SetUp configured, and it points
  // the built-in resources at the "builtin" folder below the new one. The checks compare paths
  // only, so the folder does not have to exist.
  PackageManager::UsePackageFolder("/data/pkg");
  EXPECT_EQ(PackageManager::Locations().offline, "/data/pkg");
  EXPECT_EQ(BuiltinResources::Folder(), "/data/pkg/builtin");
}

}  // namespace
}  // namespace nv1
