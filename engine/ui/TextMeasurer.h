#pragma once
// What the interface's text layout needs of a font: the measures it lays lines out with and
// the quads it draws glyphs with. Text, its generator and every layout that asks a text for
// its preferred size go through this interface only, so a real font (FreeType faces with a
// glyph atlas and a fallback chain) and the fixed-advance measurer of the layout tests are
// interchangeable.
//
// Units: every measure is in canvas units at the given integer font size, never in device
// pixels, so the layout of a text does not depend on the canvas's scale factor. Only the glyph
// images follow the device: GetGlyphQuad is told how many device pixels one unit covers and
// may rasterise for that density, but the quad it returns is still in units.
//
// Styles: a font answers for all four styles. A face without a bold or italic cut answers with
// a synthetic one (a wider stroke and advance, a slanted quad); the caller never falls back.
//
// Glyph coverage: a code point that no face of the font's chain holds is the font's business
// (HasGlyph tells); the layout asks its advance like any other and draws whatever quad the
// font gives, so a font that wants no missing-glyph boxes simply returns none.
//
// Shaping: a font may shape lines itself (ShapesText): a right-to-left line is then laid out by
// the font as glyphs of its files (joining forms, ligatures, marks on their anchors) rather than
// code point by code point, and drawn by glyph. A font that does not shape is asked for code
// points only.
//
// The methods are not const: a font fills glyph caches and atlas pages as it is asked.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/FontStyle.h"
#include "engine/render/Texture.h"

namespace nv1 {

struct FontLineMetrics {
  float ascent = 0;      // baseline up to the top of the tallest glyphs, units
  float descent = 0;     // baseline down to the bottom of the lowest glyphs, units (positive)
  float lineHeight = 0;  // baseline to baseline at line spacing 1, units
};

// One glyph ready to draw. Corners are in units relative to the pen position on the baseline
// (x right, y up), in the order bottom-left, bottom-right, top-right, top-left; an oblique
// style slants them. uv are texture coordinates with the top-left of the texture at (0, 0),
// as the render device samples them.
struct GlyphQuad {
  std::shared_ptr<Texture> texture;  // null draws the quad in plain vertex colour
  std::array<Vector2, 4> corners{};
  std::array<Vector2, 4> uv{};
};

// A line shaped by the font: its glyphs left to right, each a file of the font's chain and a
// glyph of that file, with its pen in units from the line's left end on the baseline (y up).
struct ShapedRun {
  struct Glyph {
    int face = 0;
    uint32_t glyph = 0;
    Vector2 pen;
  };
  std::vector<Glyph> glyphs;
  float width = 0;  // units: what the line takes, which is where its glyphs are drawn
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  // The font's asset name, for log lines.
  virtual const std::string& name() const = 0;

  virtual FontLineMetrics LineMetrics(int size, FontStyle style) = 0;
  // Pen advance of one code point, units. Line feeds never reach it (the layout breaks lines
  // itself); tabs and other white space do.
  virtual float Advance(char32_t codePoint, int size, FontStyle style) = 0;
  // Added to the advance of `left` when `right` follows it on the same line; 0 for a font
  // without kerning.
  virtual float Kerning(char32_t /*left*/, char32_t /*right*/, int /*size*/, FontStyle /*style*/) { return 0; }
  // Whether some face of the font holds the code point.
  virtual bool HasGlyph(char32_t codePoint) = 0;
  // The quad that draws the code point at that size for pixelsPerUnit device pixels per unit;
  // false when the code point draws nothing (white space, controls).
  virtual bool GetGlyphQuad(char32_t codePoint, int size, FontStyle style, float pixelsPerUnit, GlyphQuad& out) = 0;
  // Moves whenever quads handed out earlier may have gone stale (an atlas page was rebuilt);
  // texts compare it and rebuild their meshes.
  virtual uint64_t glyphGeneration() const { return 0; }

  // Whether ShapeLine and GetShapedGlyphQuad answer.
  virtual bool ShapesText() const { return false; }
  // One line in reading order, laid out as shown, in a paragraph of that direction.
  virtual ShapedRun ShapeLine(std::u32string_view /*logicalLine*/, bool /*rightToLeft*/, int /*size*/,
                              FontStyle /*style*/) {
    return {};
  }
  // The quad of a glyph of a shaped line, as GetGlyphQuad for a code point.
  virtual bool GetShapedGlyphQuad(int /*face*/, uint32_t /*glyph*/, int /*size*/, FontStyle /*style*/,
                                  float /*pixelsPerUnit*/, GlyphQuad& /*out*/) {
    return false;
  }
};

}  // namespace nv1
