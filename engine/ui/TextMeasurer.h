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
// The methods are not const: a font fills glyph caches and atlas pages as it is asked.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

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
};

}  // namespace nv1
