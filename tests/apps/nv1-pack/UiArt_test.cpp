// Text images, sets and grey forms of the image recipes, and the check of the images the game
// loads by name.
#include <gtest/gtest.h>

#include "apps/nv1-pack/ArtGenerator.h"
#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/ui/ImageRecipes.h"
#include "apps/nv1-pack/ui/UiImageCheckStep.h"
#include "apps/nv1-pack/ui/UiImageRequirements.h"
#include "src/app/Nv1LocalizedImageContract.h"
#include "support/TempDirectory.h"

namespace nv1::pack {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The tests of this fixture draw with the content folder of the source tree, so an edit to its
// texts, tables or fonts can change their results. GoogleTest makes a new fixture object for each
// test, so no drawn state passes from one to the next.
class UiArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real content's fonts and texts, read in place.
    context_.rules() = PackRules::Parse(PackContext::ReadFile(fs::path(NV1_SOURCE_DIR) / "content/package.json"), "package.json");
    // Held by pointer because it is built from the context, which has its rules only from the line
    // above on.
    languages_ = std::make_unique<ArtLanguages>(context_);
  }
  // `w` and `h` are outputs of the drawing. `folder` picks the language whose words and font are
  // used, and "test" is the place that failures name.
  std::vector<uint8_t> Draw(const Json& recipe, const std::string& folder, int& w, int& h) {
    return ArtGenerator::DrawImage(recipe, "test", w, h, &languages_->Folder(folder, "test"));
  }
  // Inked pixels of a drawn image.
  static int Inked(const std::vector<uint8_t>& rgba) {
    int n = 0;
    // Starts at 3 because alpha is the fourth byte of each RGBA pixel. The limit of 128 leaves out
    // the faint edge pixels of smoothed glyphs.
    for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] > 128;
    return n;
  }
  // Declared before `languages_` so that it is destroyed after it. The staging paths stay empty,
  // since these tests draw into memory and write no package.
  PackContext context_{{fs::path(NV1_SOURCE_DIR) / "content", {}, false, true}, {}};
  std::unique_ptr<ArtLanguages> languages_;
};

TEST_F(UiArtTest, TextIsDrawnFromEachLanguagesOwnWordsAndFont) {
  const Json recipe = Json::parse(R"({ "width": 200, "height": 48, "shapes": [
    { "shape": "text", "key": "SHOPPING_VC_GREAT_DEAL", "size": 28, "fill": "#ffffff" } ] })");
  int w = 0, h = 0;
  std::map<std::string, std::vector<uint8_t>> images;
  for (const std::string& folder : ArtLanguages::ImageFolders()) {
    SCOPED_TRACE(folder);
    images[folder] = Draw(recipe, folder, w, h);
    EXPECT_GT(Inked(images[folder]), 40) << "the word is drawn, not left as missing glyphs";
  }
  // The images share one size, 200 by 48, so a difference here lies in the pixels and not in the
  // length of the buffers.
  EXPECT_NE(images["ES"], images["EN"]);
  EXPECT_NE(images["TC"], images["JA"]) << "Chinese and Japanese words differ";
  EXPECT_NE(images["AR"], images["EN"]);
}

// Both Chinese scripts see the folder TC, so a key or a table row drawn there must read alike in
// Simplified and Traditional Chinese; one that differs fails naming both texts.
TEST_F(UiArtTest, AKeyOrRowDrawnForBothChineseScriptsMustReadAlikeInBoth) {
  struct Case {
    // The part of the shape that differs between cases; the size and fitting keys are added in the
    // loop.
    const char* shape;
    const char* failure;  // nullptr: draws
  };
  const Case cases[] = {
      {R"({ "shape": "text", "key": "RPV_AP" })", nullptr},
      {R"({ "shape": "text", "row": { "table": "role", "charId": 3, "field": "name" } })", nullptr},
      {R"({ "shape": "text", "key": "CV_BUYORSELL_VIEW_BUY" })", "\"購買\" (TC) and \"购买\" (SC)"},
      {R"({ "shape": "text", "row": { "table": "role", "charId": 1, "field": "details" } })", "(TC) and \"灯火酒馆"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Json recipe = {{"width", 400}, {"height", 48}, {"shapes", Json::array({Json::parse(c.shape)})}};
    // Small, fitted text with a low floor, so that a long text does not fail for its width and
    // hide the failure under test. Without `minSize` the floor would be three quarters of 12,
    // which is 9.
    recipe["shapes"][0]["size"] = 12;
    recipe["shapes"][0]["minSize"] = 4;
    recipe["shapes"][0]["fit"] = true;
    int w = 0, h = 0;
    try {
      EXPECT_GT(Inked(Draw(recipe, "TC", w, h)), 20);
      // Reached only when drawing did not throw, so a case that names a failure is caught here.
      EXPECT_EQ(c.failure, nullptr) << "no failure";
    } catch (const PackError& e) {
      // ASSERT, not EXPECT: the next line hands `c.failure` to `find`, which must not get a null
      // pointer.
      ASSERT_NE(c.failure, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.failure), std::string::npos) << e.what();
    }
    // The control for each case: the same recipe draws for JA, so a failure above comes from the
    // comparison of the two scripts and not from the shape itself.
    EXPECT_NO_THROW(Draw(recipe, "JA", w, h)) << "a folder only its own language sees draws either";
  }
}

TEST_F(UiArtTest, ArabicIsShapedIntoJoinedFormsBeforeItIsDrawn) {
  // "نعم" in isolated letters is wider than the joined word the shaper makes of it.
  auto width = [&](const char* text) {
    Json recipe = {{"width", 300}, {"height", 60}, {"shapes", Json::array({{{"shape", "text"}, {"text", text}, {"size", 40}, {"align", "left"}}})}};
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = Draw(recipe, "AR", w, h);
    int right = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 64) right = std::max(right, x);
    return right;
  };
  // The spaces stop the letters of the second text from joining, and add their own width to it.
  EXPECT_LT(width("نعم"), width("ن ع م"));
}

// A fitted text shrinks to fit its box down to its floor (three quarters of its size unless it
// names one); a text that does not fit there, or runs past its box unfitted, fails by its words.
TEST_F(UiArtTest, ATextThatWouldShrinkBelowItsFloorOrOverflowFailsThePack) {
  struct Case {
    const char* shape;
    bool fails;
  };
  // The box of 120 is narrower than the image of 140, so it is the box that limits the text. The
  // long words fail at the default floor, 30 * 3/4 = 22.5, and draw once `minSize` lowers it to 8.
  // The last two cases leave out `fit`, so the size stays 30 and the text either fits or fails.
  const Case cases[] = {
      {R"({ "shape": "text", "text": "Training", "w": 120, "size": 30, "fit": true })", false},
      {R"({ "shape": "text", "text": "Entraînement complet", "w": 120, "size": 30, "fit": true })", true},
      {R"({ "shape": "text", "text": "Entraînement complet", "w": 120, "size": 30, "fit": true, "minSize": 8 })", false},
      {R"({ "shape": "text", "text": "Entraînement complet", "w": 120, "size": 30 })", true},
      {R"({ "shape": "text", "text": "OK", "w": 120, "size": 30 })", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Json recipe = {{"width", 140}, {"height", 48}, {"shapes", Json::array({Json::parse(c.shape)})}};
    int w = 0, h = 0;
    try {
      Draw(recipe, "FR", w, h);
      EXPECT_FALSE(c.fails) << "no failure";
    } catch (const PackError& e) {
      EXPECT_TRUE(c.fails) << e.what();
      // The failing cases share one text, so one expected message serves them all. It must give
      // both the words and the folder, which is what someone needs to find the text to shorten.
      EXPECT_NE(std::string(e.what()).find("\"Entraînement complet\" (FR)"), std::string::npos) << e.what();
    }
  }
}

TEST_F(UiArtTest, SetsLanguagesAndGreyFormsExpandIntoEveryImage) {
  const Json item = Json::parse(R"({ "each": [ { "name": "bt_a", "word": { "EN": "A", "ES": "Á" } }, { "name": "bt_b", "word": "B" } ],
    "to": "Assets/QxRes/UIImage/{lang}/{name}.png", "languages": ["EN", "ES"], "gray": true,
    "width": 8, "height": 8, "shapes": [ { "shape": "text", "text": "{word}" } ] })");
  std::vector<ImageJob> jobs = ImageRecipes::Expand(item, "gen.json images[0]", *languages_);
  // Two names times two languages. The languages vary fastest: jobs 0 and 1 are bt_a in EN and ES,
  // jobs 2 and 3 are bt_b. Grey is a flag on a job, not a job of its own, or there would be eight.
  ASSERT_EQ(jobs.size(), 4u);
  EXPECT_EQ(jobs[1].to, "Assets/QxRes/UIImage/ES/bt_a.png");
  // The text is "{word}" and nothing else, so the whole object of words by language replaces it
  // instead of being written into a string.
  EXPECT_EQ(jobs[1].recipe["shapes"][0]["text"], (Json{{"EN", "A"}, {"ES", "Á"}})) << "a whole-value parameter keeps its type";
  EXPECT_EQ(jobs[1].language->folder, "ES");
  EXPECT_TRUE(jobs[3].gray);
  EXPECT_EQ(ImageRecipes::GrayPath(jobs[3].to), "Assets/QxRes/UIImage/ES/bt_b_gray.png");

  // A word missing for a folder never falls back to English.
  Json missing = item;
  missing["languages"] = {"PT"};
  int w = 0, h = 0;
  // Outside the try block because expanding must succeed: the word's object is copied in as it is,
  // and the gap shows only when the image is drawn for PT.
  std::vector<ImageJob> pt = ImageRecipes::Expand(missing, "gen.json images[0]", *languages_);
  try {
    ArtGenerator::DrawImage(pt[0].recipe, pt[0].where, w, h, pt[0].language);
    ADD_FAILURE() << "drew a Portuguese image with no Portuguese word";
  } catch (const PackError& e) {
    // The job's `where` opens the message, so it leads from the recipe file to the item, the
    // folder and the shape.
    EXPECT_NE(std::string(e.what()).find("gen.json images[0] each[0] PT shape 0: \"text\" has no text for the folder PT"), std::string::npos)
        << e.what();
  }
}

TEST_F(UiArtTest, RepeatsDrawLikeTheShapesTheyStandForAndGreyKeepsAlpha) {
  const Json repeated = Json::parse(R"({ "width": 40, "height": 20, "shapes": [
    { "shape": "ellipse", "cx": 5, "cy": 15, "rx": 4, "ry": 2, "fill": "#e0b030", "repeat": [ { "count": 2, "step": [10, 0], "from": [2, 0] }, { "count": 3, "step": [0, -4] } ] } ] })");
  Json listed = {{"width", 40}, {"height", 20}, {"shapes", Json::array()}};
  // The six ellipses written out. `from` moves the first centre from 5 to 7, so the columns stand
  // at 7 and 17; the second repeat steps up by 4, giving rows at 15, 11 and 7.
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 3; ++row)
      listed["shapes"].push_back({{"shape", "ellipse"}, {"cx", 7 + 10 * col}, {"cy", 15 - 4 * row}, {"rx", 4}, {"ry", 2}, {"fill", "#e0b030"}});
  int w = 0, h = 0;
  // No language is passed, as these shapes hold no text.
  std::vector<uint8_t> a = ArtGenerator::DrawImage(repeated, "r", w, h), b = ArtGenerator::DrawImage(listed, "l", w, h);
  EXPECT_EQ(a, b);
  // A copy, because `ToGray` works in place and the alpha of `a` is still needed for the
  // comparison.
  std::vector<uint8_t> gray = a;
  ArtGenerator::ToGray(gray);
  for (size_t i = 0; i < gray.size(); i += 4) {
    EXPECT_EQ(gray[i], gray[i + 1]);
    EXPECT_EQ(gray[i + 1], gray[i + 2]);
    EXPECT_EQ(gray[i + 3], a[i + 3]);
  }
}

TEST(UiImageCheck, AMissingImageOfAnExactLanguageFailsThePackWithItsPath) {
  nv1::testing::TempDirectory content, staging;
  fs::create_directories(content / "tables");  // the game's content
  PackContext context({content.path(), staging.path(), false, true}, staging.path());
  // The full set of required paths, built from the same requirements that the step checks. Taking
  // one path out of it later makes that path the one thing wrong with the package.
  std::set<std::string, std::less<>> all;
  for (const char* folder : {"EN", "ES", "PT", "ID", "AR"})
    for (const std::string& name : UiImageRequirements::RequiredNames(folder))
      all.insert(std::string(UiImageRequirements::kImageFolder) + folder + "/" + name + ".png");
  EXPECT_TRUE(UiImageRequirements::Missing(all).empty());
  EXPECT_TRUE(all.count("Assets/QxRes/UIImage/PT/tj_banner.png")) << "Portuguese ships its extras";
  EXPECT_TRUE(all.count("Assets/QxRes/UIImage/EN/icon_new.png")) << "English holds what the others fall back to";
  EXPECT_FALSE(all.count("Assets/QxRes/UIImage/ES/icon_new.png")) << "Spanish may fall back for icon_new";

  // The files hold just "x", since the failure expected here is about a path that is absent and
  // not about a picture.
  for (const std::string& path : all)
    if (path != "Assets/QxRes/UIImage/ES/bt_yes.png") context.AddPackageFile(path, "texture", "x");
  try {
    UiImageCheckStep().Run(context);
    ADD_FAILURE() << "packed without the Spanish yes button";
  } catch (const PackError& e) {
    // `rfind` from position 0 tests that the message starts with the path, not merely that it
    // contains it.
    EXPECT_EQ(std::string(e.what()).rfind("Assets/QxRes/UIImage/ES/bt_yes.png: missing", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace nv1::pack
