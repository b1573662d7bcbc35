#pragma once
// Lays a text out into lines: explicit line feeds always break (a carriage return is dropped),
// wrapping breaks at white space and, for a word wider than the line, between its characters;
// white space never starts a wrapped line. Widths are the sum of the glyph advances plus the
// font's kerning between neighbours; a line's height is the font's line height at spacing 1,
// and each further line adds the line height times the spacing.
//
// A right-aligned line ends on the rectangle's right edge by its pen, or by its ink where the
// ink reaches past the pen (moved left no further than the rectangle's left edge).
//
// Measures used by layouts (all in units):
//   preferred width  = the widest line without wrapping, explicit line feeds kept
//   preferred height = the height of the lines wrapped at the settings' width (when the text
//                      wraps), at the font size; best fit does not change it
// An empty text has no line: it measures 0 x 0 and draws nothing.
//
// GetPreferredWidth and GetPreferredHeight answer in device pixels (units x scaleFactor);
// callers that want units divide by the same scale factor.
//
// Right-to-left text: with a font that shapes (TextMeasurer::ShapesText), a text that holds
// Arabic script is laid out by the font's shaping, paragraph by paragraph in reading order,
// each line shaped as a whole; widths, breaks and drawn glyphs all come from the shaped lines.
// A text that holds presentation forms arrives laid out for a renderer that does not shape
// (Arabic text adapted line by line, every line shown right to left): its lines are read back
// into reading order first. Other texts read right to left when their first letter with a
// direction does (or when they have none). Texts without Arabic script, and every text of a
// font that does not shape, are laid out code point by code point as described above.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextGenerationSettings.h"

namespace nv1 {

struct TextGlyph {
  char32_t codePoint = 0;  // 0 for a glyph of a shaped line
  Vector2 pen;  // pen position on the baseline, units in the rectangle's local space
  int face = -1;           // a shaped line's glyph: the font's file and its glyph there
  uint32_t glyph = 0;
};

struct TextLine {
  std::u32string codePoints;  // a shaped line: in reading order
  float width = 0;     // units
  float baseline = 0;  // local y of the baseline
  float left = 0;      // local x of the line's start
  bool shaped = false;
  bool rightToLeft = false;
};

class TextGenerator {
 public:
  // Lays the text out into the rectangle of the settings (extents and pivot). Kept until the
  // text or the settings change.
  void Populate(std::string_view text, const TextGenerationSettings& settings);
  // Lines that are drawn (those that fit, under vertical truncation), placed.
  const std::vector<TextLine>& lines() const { return lines_; }
  int lineCount() const { return int(lines_.size()); }
  // Every glyph of the drawn lines with its pen position, in the order of the text. A
  // non-spacing mark's pen centres it over (or under) the glyph before it on its line, clear of
  // that glyph's ink (glyph quads at the settings' scale factor tell where the ink is).
  std::vector<TextGlyph> Glyphs() const;
  // The quad that draws one of those glyphs, whichever kind it is.
  static bool GetGlyphQuad(TextMeasurer& font, const TextGlyph& glyph, int size, FontStyle style, float pixelsPerUnit,
                           GlyphQuad& out);
  // The size the last Populate drew with (best fit's choice, else the font size).
  int fontSizeUsedForBestFit() const { return usedSize_; }

  float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) const;
  float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) const;

  // The same measures in units.
  static float PreferredWidthUnits(std::string_view text, const TextGenerationSettings& settings);
  static float PreferredHeightUnits(std::string_view text, const TextGenerationSettings& settings);
  // Height in units of n lines at the size and spacing.
  static float LinesHeight(int lineCount, const FontLineMetrics& metrics, float lineSpacing);

 private:
  // The glyphs of one placed line, as Glyphs gives them.
  void AppendGlyphs(const TextLine& line, std::vector<TextGlyph>& out) const;
  // The rightmost x of the line's ink, or of its pen where the ink ends short of it.
  float InkRightOf(const TextLine& line) const;

  std::string text_;
  TextGenerationSettings settings_;
  bool populated_ = false;
  std::vector<TextLine> lines_;
  int usedSize_ = 0;
};

}  // namespace nv1
