// Line breaking, preferred sizes, best fit, truncation and placement of the text layout, on
// the fixed-advance measurer (a narrow glyph advances half the size, bold adds a tenth, a line
// is 1.2 sizes high).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Utf8.h"
#include "engine/ui/FixedAdvanceMeasurer.h"
#include "engine/ui/TextGenerator.h"

namespace nv1 {
namespace {

// Gives each test a fresh fixed-advance measurer and lets text overflow both ways, so nothing
// wraps or is cut off until a test sets a mode itself. Extents, pivot and anchor keep their
// defaults here; tests that depend on the box set them.
TextGenerationSettings Settings(int size, FontStyle style = FontStyle::Normal) {
  TextGenerationSettings s;
  s.font = std::make_shared<FixedAdvanceMeasurer>();
  s.fontSize = size;
  s.fontStyle = style;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  return s;
}

// Encodes each laid-out line back to UTF-8 so it can be compared with plain literals, which also
// shows the white space a line kept or lost at a break.
std::vector<std::string> LineTexts(const TextGenerator& g) {
  std::vector<std::string> out;
  for (const TextLine& l : g.lines()) out.push_back(Utf8::FromCodePoints(l.codePoints));
  return out;
}

TEST(TextGeneratorTest, PreferredSizesFollowSizeStyleAndLineFeeds) {
  struct Case {
    const char* text;
    int size;
    FontStyle style;
    float lineSpacing;
    float width, height;
  };
  // Width is that of the widest line: "ab\nabcdef" at size 10 gives 6 x 5 = 30. Line spacing
  // stretches the step between lines but not the first line, so three lines at 1.5 are 12 + 2 x 18
  // = 48 high, not 54. A carriage return with its line feed is one break and adds no width. Empty
  // text has no height, while an empty line after a last line feed still counts.
  const Case cases[] = {
      {"abcd", 20, FontStyle::Normal, 1, 40, 24},
      {"abcd", 20, FontStyle::Bold, 1, 48, 24},
      {"abcd", 20, FontStyle::Italic, 1, 40, 24},
      {"abcd", 20, FontStyle::BoldAndItalic, 1, 48, 24},
      {"abcd", 30, FontStyle::Normal, 1, 60, 36},
      {"ab\nabcdef", 10, FontStyle::Normal, 1, 30, 24},
      {"a\r\nb\n", 10, FontStyle::Normal, 1, 5, 36},  // three lines, the last one empty
      {"x\ny\nz", 10, FontStyle::Normal, 1.5f, 5, 48},
      {"\xE4\xB8\xAD\xE6\x96\x87", 20, FontStyle::Normal, 1, 40, 24},  // two wide glyphs
      {"", 20, FontStyle::Normal, 1, 0, 0},
  };
  TextGenerator g;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextGenerationSettings s = Settings(c.size, c.style);
    s.lineSpacing = c.lineSpacing;
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidthUnits(c.text, s), c.width);
    EXPECT_FLOAT_EQ(TextGenerator::PreferredHeightUnits(c.text, s), c.height);
    s.scaleFactor = 2.5f;  // pixels per unit: the generator's own answers are in pixels
    // "abcd" at size 20 asks for 100 pixels here, yet the next check still gets 40 units: the
    // scale must not leak into the unit measures.
    EXPECT_FLOAT_EQ(g.GetPreferredWidth(c.text, s), c.width * 2.5f);
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidthUnits(c.text, s), c.width);
  }
}

// A line may fill its width exactly: "aaa bbb" is 7 x 5 = 35, so it stays whole at 35 and breaks
// at 34. The spaces at a break belong to neither line, but leading and trailing spaces on an
// unbroken line are kept. A width of zero turns wrapping off instead of splitting every glyph.
TEST(TextGeneratorTest, WrapsAtWhiteSpaceAndSplitsOnlyWordsWiderThanTheLine) {
  struct Case {
    const char* text;
    float width;
    HorizontalWrapMode mode;
    std::vector<std::string> lines;
  };
  // Size 10: every narrow glyph is 5 units wide.
  const Case cases[] = {
      {"aaa bbb ccc", 35, HorizontalWrapMode::Wrap, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 34, HorizontalWrapMode::Wrap, {"aaa", "bbb", "ccc"}},
      {"abcdefgh", 20, HorizontalWrapMode::Wrap, {"abcd", "efgh"}},
      {"ab abcdefgh", 20, HorizontalWrapMode::Wrap, {"ab", "abcd", "efgh"}},
      {"  ab", 100, HorizontalWrapMode::Wrap, {"  ab"}},
      {"ab   cd", 15, HorizontalWrapMode::Wrap, {"ab", "cd"}},
      {"ab  ", 100, HorizontalWrapMode::Wrap, {"ab  "}},
      {"aa bb\ncc", 10, HorizontalWrapMode::Wrap, {"aa", "bb", "cc"}},
      {"aaa bbb ccc", 0, HorizontalWrapMode::Wrap, {"aaa bbb ccc"}},
      {"aaa bbb ccc", 10, HorizontalWrapMode::Overflow, {"aaa bbb ccc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.width));
    TextGenerationSettings s = Settings(10);
    s.horizontalOverflow = c.mode;
    s.generationExtents = {c.width, 1000};
    TextGenerator g;
    g.Populate(c.text, s);
    EXPECT_EQ(LineTexts(g), c.lines);
    // The preferred height counts wrapped lines, so it must agree with Populate about the breaks:
    // three lines at width 34 make 36.
    EXPECT_FLOAT_EQ(TextGenerator::PreferredHeightUnits(c.text, s), 12.0f * float(c.lines.size()));
  }
}

// A box sized to its text's preferred width must hold it on one line. At size 17 a bold glyph
// advances 8.5 + 1.7 = 10.2, which a float can't hold exactly, so measuring and wrapping have to
// round alike.
TEST(TextGeneratorTest, AWidthEqualToThePreferredWidthDoesNotWrap) {
  TextGenerationSettings s = Settings(17, FontStyle::BoldAndItalic);
  const char* text = "seven words of some length go here";
  s.horizontalOverflow = HorizontalWrapMode::Wrap;
  s.generationExtents = {TextGenerator::PreferredWidthUnits(text, s), 1000};
  TextGenerator g;
  g.Populate(text, s);
  EXPECT_EQ(g.lineCount(), 1);
}

TEST(TextGeneratorTest, BestFitTakesTheLargestSizeThatFits) {
  struct Case {
    const char* text;
    Vector2 extents;
    HorizontalWrapMode mode;
    int minSize, maxSize, expected;
  };
  // The width limits the size even in overflow mode: four glyphs at size 20 are exactly 40 wide.
  // In the second case the height decides, since size 10 needs 12 of the 13 units and size 11
  // would need 13.2. The third fits at any size and stops at the maximum.
  const Case cases[] = {
      {"aaaa", {40, 100}, HorizontalWrapMode::Overflow, 5, 40, 20},
      {"aa aa", {40, 13}, HorizontalWrapMode::Wrap, 5, 40, 10},
      {"aaaa", {400, 400}, HorizontalWrapMode::Overflow, 5, 40, 40},
      {"aaaa", {1, 1}, HorizontalWrapMode::Overflow, 5, 40, 5},  // nothing fits: the minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The base size of 14 is none of the expected results, so an answer that merely echoed it
    // would fail.
    TextGenerationSettings s = Settings(14);
    s.horizontalOverflow = c.mode;
    s.generationExtents = c.extents;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = c.minSize;
    s.resizeTextMaxSize = c.maxSize;
    TextGenerator g;
    g.Populate(c.text, s);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), c.expected);
    // Best fit changes what is drawn, never the preferred size.
    EXPECT_FLOAT_EQ(TextGenerator::PreferredHeightUnits(c.text, s), 14 * 1.2f);
  }
}

TEST(TextGeneratorTest, TruncationDropsLinesBelowTheRectangle) {
  struct Case {
    float height;
    VerticalWrapMode mode;
    int lines;
  };
  // Lines are 12 high and only whole ones are kept: 36 holds three, 30 holds two with 6 to spare,
  // and 11 holds none. Overflow keeps all three in the same 11.
  const Case cases[] = {{36, VerticalWrapMode::Truncate, 3},
                        {30, VerticalWrapMode::Truncate, 2},
                        {11, VerticalWrapMode::Truncate, 0},
                        {11, VerticalWrapMode::Overflow, 3}};
  for (const Case& c : cases) {
    TextGenerationSettings s = Settings(10);
    s.verticalOverflow = c.mode;
    s.generationExtents = {100, c.height};
    TextGenerator g;
    g.Populate("a\nb\nc", s);
    EXPECT_EQ(g.lineCount(), c.lines) << c.height;
  }
}

TEST(TextGeneratorTest, LinesArePlacedByAlignmentInsideTheRectangle) {
  // A 100 x 50 rectangle with its pivot at the bottom-left; "ab" at size 10 is 10 wide, its
  // line 12 high with the baseline 9 below the line's top.
  struct Case {
    TextAnchor anchor;
    Vector2 pen;
  };
  // Pens are measured upwards from the bottom edge. At the top the baseline is 50 - 9 = 41; in the
  // middle (50 - 12) / 2 = 19 is left above the line, giving 50 - 19 - 9 = 22; at the bottom it is
  // 12 - 9 = 3.
  const Case cases[] = {{TextAnchor::UpperLeft, {0, 41}},      {TextAnchor::UpperRight, {90, 41}},
                        {TextAnchor::MiddleCenter, {45, 22}}, {TextAnchor::MiddleLeft, {0, 22}},
                        {TextAnchor::LowerRight, {90, 3}},    {TextAnchor::LowerCenter, {45, 3}}};
  for (const Case& c : cases) {
    TextGenerationSettings s = Settings(10);
    s.textAnchor = c.anchor;
    s.generationExtents = {100, 50};
    s.pivot = {0, 0};
    TextGenerator g;
    g.Populate("ab", s);
    const std::vector<TextGlyph> glyphs = g.Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].pen.x, c.pen.x) << int(c.anchor);
    EXPECT_FLOAT_EQ(glyphs[0].pen.y, c.pen.y) << int(c.anchor);
    EXPECT_FLOAT_EQ(glyphs[1].pen.x, c.pen.x + 5) << int(c.anchor);
  }
}

// A measurer with one kerning pair, to see that widths and pens agree on kerning.
class KernedMeasurer : public FixedAdvanceMeasurer {
 public:
  // The pair is ordered and the amount ignores the size: A before V pulls in by 2, V before A by
  // nothing.
  float Kerning(char32_t l, char32_t r, int, FontStyle) override { return l == U'A' && r == U'V' ? -2.0f : 0.0f; }
};

TEST(TextGeneratorTest, KerningNarrowsWidthsAndPensAlike) {
  TextGenerationSettings s = Settings(10);
  s.font = std::make_shared<KernedMeasurer>();
  s.generationExtents = {100, 50};
  s.pivot = {0, 0};
  // Three advances of 5 less one kerned pair: 15 - 2 = 13.
  EXPECT_FLOAT_EQ(TextGenerator::PreferredWidthUnits("AVA", s), 13);
  TextGenerator g;
  g.Populate("AVA", s);
  const std::vector<TextGlyph> glyphs = g.Glyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  // The kerning moves the V's pen from 5 to 3, and the last A follows a plain advance later, at 8.
  EXPECT_FLOAT_EQ(glyphs[1].pen.x, 3);
  EXPECT_FLOAT_EQ(glyphs[2].pen.x, 8);
}

}  // namespace
}  // namespace nv1
