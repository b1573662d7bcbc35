/*
 * Runs the packing pipeline on a private copy of the fixture content and judges it by what it
 * leaves on disk, by the text of its error, or by loading the result back. A test typically edits
 * content_, calls Pack, then looks into out_, where the finished package sits in the subfolder
 * "package". Failures of a pack come back as a PackResult with ok false and an error, so tests
 * check that value and do not catch exceptions. Tests that load assets depend on global
 * PackageManager state: Configure has to name the folder before BringUp opens it.
 */
#include "apps/nv1-pack/PackPipeline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/assets/PackageFixture.h"
#include "engine/ui/FontAssetTraits.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/TextureAssetTraits.h"
#include "apps/nv1-pack/ArtGenerator.h"

namespace nv1::pack {
namespace {

namespace fs = std::filesystem;

// Holds one content folder and one output folder per test. GoogleTest builds a new fixture object
// for each test, so edits to content_ and packages in out_ do not carry over from one test to the
// next.
class PackPipelineTest : public nv1::testing::PackageFixture {
 protected:
  // The base fixture is set up first, then the fixture content is copied, so a test may overwrite
  // or break files without touching the shared originals.
  void SetUp() override {
    nv1::testing::PackageFixture::SetUp();
    fs::copy(fs::path(NV1_FIXTURES_DIR) / "assets/content", content_.path(), fs::copy_options::recursive);
  }
  // Repeated calls in one test write to the same target, so a second call also exercises replacing
  // the package of the first. The target is a subfolder of out_ so that whatever the pipeline puts
  // beside it can be seen by Leftovers.
  PackResult Pack(bool simulate = false) {
    PackOptions options;
    options.content = content_.path();
    options.out = out_.path() / "package";
    options.simulate = simulate;
    return PackPipeline::Run(options);
  }
  // Staging and moved-aside folders are siblings of the target, so listing out_ without "package"
  // gives what a run failed to tidy up. An empty list is expected after a success and after a
  // failure alike.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(out_.path()))
      if (item.path().filename() != "package") names.push_back(item.path().filename().string());
    return names;
  }
  nv1::testing::TempDirectory content_;
  nv1::testing::TempDirectory out_;
};

TEST_F(PackPipelineTest, OfflinePackageHoldsEveryCollectedGeneratedAndFontAsset) {
  PackResult result = Pack();
  ASSERT_TRUE(result.ok) << result.error;
  // The first member names the offline package folder and the second, empty here, the simulated
  // one. Builtin resources are found through their own folder, which has to be set separately.
  PackageManager::Configure({out_.path() / "package", {}});
  BuiltinResources::SetFolder(out_.path() / "package/builtin");
  ASSERT_EQ(BringUp(), "");
  AssetPackage& package = Package();

  AssetHandle strings = package.LoadAssetSync<TextAsset>("Assets/QxRes/GameData/EN/Localizable.strings.bytes");
  ASSERT_TRUE(strings.Succeeded()) << strings.lastError();
  // The expected text begins with the three bytes of the UTF-8 byte order mark, so the mark has to
  // survive packing and loading.
  EXPECT_EQ(strings.AssetObject<TextAsset>()->text(), "\xef\xbb\xbfSTR_OK = \"OK\";\n");
  AssetHandle dot = package.LoadAssetSync<Texture>("Assets/QxRes/UIImage/EN/dot.png");
  ASSERT_TRUE(dot.Succeeded()) << dot.lastError();
  // Pixel (4, 4) lies inside the dot and must be opaque red. The corner lies outside it, and only
  // its alpha is compared because the colour of a fully transparent pixel does not show.
  EXPECT_EQ(dot.AssetObject<Texture>()->GetPixel(4, 4), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(dot.AssetObject<Texture>()->GetPixel(0, 0).a, 0);
  // These are loaded as raw files, which proves they are in the package without decoding a prefab,
  // a sound or a font.
  for (const char* path : {"Assets/QxRes/Prefabs/Nv1/Panel.prefab", "Assets/QxRes/Audio/sound_901.wav",
                           "Assets/QxRes/Font/LiberationSans.ttf"})
    EXPECT_TRUE(package.LoadRawFileSync(path).Succeeded()) << path;
  // The five are the strings table, the dot, the prefab, the sound and the font. The settings are
  // not among them: they are builtin and are loaded through BuiltinResources below.
  EXPECT_EQ(package.GetAllAssetInfos().size(), 5u);
  auto settings = BuiltinResources::Load<JsonAsset>("Nv1Settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->document()["NV1_TABLE_MASTER_KEY"], "demo");
  // The sprite settings beside the image travel in the manifest.
  const AssetManifest manifest = AssetManifest::Parse(
      testing::ReadText(out_.path() / "package/DefaultPackage.manifest.json"), "manifest");
  EXPECT_EQ(manifest.Find("Assets/QxRes/UIImage/EN/dot.png")->import["pixelsPerUnit"], 100);
  EXPECT_TRUE(Leftovers().empty());
}

// A template that shows a simple image larger than its picture's pixels (the 8 x 8 dot in a
// 40 x 40 box, scaled up twice, or "sliced" without borders, which draws it whole) fails the
// pack, naming the template, the node and both sizes; the dot at its own size or smaller, a
// bordered dot sliced over a larger box, the dot fitted by its aspect into a box no larger than
// it, and a dot drawn twice as fine (16 x 16 pixels at 200 per unit) in a 16 x 16 box all pack.
TEST_F(PackPipelineTest, AnImageShownLargerThanItIsDrawnFailsThePack) {
  // The framed dot has borders of 3 on each side of 8, which leaves a middle of 8 - 3 - 3 = 2 to
  // stretch. That is what lets it fill a 40 x 40 box when sliced, while the plain dot may not.
  content_.Write("generate/fine.json", R"({ "images": [ { "to": "Assets/QxRes/UIImage/EN/fine_dot.png", "width": 8,
    "height": 8, "scale": 2, "shapes": [ { "shape": "ellipse", "cx": 4, "cy": 4, "rx": 3, "fill": "#ff0000" } ] },
    { "to": "Assets/QxRes/UIImage/EN/framed_dot.png", "width": 8, "height": 8, "import": { "border": [3, 3, 3, 3] },
      "shapes": [ { "shape": "rect", "x": 0, "y": 0, "w": 8, "h": 8, "fill": "#ff0000" } ] } ] })");
  // Builds the JSON of one template node holding an Image. The scale goes to x and y alike, and
  // std::to_string writes it as 2.000000, which is still a valid JSON number.
  auto image = [](const char* name, int w, int h, const char* type, float scale = 1, const char* sprite = "dot",
                  bool keepAspect = false) {
    return std::string(R"({ "name": ")") + name + R"(", "rectTransform": { "sizeDelta": [)" + std::to_string(w) + ", " +
           std::to_string(h) + R"(], "scale": [)" + std::to_string(scale) + ", " + std::to_string(scale) +
           R"(, 1] }, "components": [ { "type": "Image", "fields": { "sprite": "Assets/QxRes/UIImage/EN/)" + sprite +
           R"(.png", "type": ")" + type + R"(", "preserveAspect": )" + (keepAspect ? "true" : "false") + " } } ] }";
  };
  // Writes the same template file on each call, so the nodes of the previous call are gone and
  // cannot cause the next error.
  auto badges = [&](const std::string& children) {
    content_.Write("templates/ui/Badges.json",
                   R"({ "format": "nv1-template", "formatVersion": 1, "root": { "name": "Badges", "rectTransform": { "sizeDelta": [200, 200] }, "children": [)" +
                       children + "] } }");
  };
  // Fitted is the subtle one: its box is 40 high, but keeping the aspect of the 8 x 8 dot limits
  // the picture to 8 x 8, so the box's height alone must not fail it.
  badges(image("Own", 8, 8, "Simple") + ", " + image("Small", 6, 4, "Simple") + ", " + image("Sliced", 40, 40, "Sliced", 1, "framed_dot") +
         ", " + image("Fitted", 8, 40, "Simple", 1, "dot", true) + ", " + image("Fine", 16, 16, "Simple", 1, "fine_dot"));
  const PackResult fine = Pack();
  ASSERT_TRUE(fine.ok) << fine.error;
  // Each message gives the shown size after scaling and, except for Kept, the pixel size it is
  // held against. Scaled shows 8 x 2 = 16 over 8 pixels, and FineScaled shows 16 x 2 = 32 over the
  // 16 pixels of the finer picture.
  const struct {
    std::string node, message;
  } stretched[] = {
      {image("Stretched", 40, 40, "Simple"), "Badges/Stretched shows its image at 40 x 40, larger than it is drawn (8 x 8)"},
      {image("Scaled", 8, 8, "Simple", 2), "Badges/Scaled shows its image at 16 x 16, larger than it is drawn (8 x 8)"},
      {image("FineScaled", 16, 16, "Simple", 2, "fine_dot"), "Badges/FineScaled shows its image at 32 x 32, larger than it is drawn (16 x 16)"},
      {image("Kept", 40, 40, "Simple", 1, "dot", true), "Badges/Kept shows its image at 40 x 40"},
      {image("Unframed", 40, 40, "Sliced"), "Badges/Unframed shows its image at 40 x 40, larger than it is drawn (8 x 8)"},
  };
  // Each node is packed alone, since a template with several bad nodes would not show which of
  // them caused the failure.
  for (const auto& c : stretched) {
    badges(c.node);
    const PackResult result = Pack();
    EXPECT_FALSE(result.ok) << c.message;
    // The error names the prefab's path in the package, not the JSON template it was made from.
    EXPECT_NE(result.error.find("Assets/QxRes/Prefabs/Nv1/Badges.prefab: " + c.message), std::string::npos) << result.error;
  }
}

// With the largest screen named (package.json "screen"), a picture must be drawn as large as that
// screen shows it: a 1136 x 640 layer is fitted whole into 2272 x 1280 (twice), a canvas scaler
// gives its factor there (matched on the width of 568 x 320: four times), and any other root is
// shown inside the largest layer's fit. The 8 x 8 dot at its own size fails then, naming the
// screen; the same recipe file drawn twice as fine by its own "scale" packs where the fit is two.
TEST_F(PackPipelineTest, APictureMustBeDrawnAsLargeAsTheLargestScreenShowsIt) {
  std::string rules = testing::ReadText(content_.path() / "package.json");
  // The last closing brace ends the root object, so inserting before it adds "screen" as a final
  // member. The leading comma relies on the object already having a member.
  rules.insert(rules.rfind('}'), R"(, "screen": { "largest": [2272, 1280], "layers": [[1136, 640], [1334, 750]] })");
  content_.Write("package.json", rules);
  // Writes a template with the dot under a given root. A non-empty "between" must end inside an
  // open children list, because the helper adds the dot there and then closes that list and its
  // node.
  auto dotIn = [&](const std::string& root, const std::string& between = "") {
    const std::string dot = R"({ "name": "Dot", "rectTransform": { "sizeDelta": [8, 8] }, "components": [ { "type": "Image",
      "fields": { "sprite": "Assets/QxRes/UIImage/EN/dot.png" } } ] })";
    content_.Write("templates/ui/Screen.json", R"({ "format": "nv1-template", "formatVersion": 1, "root": { "name": "Screen", )" +
                                                   root + R"(, "children": [ )" +
                                                   (between.empty() ? dot : between + dot + " ] }") + " ] } }");
  };
  const std::string size = R"("rectTransform": { "sizeDelta": [200, 100] })";
  const std::string layer = R"("rectTransform": { "sizeDelta": [1136, 640] })";
  const std::string canvas = R"("rectTransform": { "sizeDelta": [568, 320] }, "components": [ { "type": "CanvasScaler",
    "fields": { "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [568, 320], "matchWidthOrHeight": 0 } } ])";
  const struct {
    std::string root, between, shown;
  } cases[] = {
      {size, "", "16 x 16"},   // inside the largest layer's fit: min(2272 / 1136, 1280 / 640) = 2
      {layer, "", "16 x 16"},  // the layer itself, fitted whole
      {canvas, "", "32 x 32"},  // the canvas: 2272 / 568
      {canvas, R"({ "name": "Design", "rectTransform": { "sizeDelta": [1136, 640], "scale": [0.5, 0.5, 1] }, "children": [ )",
       "16 x 16"},  // a layer inside the canvas is fitted whole, whatever the canvas makes of it
  };
  // With the 8 x 8 dot, a factor of 2 gives 16 x 16 and the canvas factor of 4 gives 32 x 32. The
  // search starts at the node's own name because the path before it differs when a node lies in
  // between.
  for (const auto& c : cases) {
    dotIn(c.root, c.between);
    const PackResult result = Pack();
    EXPECT_FALSE(result.ok) << c.root;
    EXPECT_NE(result.error.find("Dot shows its image at " + c.shown + ", larger than it is drawn (8 x 8) on a 2272 x 1280 screen"),
              std::string::npos) << result.error;
  }
  std::string recipes = testing::ReadText(content_.path() / "generate/art.json");
  // The next step drops the first character and writes a new opening brace with "scale" after it,
  // which works only if the text starts with that brace.
  ASSERT_EQ(recipes.front(), '{');
  content_.Write("generate/art.json", "{ \"scale\": 2, " + recipes.substr(1));
  dotIn(layer);
  PackResult fine = Pack();
  EXPECT_TRUE(fine.ok) << fine.error;
  const AssetManifest manifest = AssetManifest::Parse(
      testing::ReadText(out_.path() / "package/DefaultPackage.manifest.json"), "manifest");
  // Twice the pixels at twice the pixels per unit keeps the size in the scene: 8 / 100 and 16 /
  // 200 are both 0.08 units.
  EXPECT_EQ(manifest.Find("Assets/QxRes/UIImage/EN/dot.png")->import["pixelsPerUnit"], 200) << "the same units, finer";
  // The finer dot has 16 pixels a side, enough for the layer's factor of 2, but the canvas shows
  // it at 8 x 4 = 32.
  dotIn(canvas);
  EXPECT_FALSE(Pack().ok) << "the canvas shows it four times";
}

// The version has to depend on the content alone: anything that differs between two runs, such as
// a time, would break the first comparison. Changing the text of a single string must be enough to
// alter it.
TEST_F(PackPipelineTest, SameContentGivesTheSameVersionAndAChangeGivesANewOne) {
  ASSERT_TRUE(Pack().ok);
  const std::string first = testing::ReadText(out_.path() / "package/DefaultPackage.version");
  ASSERT_TRUE(Pack().ok) << "an existing package is replaced";
  EXPECT_EQ(testing::ReadText(out_.path() / "package/DefaultPackage.version"), first);
  content_.Write("strings/EN/Localizable.strings", "STR_OK = \"Okay\";\n");
  ASSERT_TRUE(Pack().ok);
  EXPECT_NE(testing::ReadText(out_.path() / "package/DefaultPackage.version"), first);
}

// Loads the same asset from a normal package and from a simulated build and compares the texts, so
// the two play modes cannot drift apart.
TEST_F(PackPipelineTest, SimulatedBuildAndOfflinePackageLoadTheSameAsset) {
  const std::string path = "Assets/QxRes/GameData/EN/Localizable.strings.bytes";
  ASSERT_TRUE(Pack().ok);
  PackageManager::Configure({out_.path() / "package", {}});
  ASSERT_EQ(BringUp(PackagePlayMode::Offline), "");
  // The handle and the asset are temporaries that end with this statement, so the text is copied
  // into a string that lasts until the comparison.
  const std::string offline(Package().LoadAssetSync<TextAsset>(path).AssetObject<TextAsset>()->text());

  // The manager is global and was brought up in offline mode, so it is reset before being
  // configured for the other mode.
  PackageManager::ResetForTests();
  nv1::testing::TempDirectory simulated;
  PackOptions options{content_.path(), simulated.path() / "sim", true};
  PackResult result = PackPipeline::Run(options);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_FALSE(fs::exists(simulated.path() / "sim/files/Assets/QxRes/GameData")) << "content is read in place";
  // This time the offline folder stays empty and the simulated folder is given as the second
  // member.
  PackageManager::Configure({{}, simulated.path() / "sim"});
  ASSERT_EQ(BringUp(PackagePlayMode::EditorSimulated), "");
  AssetHandle handle = Package().LoadAssetSync<TextAsset>(path);
  ASSERT_TRUE(handle.Succeeded()) << handle.lastError();
  EXPECT_EQ(handle.AssetObject<TextAsset>()->text(), offline);
  EXPECT_TRUE(Package().LoadAssetSync<Texture>("Assets/QxRes/UIImage/EN/dot.png").Succeeded())
      << "generated art lives in the simulated build";
}

// Packs once to have a good package in place, then checks for each broken source that the error
// names it, that the old version file is unchanged and that no staging folder remains.
TEST_F(PackPipelineTest, BrokenSourceFailsNamingItAndLeavesTheOldPackage) {
  ASSERT_TRUE(Pack().ok);
  const std::string version = testing::ReadText(out_.path() / "package/DefaultPackage.version");
  using namespace std::string_literals;
  // A valid 1 x 1 picture, so the cases that use it fail for the reason under test, a clashing
  // path or a bad sidecar, and not for a broken image.
  const std::string pixel = ArtGenerator::EncodePng({0, 0, 0, 255}, 1, 1);
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;  // written over a fresh copy
    std::string message;
  };
  // The WAV bytes contain zeros, so they need the "s" suffix: a plain literal would be cut at its
  // first zero. Its fmt chunk claims 0x20 = 32 bytes while the file ends right after the chunk
  // header. The extra dot.png clashes with the generated picture of the same package path.
  const Case cases[] = {
      {{{"sprites/ui/EN/bad.png", "\x89PNG\r\n\x1a\nnot really"}}, "sprites/ui/EN/bad.png: not a PNG image"},
      {{{"templates/ui/Broken.json", "{ \"name\": "}}, "templates/ui/Broken.json: not valid JSON"},
      {{{"templates/ui/List.json", "[1, 2]"}}, "templates/ui/List.json: not a JSON object"},
      {{{"audio/click.wav", "RIFF\x10\0\0\0WAVEfmt \x20\0\0\0"s}}, "audio/click.wav: WAV chunk runs past the end"},
      {{{"sprites/ui/EN/dot.png", pixel}}, "package path \"Assets/QxRes/UIImage/EN/dot.png\" comes from two sources"},
      {{{"sprites/ui/EN/ok.png", pixel}, {"sprites/ui/EN/ok.png.meta.json", "["}},
       "sprites/ui/EN/ok.png.meta.json: not a JSON object"},
      {{{"generate/more.json", R"({"images": [{"to": "x.png", "width": 4, "height": 4, "background": "blue"}]})"}},
       "generate/more.json images[0]: a colour must be"},
      {{{"package.json", "{"}}, "package.json: not a JSON object"},
  };
  for (const Case& c : cases) {
    // The copy is made afresh for each case, otherwise the broken file of an earlier case would
    // still be there and could be the one reported.
    fs::remove_all(content_.path());
    fs::copy(fs::path(NV1_FIXTURES_DIR) / "assets/content", content_.path(), fs::copy_options::recursive);
    for (const auto& [file, bytes] : c.files) content_.Write(file, bytes);
    PackResult result = Pack();
    EXPECT_FALSE(result.ok) << c.message;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    EXPECT_EQ(testing::ReadText(out_.path() / "package/DefaultPackage.version"), version) << c.message;
    EXPECT_TRUE(Leftovers().empty()) << c.message << ": staging folder left behind";
  }
}

// A run killed mid-way leaves ".package.staging.<pid>" (and, between its two renames,
// ".package.old.<pid>"); the next run removes what dead runs left and nothing of a live one.
TEST_F(PackPipelineTest, WhatKilledRunsLeftIsRemovedAndALiveRunsFoldersAreKept) {
  constexpr const char* kDead = "999999999";  // above any process id the system hands out
  // The parent serves as the other live run. This process's own id would not do, since the Pack
  // below names its own staging folder by it.
  const std::string live = std::to_string(::getppid());
  out_.Write(std::string(".package.staging.") + kDead + "/big.bin", "half-written");
  out_.Write(".package.staging." + live + "/busy.bin", "another run");
  out_.Write(std::string(".package.old.") + kDead + "/DefaultPackage.version", "old");
  // The marker travels with the folder when it is put back. The Pack further down must then accept
  // that folder as a package, because it refuses to replace a folder it does not recognise.
  out_.Write(std::string(".package.old.") + kDead + "/" + PackPipeline::kMarkerFile, "written by nv1-pack\n");
  out_.Write(".package.staging.x1/mine.txt", "not a run's");
  PackPipeline::RemoveLeftovers(out_.path() / "package");
  EXPECT_FALSE(fs::exists(out_.path() / (std::string(".package.staging.") + kDead)));
  EXPECT_TRUE(fs::exists(out_.path() / (".package.staging." + live)));
  // The prefix alone does not make a folder a leftover: "x1" is not a process id, so the folder
  // stays.
  EXPECT_TRUE(fs::exists(out_.path() / ".package.staging.x1"));
  // No package was in place: the old one a dead run had moved aside goes back.
  EXPECT_EQ(testing::ReadText(out_.path() / "package/DefaultPackage.version"), "old");
  // A full run must replace the restored package and still leave the live run's staging folder
  // alone.
  ASSERT_TRUE(Pack().ok);
  EXPECT_NE(testing::ReadText(out_.path() / "package/DefaultPackage.version"), "old");
  EXPECT_TRUE(fs::exists(out_.path() / (".package.staging." + live)));
}

// A target folder holding someone's own files makes the pack fail, and the file is read back to
// show that the refusal came before anything was removed.
TEST_F(PackPipelineTest, NeverReplacesAFolderItDidNotWrite) {
  out_.Write("package/notes.txt", "mine");
  PackResult result = Pack();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("exists and is not a package folder"), std::string::npos) << result.error;
  EXPECT_EQ(testing::ReadText(out_.path() / "package/notes.txt"), "mine");
}

// The link sits where a template is expected but points outside the content folder. Following it
// would put a file from elsewhere into the package, so the pack fails and names the link.
TEST_F(PackPipelineTest, SymlinkInContentIsRefused) {
  nv1::testing::TempDirectory outside;
  outside.Write("secret.txt", "x");
  fs::create_directories(content_.path() / "templates/ui");
  fs::create_symlink(outside / "secret.txt", content_.path() / "templates/ui/Link.json");
  PackResult result = Pack();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("Link.json: symbolic links are not packed"), std::string::npos) << result.error;
}

TEST_F(PackPipelineTest, FontsCarryTheirFallbacksIntoThePackage) {
  // Replaces the fixture's rules as a whole, leaving just two fonts. Both are read from system
  // paths, so this test needs those fonts installed on the machine.
  content_.Write("package.json", R"({
    "package": "DefaultPackage",
    "fonts": [
      { "to": "Assets/QxRes/Font/LiberationSans.ttf",
        "system": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "fallbacks": ["Assets/QxRes/Font/NotoSansArabic-Regular.ttf"] },
      { "to": "Assets/QxRes/Font/NotoSansArabic-Regular.ttf",
        "system": "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf" } ]
  })");
  PackResult result = Pack();
  ASSERT_TRUE(result.ok) << result.error;
  PackageManager::Configure({out_.path() / "package", {}});
  ASSERT_EQ(BringUp(), "");
  AssetHandle handle = Package().LoadAssetSync<Font>("Assets/QxRes/Font/LiberationSans.ttf");
  auto font = handle.AssetObject<Font>();
  ASSERT_NE(font, nullptr) << handle.lastError();
  // The font has its own file and one fallback. Adding the opened files to the unopened fallbacks
  // gives 2 whether or not the fallback has been opened yet.
  EXPECT_EQ(font->files().size() + font->unopenedFallbacks(), 2u);
  // U+0628 is an Arabic letter that Liberation Sans lacks, so the lookup must move on to file 1,
  // the fallback. File 0 is the font's own.
  EXPECT_EQ(font->FileIndexFor(U'\u0628'), 1);
  auto arabic = Package().LoadAssetSync<Font>("Assets/QxRes/Font/NotoSansArabic-Regular.ttf").AssetObject<Font>();
  ASSERT_NE(arabic, nullptr);
  // The Arabic font lists no fallbacks, so it has its own file alone: the link between the fonts
  // goes one way.
  EXPECT_EQ(arabic->files().size(), 1u);
}

}  // namespace
}  // namespace nv1::pack

namespace nv1::pack {
namespace {

TEST_F(PackPipelineTest, StepsReadSettingsFromTheContentOrTheEnvironment) {
  // Builds the context directly, without running the pipeline, to test the lookup of settings by
  // itself. The variable is cleared first so that the environment of the test run cannot decide
  // the result, and cleared again afterwards so that later tests do not see the override.
  PackContext context({content_.path(), out_.path() / "package", false}, out_.path() / "staging");
  ::unsetenv("NV1_TABLE_MASTER_KEY");
  EXPECT_EQ(context.Setting("NV1_TABLE_MASTER_KEY"), "demo");
  ::setenv("NV1_TABLE_MASTER_KEY", "override", 1);
  // The environment wins over the content's settings file, and a name found in neither place gives
  // nullopt, not an empty string.
  EXPECT_EQ(context.Setting("NV1_TABLE_MASTER_KEY"), "override");
  ::unsetenv("NV1_TABLE_MASTER_KEY");
  EXPECT_EQ(context.Setting("NV1_NOT_THERE"), std::nullopt);
}

}  // namespace
}  // namespace nv1::pack
