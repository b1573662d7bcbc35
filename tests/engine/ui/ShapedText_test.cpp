// Arabic laid out by the font's own shaping on the real Arabic face: its ligatures, marks where
// its anchors put them, a line measuring what it draws (also wrapped), and a line adapted for a
// renderer that does not shape drawn the same as the line it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/ArabicShaping.h"
#include "engine/platform/Utf8.h"
#include "engine/ui/FontTestFiles.h"
#include "engine/ui/TextGenerator.h"

namespace nv1 {
namespace {

using testing::kArabicFontPath;
using testing::kLatinFontPath;
using testing::SystemFontFile;

// The chain the package gives its Arabic font: Arabic first, Latin after it.
std::shared_ptr<Font> ArabicFont() {
  return std::make_shared<Font>("NotoSansArabic", std::vector<std::shared_ptr<FontFile>>{
                                                      SystemFontFile(kArabicFontPath), SystemFontFile(kLatinFontPath)});
}

TEST(ShapedTextTest, TheFontsOwnLigaturesJoinTheirLetters) {
  struct Case {
    const char* what;
    std::u32string text;
    size_t glyphs;
  };
  const Case cases[] = {
      {"lam-alef", U"\u0644\u0627", 1},
      {"lam with alef maksura (a ligature of the font alone)", U"\u0644\u0649", 1},
      {"seen, lam-alef, meem", U"\u0633\u0644\u0627\u0645", 3},
      {"no ligature: beh, yeh, teh", U"\u0628\u064A\u062A", 3},
  };
  auto font = ArabicFont();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShapedRun run = font->ShapeLine(c.text, true, 40, FontStyle::Normal);
    EXPECT_EQ(run.glyphs.size(), c.glyphs);
    for (const ShapedRun::Glyph& g : run.glyphs) EXPECT_EQ(g.face, 0);
  }
}

TEST(ShapedTextTest, AMarkSitsWhereTheFontsAnchorPutsIt) {
  // The face's mark anchors put a kasra under beh 344 units right of beh's pen and 211 units
  // down (of 1000 per em): 34.4 and 21.1 px at 100 px.
  auto font = ArabicFont();
  const ShapedRun run = font->ShapeLine(U"\u0628\u0650", true, 100, FontStyle::Normal);
  ASSERT_EQ(run.glyphs.size(), 2u);
  const auto mark = std::find_if(run.glyphs.begin(), run.glyphs.end(), [](const auto& g) { return g.pen.y < 0; });
  const auto beh = std::find_if(run.glyphs.begin(), run.glyphs.end(), [](const auto& g) { return g.pen.y == 0; });
  ASSERT_TRUE(mark != run.glyphs.end() && beh != run.glyphs.end());
  EXPECT_NEAR(mark->pen.x - beh->pen.x, 34.4f, 1.0f);
  EXPECT_NEAR(mark->pen.y, -21.1f, 1.0f);
  // Drawn, the kasra's ink lies under the beh's, within its width.
  GlyphQuad markQuad, behQuad;
  ASSERT_TRUE(font->GetShapedGlyphQuad(mark->face, mark->glyph, 100, FontStyle::Normal, 1, markQuad));
  ASSERT_TRUE(font->GetShapedGlyphQuad(beh->face, beh->glyph, 100, FontStyle::Normal, 1, behQuad));
  EXPECT_LT(mark->pen.y + markQuad.corners[2].y, beh->pen.y + behQuad.corners[0].y + 2);
  EXPECT_GT(mark->pen.x + markQuad.corners[0].x, beh->pen.x + behQuad.corners[0].x);
  EXPECT_LT(mark->pen.x + markQuad.corners[1].x, beh->pen.x + behQuad.corners[1].x);
}

struct Ink {
  float left = 1e9f, right = -1e9f;
};

Ink InkOf(TextGenerator& generator, TextMeasurer& font, int size) {
  Ink ink;
  for (const TextGlyph& g : generator.Glyphs()) {
    GlyphQuad q;
    if (!TextGenerator::GetGlyphQuad(font, g, size, FontStyle::Normal, 1, q)) continue;
    for (const Vector2& c : q.corners) {
      ink.left = std::min(ink.left, g.pen.x + c.x);
      ink.right = std::max(ink.right, g.pen.x + c.x);
    }
  }
  return ink;
}

// The Arabic font at a size, on one line that may run past its box either way, anchored so.
TextGenerationSettings Unbounded(int size, TextAnchor anchor, Vector2 pivot) {
  TextGenerationSettings s;
  s.font = ArabicFont();
  s.fontSize = size;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.textAnchor = anchor;
  s.pivot = pivot;
  return s;
}

TEST(ShapedTextTest, ALineMeasuresWhatItDrawsAlsoWrapped) {
  TextGenerationSettings s = Unbounded(28, TextAnchor::UpperLeft, {0, 1});
  // Arabic words with a lam-alef and marks, a number and a Latin token.
  const std::string text = Utf8::FromCodePoints(
      U"\u0645\u0631\u062D\u0628\u064B\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 12 (x2) \u0644\u0627\u0639\u0628");
  const float width = TextGenerator::PreferredWidthUnits(text, s);
  ASSERT_GT(width, 100);
  s.generationExtents = {width, 100};
  TextGenerator generator;
  generator.Populate(text, s);
  ASSERT_EQ(generator.lineCount(), 1);
  EXPECT_FLOAT_EQ(generator.lines()[0].width, width);
  const Ink ink = InkOf(generator, *s.font, 28);
  EXPECT_NEAR(ink.left, 0, 3);
  EXPECT_NEAR(ink.right, width, 3);

  // Wrapped one unit short, it breaks between words and every line's ink is inside its width.
  s.horizontalOverflow = HorizontalWrapMode::Wrap;
  s.generationExtents = {width - 1, 400};
  generator.Populate(text, s);
  EXPECT_GT(generator.lineCount(), 1);
  for (const TextLine& line : generator.lines()) {
    EXPECT_LE(line.width, width - 1);
    EXPECT_TRUE(line.shaped && line.rightToLeft);
  }
  const Ink wrapped = InkOf(generator, *s.font, 28);
  EXPECT_GE(wrapped.left, -2);
  EXPECT_LE(wrapped.right, width + 1);
  EXPECT_FLOAT_EQ(TextGenerator::PreferredHeightUnits(text, s),
                  TextGenerator::LinesHeight(generator.lineCount(), s.font->LineMetrics(28, FontStyle::Normal), 1));
}

TEST(ShapedTextTest, ALineShapedForARendererThatDoesNotShapeIsDrawnAsTheLineItCameFrom) {
  TextGenerationSettings s;
  s.font = ArabicFont();
  s.fontSize = 30;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.generationExtents = {600, 100};
  const std::u32string logical = U"\u0627\u0644\u0645\u0633\u062A\u0648\u0649 5 [ABC] \u0633\u0644\u0627\u0645";
  TextGenerator fromLogical, fromDisplay;
  fromLogical.Populate(Utf8::FromCodePoints(logical), s);
  fromDisplay.Populate(Utf8::FromCodePoints(ArabicShaping::ShapeLine(logical)), s);
  const auto a = fromLogical.Glyphs(), b = fromDisplay.Glyphs();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].face, b[i].face) << i;
    EXPECT_EQ(a[i].glyph, b[i].glyph) << i;
    EXPECT_FLOAT_EQ(a[i].pen.x, b[i].pen.x) << i;
  }
}

// A right-aligned line ends on the box's right edge by its ink where the ink of its first letter
// (shown rightmost) reaches past its pen, and moves no further left than the box allows.
TEST(ShapedTextTest, ARightAlignedLineKeepsItsInkInsideTheBox) {
  TextGenerationSettings s = Unbounded(24, TextAnchor::MiddleRight, {0, 0});
  // "A loyal dog": the kaf's stroke leans past its pen.
  const std::string text = Utf8::FromCodePoints(U"\u0643\u0644\u0628 \u0645\u0637\u064A\u0639");
  const float width = TextGenerator::PreferredWidthUnits(text, s);
  s.generationExtents = {width + 40, 60};
  TextGenerator generator;
  generator.Populate(text, s);
  ASSERT_EQ(generator.lineCount(), 1);
  const TextLine& line = generator.lines()[0];
  const Ink ink = InkOf(generator, *s.font, 24);
  ASSERT_GT(ink.right, line.left + line.width + 0.5f) << "the words' ink ends at their pen: no overhang to keep in";
  EXPECT_NEAR(ink.right, width + 40, 0.01f);
  EXPECT_LT(line.left + line.width, width + 40);

  // In a box just as wide as its pen, the line stays where it starts at the left edge.
  s.generationExtents = {width, 60};
  generator.Populate(text, s);
  EXPECT_FLOAT_EQ(generator.lines()[0].left, 0);
}

}  // namespace
}  // namespace nv1
