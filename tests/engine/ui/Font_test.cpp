// Real fonts: the fallback chain, glyph quads against the baseline at several densities, the
// atlas texels behind a quad, synthetic styles, measures at odd sizes, and the text layout
// measuring and drawing with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/FontFace.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/FontTestFiles.h"

namespace nv1 {
namespace {

using testing::kArabicFontPath;
using testing::kLatinFontPath;
using testing::LatinFontWithFallbacks;
using testing::SystemFontFile;

// Queries fonts built on the installed Latin, CJK and Arabic files and compares the answers with
// each other, with the atlas texels and with the text layout, rather than with stored pictures.
// The cases get their Font from a helper that builds a new one per call over files cached for the
// whole program, so per-font state starts fresh while opened files are shared. A glyph query fills
// a GlyphQuad holding corners relative to the pen on the baseline, a texture page and its uv, and
// the four small helpers below reduce the corners to edges. The last two tests go below Font and
// drive FontFile with raw bytes and with more sizes than it keeps open.
float QuadLeft(const GlyphQuad& q) { return std::min(q.corners[0].x, q.corners[3].x); }
// Corners run bottom left, bottom right, top right, top left. The outer of the two corners on a
// side is taken, so the extent also holds for a quad whose sides are not vertical.
float QuadRight(const GlyphQuad& q) { return std::max(q.corners[1].x, q.corners[2].x); }
float QuadBottom(const GlyphQuad& q) { return q.corners[0].y; }
float QuadTop(const GlyphQuad& q) { return q.corners[3].y; }

TEST(FontTest, EachCodePointIsDrawnByTheFirstFileOfTheChainThatHoldsIt) {
  struct Case {
    char32_t codePoint;
    int file;  // 0 Latin, 1 CJK, 2 Arabic
  };
  const Case cases[] = {
      {U'A', 0},    {U'\u00E9', 0},  // also in the CJK face: the Latin file comes first
      {U'\u4E2D', 1}, {U'\u30A2', 1}, {U'\uD55C', 1},
      {U'\u0628', 2}, {U'\u0663', 2},
      {U'\uFEB3', 2},  // a presentation form (initial seen), drawn as given
      {U'\uFEFB', 2},  // the lam-alef ligature
  };
  auto font = LatinFontWithFallbacks();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(uint32_t(c.codePoint)));
    // The index is the position in the chain passed to Font. The Latin letters prove the order and
    // not just the presence: a search starting at the CJK file would give 1 for them.
    EXPECT_EQ(font->FileIndexFor(c.codePoint), c.file);
    EXPECT_TRUE(font->HasGlyph(c.codePoint));
    EXPECT_GT(font->Advance(c.codePoint, 24, FontStyle::Normal), 0);
    GlyphQuad quad;
    // A failed query must end the test here, because the checks below read the quad it fills.
    ASSERT_TRUE(font->GetGlyphQuad(c.codePoint, 24, FontStyle::Normal, 1, quad));
    EXPECT_NE(quad.texture, nullptr);
    EXPECT_GT(QuadRight(quad), QuadLeft(quad));
    EXPECT_GT(QuadTop(quad), QuadBottom(quad));
  }
}

TEST(FontTest, CodePointsNoFileHoldsDrawNothingAndAreReportedOnce) {
  LogCapture log;
  auto font = LatinFontWithFallbacks();
  const char32_t unassigned = 0x0378;
  GlyphQuad quad;
  EXPECT_FALSE(font->HasGlyph(unassigned));
  // Two sizes and two styles ask for the same missing code point, and together with the other
  // queries they may leave one warning. The report therefore goes by code point, not by size,
  // style or kind of query.
  EXPECT_EQ(font->Advance(unassigned, 24, FontStyle::Normal), 0);
  EXPECT_EQ(font->Advance(unassigned, 30, FontStyle::Bold), 0);
  EXPECT_FALSE(font->GetGlyphQuad(unassigned, 24, FontStyle::Normal, 1, quad));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Font] LiberationSans: no face of the font draws U+0378"));

  // A formatting mark no file holds is not missing anything; a tab advances like a space.
  log.Clear();
  // The log was cleared just before, so the zero count below speaks for these calls alone and not
  // for the warning above.
  EXPECT_EQ(font->Advance(0x2066, 24, FontStyle::Normal), 0);
  EXPECT_EQ(font->Advance(U'\t', 24, FontStyle::Normal), font->Advance(U' ', 24, FontStyle::Normal));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  // White space advances and draws nothing.
  EXPECT_FALSE(font->GetGlyphQuad(U' ', 24, FontStyle::Normal, 1, quad));
}

TEST(FontTest, GlyphQuadsSitOnTheBaselineInUnitsAtEveryDensity) {
  struct Case {
    char32_t codePoint;
    bool descends;
  };
  // A and x stand on the baseline, while g, p and the CJK character reach below it, so both signs
  // of the bottom edge are covered.
  const Case cases[] = {{U'A', false}, {U'x', false}, {U'g', true}, {U'p', true}, {U'\u4E2D', true}};
  const float densities[] = {1, 2, 0.5f, 3};
  auto font = LatinFontWithFallbacks();
  const int size = 40;
  const FontLineMetrics metrics = font->LineMetrics(size, FontStyle::Normal);
  for (const Case& c : cases) {
    GlyphQuad reference;
    // The quad at density 1 is what the other densities are compared with: density may change the
    // raster image, but not the place or size in units beyond rounding.
    ASSERT_TRUE(font->GetGlyphQuad(c.codePoint, size, FontStyle::Normal, 1, reference));
    for (float density : densities) {
      SCOPED_TRACE(::testing::PrintToString(uint32_t(c.codePoint)) + " at " + std::to_string(density));
      GlyphQuad quad;
      ASSERT_TRUE(font->GetGlyphQuad(c.codePoint, size, FontStyle::Normal, density, quad));
      // One device pixel of rounding, in units, either way.
      const float slack = 1.5f / std::min(density, 1.0f);
      // The slack is 1.5 units at densities 1, 2 and 3, and 1.5 / 0.5 = 3 units at 0.5, where one
      // device pixel spans two units. The test for descending glyphs uses a fixed -2 instead,
      // since it has to prove a real descent.
      if (c.descends) {
        EXPECT_LT(QuadBottom(quad), -2);
      } else {
        EXPECT_NEAR(QuadBottom(quad), 0, slack);
      }
      // The bounds are the font's line metrics, which come from its first file, so the CJK glyph
      // is held to the Latin file's ascent and descent here.
      EXPECT_LE(QuadTop(quad), metrics.ascent + slack);
      EXPECT_GE(QuadBottom(quad), -metrics.descent - slack);
      EXPECT_NEAR(QuadLeft(quad), QuadLeft(reference), slack);
      EXPECT_NEAR(QuadRight(quad), QuadRight(reference), slack);
      EXPECT_NEAR(QuadTop(quad), QuadTop(reference), slack);
    }
  }
}

TEST(FontTest, QuadUvFramesTheGlyphCoverageInTheAtlas) {
  auto font = LatinFontWithFallbacks();
  for (char32_t c : {U'H', U'\u4E2D', U'\uFEB3'}) {
    SCOPED_TRACE(::testing::PrintToString(uint32_t(c)));
    GlyphQuad quad;
    ASSERT_TRUE(font->GetGlyphQuad(c, 32, FontStyle::Normal, 1, quad));
    const Texture& page = *quad.texture;
    // Corner 3 is the top left and corner 1 the bottom right, and y0 must come out smaller than
    // y1: v grows downwards through the page, against the upward y of the corners. x1 and y1 are
    // one past the last texel of the image.
    const int x0 = int(quad.uv[3].x * float(page.width())), y0 = int(quad.uv[3].y * float(page.height()));
    const int x1 = int(quad.uv[1].x * float(page.width())), y1 = int(quad.uv[1].y * float(page.height()));
    ASSERT_GT(x1, x0);
    ASSERT_GT(y1, y0);
    // The quad's size in units is its image's size in pixels at one pixel per unit.
    EXPECT_FLOAT_EQ(QuadRight(quad) - QuadLeft(quad), float(x1 - x0));
    EXPECT_FLOAT_EQ(QuadTop(quad) - QuadBottom(quad), float(y1 - y0));
    int strongest = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Color32 p = page.GetPixel(x, y);
        // The bitwise AND gives 255 only when all three channels are 255, so one comparison proves
        // a white texel. Coverage lives in alpha alone.
        EXPECT_EQ(p.r & p.g & p.b, 255);
        strongest = std::max(strongest, int(p.a));
      }
    // At least one texel must be nearly solid. Without this, a uv rectangle over an empty part of
    // the page would pass the other checks.
    EXPECT_GT(strongest, 200);
    // The ring around the image stays empty, so bilinear sampling picks up no neighbour.
    for (int x = x0 - 1; x <= x1; ++x) {
      // The loop runs from x0 - 1 through x1 inclusive, so it also takes in the four corners of
      // the ring, which the loop over the rows leaves out.
      EXPECT_EQ(page.GetPixel(x, y0 - 1).a, 0);
      EXPECT_EQ(page.GetPixel(x, y1).a, 0);
    }
    for (int y = y0; y < y1; ++y) {
      EXPECT_EQ(page.GetPixel(x0 - 1, y).a, 0);
      EXPECT_EQ(page.GetPixel(x1, y).a, 0);
    }
  }
}

TEST(FontTest, FacesWithoutBoldOrItalicCutsGetSyntheticOnes) {
  auto font = LatinFontWithFallbacks();
  const int size = 30;
  auto width = [&](char32_t c, FontStyle style) {
    GlyphQuad quad;
    // This has to be an EXPECT: a fatal ASSERT returns without a value, which does not compile in
    // a lambda that returns a float.
    EXPECT_TRUE(font->GetGlyphQuad(c, size, style, 1, quad));
    return QuadRight(quad) - QuadLeft(quad);
  };
  for (char32_t c : {U'm', U'l', U'\u4E2D', U'\u0627'}) {  // alef: tall enough to show a slant
    SCOPED_TRACE(::testing::PrintToString(uint32_t(c)));
    const float normal = font->Advance(c, size, FontStyle::Normal);
    // Bold has to widen both the pen step and the image. If only the image grew, bold letters
    // would crowd each other.
    EXPECT_GT(font->Advance(c, size, FontStyle::Bold), normal);
    // A slant moves the top of a glyph sideways but leaves the pen step as it was, so italic text
    // measures exactly like normal text. The wider quad below is what shows that the slant took
    // place.
    EXPECT_EQ(font->Advance(c, size, FontStyle::Italic), normal);
    EXPECT_GT(font->Advance(c, size, FontStyle::BoldAndItalic), normal);
    EXPECT_GT(width(c, FontStyle::Bold), width(c, FontStyle::Normal));
    EXPECT_GT(width(c, FontStyle::Italic), width(c, FontStyle::Normal));  // slanted
  }
}

TEST(FontTest, MeasuresAtSizesOutsideTheFaces) {
  auto font = LatinFontWithFallbacks();
  GlyphQuad quad;
  // Zero and negative sizes are valid input that yields nothing: no advance, no line height and no
  // quad, rather than an exception.
  for (int size : {0, -4}) {
    EXPECT_EQ(font->Advance(U'A', size, FontStyle::Normal), 0);
    EXPECT_EQ(font->LineMetrics(size, FontStyle::Normal).lineHeight, 0);
    EXPECT_FALSE(font->GetGlyphQuad(U'A', size, FontStyle::Normal, 1, quad));
  }
  const int largest = FontFile::kMaximumPixelSize;
  // Above the largest face size, measures are scaled up from that face, so three times the size
  // gives exactly three times the advance. Opening a clamped face without scaling would return the
  // same advance for both sizes.
  EXPECT_FLOAT_EQ(font->Advance(U'W', largest * 3, FontStyle::Normal), 3 * font->Advance(U'W', largest, FontStyle::Normal));
  EXPECT_FLOAT_EQ(font->LineMetrics(largest * 2, FontStyle::Normal).lineHeight,
                  2 * font->LineMetrics(largest, FontStyle::Normal).lineHeight);
  // Glyph images stop growing at the raster limit; the quad still covers the glyph in units.
  ASSERT_TRUE(font->GetGlyphQuad(U'H', 400, FontStyle::Normal, 2, quad));
  // Size 400 at density 2 would call for an 800 pixel face. The image may be smaller than that,
  // but the capital must still stand more than 250 units tall, which proves that the quad is not
  // shrunk along with the image.
  EXPECT_GT(QuadTop(quad), 250);
  // Since v grows downwards, top minus bottom is negative, and the negated page height turns it
  // into a positive height in pixels.
  EXPECT_LE((quad.uv[2].y - quad.uv[0].y) * -float(quad.texture->height()), float(Font::kMaximumRasterPixels));
  const FontLineMetrics m = font->LineMetrics(24, FontStyle::Normal);
  EXPECT_GT(m.ascent, 0);
  EXPECT_GT(m.descent, 0);
  EXPECT_GE(m.lineHeight, m.ascent + m.descent);
}

TEST(FontTest, LineMetricsAreTheFirstFilesWhateverDrawsTheGlyphs) {
  auto latin = LatinFontWithFallbacks();
  Font arabicFirst("NotoSansArabic", {SystemFontFile(kArabicFontPath), SystemFontFile(kLatinFontPath)});
  FontFace& latinFace = SystemFontFile(kLatinFontPath)->Face(24, FontStyle::Normal);
  FontFace& arabicFace = SystemFontFile(kArabicFontPath)->Face(24, FontStyle::Normal);
  EXPECT_EQ(latin->LineMetrics(24, FontStyle::Normal).lineHeight, float(latinFace.lineSkip()));
  EXPECT_EQ(arabicFirst.LineMetrics(24, FontStyle::Normal).lineHeight, float(arabicFace.lineSkip()));
  // The two files must differ in line skip, or the equalities above could not tell which file the
  // metrics came from.
  EXPECT_NE(latinFace.lineSkip(), arabicFace.lineSkip());
  // The Arabic font has no Latin letters: they come from its fallback.
  EXPECT_EQ(arabicFirst.FileIndexFor(U'A'), 1);
}

TEST(FontTest, ChainsWithoutTheirOwnFileAreRefused) {
  // A chain needs at least one file, and a null entry is refused even when a valid file stands
  // before it.
  EXPECT_THROW(Font("none", {}), ArgumentError);
  EXPECT_THROW(Font("null", {SystemFontFile(kLatinFontPath), nullptr}), ArgumentError);
}

TEST(FontTest, TextLayoutMeasuresWhatItDrawsWithRealFonts) {
  TextGenerationSettings s;
  s.font = LatinFontWithFallbacks();
  s.fontSize = 28;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.textAnchor = TextAnchor::UpperLeft;
  s.pivot = {0, 1};
  // Latin and CJK, drawn code point by code point (Arabic is shaped: ShapedText_test).
  const std::string text = "Wave 3 \xE4\xB8\xAD\xE6\x96\x87 \xE6\x96\x87";
  const float width = TextGenerator::PreferredWidthUnits(text, s);
  // The box is exactly as wide as the measured text, which ties measuring to drawing: the line has
  // to fit without a unit to spare.
  s.generationExtents = {width, 100};
  TextGenerator generator;
  generator.Populate(text, s);
  ASSERT_EQ(generator.lineCount(), 1);
  const auto glyphs = generator.Glyphs();
  ASSERT_FALSE(glyphs.empty());
  const TextGlyph& last = glyphs.back();
  // The last pen position plus the last advance is the full width only if measuring and drawing
  // add up the same advances. A difference in a single glyph would show here.
  EXPECT_FLOAT_EQ(last.pen.x + s.font->Advance(last.codePoint, 28, FontStyle::Normal), width);
  int inked = 0;
  for (const TextGlyph& g : glyphs) {
    GlyphQuad quad;
    if (!s.font->GetGlyphQuad(g.codePoint, 28, FontStyle::Normal, 1, quad)) continue;
    ++inked;
    // Ink may reach slightly past the pen's start or the last advance, so two units are allowed on
    // either side.
    EXPECT_GE(g.pen.x + QuadLeft(quad), -2);
    EXPECT_LE(g.pen.x + QuadRight(quad), width + 2);
  }
  // The text has 11 code points, of which 8 leave ink. The spaces stay in the glyph list with a
  // pen position although they have no quad.
  EXPECT_EQ(inked, int(glyphs.size()) - 3);  // three spaces

  // Wrapped one unit short of its width, the text breaks and every line fits.
  s.horizontalOverflow = HorizontalWrapMode::Wrap;
  s.generationExtents = {width - 1, 400};
  generator.Populate(text, s);
  EXPECT_GT(generator.lineCount(), 1);
  for (const TextLine& line : generator.lines()) EXPECT_LE(line.width, width - 1);
  // The preferred height must wrap with the same width as Populate did, or its number of lines
  // would differ from the generator's.
  EXPECT_FLOAT_EQ(TextGenerator::PreferredHeightUnits(text, s),
                  TextGenerator::LinesHeight(generator.lineCount(), s.font->LineMetrics(28, FontStyle::Normal), 1));
}

TEST(FontFileTest, BytesThatAreNoFontAreRefusedWithTheirName) {
  const std::vector<uint8_t> real = testing::ReadFontBytes(kLatinFontPath);
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'},
      std::vector<uint8_t>(real.begin(), real.begin() + 64),  // a header whose tables are cut off
  };
  for (const auto& bytes : cases) {
    // Caught by hand instead of with EXPECT_THROW because the message matters too: it has to carry
    // the name passed in, so that a broken asset can be found from the log.
    try {
      FontFile::FromBytes(bytes, "Assets/QxRes/Font/Broken.ttf");
      ADD_FAILURE() << bytes.size() << " bytes were taken for a font";
    } catch (const InvalidDataError& e) {
      EXPECT_NE(std::string(e.what()).find("[Font] Assets/QxRes/Font/Broken.ttf"), std::string::npos) << e.what();
    }
  }
}

TEST(FontFileTest, FacesClosedForOthersAnswerTheSameWhenOpenedAgain) {
  // A FontFile of its own, so that closing its faces does not touch the files shared through
  // SystemFontFile.
  auto file = FontFile::FromBytes(testing::ReadFontBytes(kLatinFontPath), "LiberationSans");
  // The advance is kept as a number and not the face as a reference, since the loop below opens
  // three times as many sizes as may stay open and can close this face.
  const int first = file->Face(20, FontStyle::Bold).Advance(U'W');
  for (int size = 8; size < 8 + 3 * int(FontFile::kOpenFaceLimit); ++size) file->Face(size, FontStyle::Normal);
  EXPECT_EQ(file->Face(20, FontStyle::Bold).Advance(U'W'), first);
  // Face clamps the requested size into 1 to kMaximumPixelSize instead of failing, so a caller
  // that wants larger measures must scale them itself.
  EXPECT_EQ(file->Face(FontFile::kMaximumPixelSize * 4, FontStyle::Normal).pixelSize(), FontFile::kMaximumPixelSize);
  EXPECT_EQ(file->Face(-3, FontStyle::Normal).pixelSize(), 1);
}

}  // namespace
}  // namespace nv1
