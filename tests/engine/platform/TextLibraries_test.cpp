// The text libraries opened at run time: each real one gives every function, and a missing or
// incomplete one fails what needs it with an error naming it, while what does not need it
// (measuring text needs no shaper) goes on.
#include "engine/platform/TextLibraries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/Errors.h"
#include "engine/platform/ArabicShaping.h"
#include "engine/platform/FontFace.h"

namespace nv1 {
namespace {

std::shared_ptr<const FileBytes> LatinFont() {
  const char* path = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  std::ifstream in(path, std::ios::binary);
  // A function that returns a value cannot use ASSERT, so a missing font is reported here and the
  // test goes on with empty bytes.
  EXPECT_TRUE(in) << path << " is not installed (scripts/install-deps.sh installs it)";
  return std::make_shared<const FileBytes>(
      std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Runs `use`, which must fail with `expected` in its message.
template <class Use>
void ExpectFailure(Use use, const std::string& expected) {
  // Just InvalidOperationError is caught. An error of another type leaves this function and fails
  // the test, so the type is checked along with the text.
  try {
    use();
    ADD_FAILURE() << "went on without the library";
  } catch (const InvalidOperationError& e) {
    EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
  }
}

class TextLibrariesTest : public ::testing::Test {
 protected:
  // The libraries are shared by the whole process. A reset without a name goes back to the real
  // library, so a made-up name from one test does not break the next.
  void TearDown() override {
    FreeTypeLibrary().ResetForTests();
    HarfBuzzLibrary().ResetForTests();
    HarfBuzzSubsetLibrary().ResetForTests();
    FriBidiLibrary().ResetForTests();
  }
};

TEST_F(TextLibrariesTest, EachLibraryGivesEveryFunction) {
  std::string error;
  // Load reports failure by returning null and filling the error text, which is printed only if
  // the check fails.
  const FreeTypeFunctions* ft = FreeTypeLibrary().Load(&error);
  ASSERT_NE(ft, nullptr) << error;
  const HarfBuzzFunctions* hb = HarfBuzzLibrary().Load(&error);
  ASSERT_NE(hb, nullptr) << error;
  const HarfBuzzSubsetFunctions* subset = HarfBuzzSubsetLibrary().Load(&error);
  ASSERT_NE(subset, nullptr) << error;
  const FriBidiFunctions* fribidi = FriBidiLibrary().Load(&error);
  ASSERT_NE(fribidi, nullptr) << error;
// The function lists call a macro with a name alone, so each table needs a wrapper that supplies
// its variable. The cast turns the different function pointer types into one that the check can
// compare and print.
#define NV1_CHECK(table, name) EXPECT_NE(reinterpret_cast<const void*>(table->name), nullptr) << #name;
#define NV1_CHECK_FT(name) NV1_CHECK(ft, name)
#define NV1_CHECK_HB(name) NV1_CHECK(hb, name)
#define NV1_CHECK_SUBSET(name) NV1_CHECK(subset, name)
#define NV1_CHECK_FRIBIDI(name) NV1_CHECK(fribidi, name)
  NV1_FREETYPE_FUNCTIONS(NV1_CHECK_FT)
  NV1_HARFBUZZ_FUNCTIONS(NV1_CHECK_HB)
  NV1_HARFBUZZ_SUBSET_FUNCTIONS(NV1_CHECK_SUBSET)
  NV1_FRIBIDI_FUNCTIONS(NV1_CHECK_FRIBIDI)
#undef NV1_CHECK_FRIBIDI
#undef NV1_CHECK_SUBSET
#undef NV1_CHECK_HB
#undef NV1_CHECK_FT
#undef NV1_CHECK
  EXPECT_EQ(&FreeTypeLibrary().Require(), ft) << "one load, however often it is asked for";
}

TEST_F(TextLibrariesTest, WithoutFreeTypeNoFaceOpensAndTheErrorNamesIt) {
  // The same bytes serve the failing and the working faces, so the library is the only thing that
  // differs between them.
  const auto font = LatinFont();
  struct Case {
    const char* fileName;
    const char* reason;
  };
  const Case cases[] = {
      {"libnv1-no-such-font-library.so.0", "does not load"},
      // A library that opens but is not FreeType: the first function looked up is missing.
      {"libz.so.1", "has no FT_Init_FreeType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    // Drops the library loaded before and makes the next load look for this file name.
    FreeTypeLibrary().ResetForTests(c.fileName);
    // The constructor itself throws, and its message starts with the name given to the face,
    // followed by the file and the reason.
    ExpectFailure([&] { FontFace face(font, "Latin", 24, FontStyle::Normal); },
                  std::string("[Font] Latin: the font library ") + c.fileName + " " + c.reason);
  }
  // A failed load is not remembered past a reset: the same font now opens and measures.
  FreeTypeLibrary().ResetForTests();
  EXPECT_GT(FontFace(font, "Latin", 24, FontStyle::Normal).Advance(U'A'), 0);
}

TEST_F(TextLibrariesTest, WithoutHarfBuzzTextIsMeasuredButNotShapedOrDrawn) {
  // Replaced before the face is made, which shows that opening a face needs FreeType alone.
  HarfBuzzLibrary().ResetForTests("libnv1-no-such-shaping-library.so.0");
  FontFace face(LatinFont(), "Latin", 24, FontStyle::Normal);
  EXPECT_GT(face.Advance(U'A'), 0);
  EXPECT_TRUE(face.HasGlyph(U'A'));
  const std::string expected = "the text shaping library libnv1-no-such-shaping-library.so.0 does not load";
  ExpectFailure([&] { face.Shape(U"Ab", 0, 2, false); }, expected);
  // Drawing needs the shaping library even for a single character, although measuring the same
  // character worked above.
  ExpectFailure(
      [&] {
        GlyphBitmap bitmap;
        face.Rasterize(U'A', bitmap);
      },
      expected);
  // Load only returns null here, where the calls above that need the library throw.
  EXPECT_FALSE(HarfBuzzLibrary().Load());

  HarfBuzzLibrary().ResetForTests();
  GlyphBitmap bitmap;
  // This is the face made while the library was missing. It works after the reset, so a face must
  // look the library up when it is used and not keep the earlier failure.
  EXPECT_TRUE(face.Rasterize(U'A', bitmap));
  EXPECT_EQ(face.Shape(U"Ab", 0, 2, false).size(), 2u);
}

TEST_F(TextLibrariesTest, WithoutFriBidiNoLineIsOrderedAndTheErrorNamesIt) {
  FriBidiLibrary().ResetForTests("libnv1-no-such-bidi-library.so.0");
  ExpectFailure([] { ArabicShaping::ShapeLine(std::u32string_view(U"\u0645\u0631\u062D\u0628\u0627")); },
                "the bidirectional text library libnv1-no-such-bidi-library.so.0 does not load");
  FriBidiLibrary().ResetForTests();
  // Letters that run left to right come back unchanged, which shows that the real library was
  // loaded again after the failure.
  EXPECT_EQ(ArabicShaping::ShapeLine(std::u32string_view(U"abc")), U"abc");
}

TEST_F(TextLibrariesTest, WithoutTheSubsetterTheErrorNamesIt) {
  HarfBuzzSubsetLibrary().ResetForTests("libnv1-no-such-subset-library.so.0");
  // Asks for the library directly: Require throws where Load would return null.
  ExpectFailure([] { HarfBuzzSubsetLibrary().Require(); },
                "the font subsetting library libnv1-no-such-subset-library.so.0 does not load");
}

}  // namespace
}  // namespace nv1
