#pragma once
// One FreeType face of a font file at one pixel size and style. Measures are whole pixels of
// that size, as the face's hinting gives them.
//
// Two ways to draw: one code point at a time, a code point drawn as the glyph the file maps it
// to (Advance, Kerning, Rasterize); or a run of text shaped by HarfBuzz over the same face
// (Shape, RasterizeGlyph), which gives the font's own glyphs for the letters' joining forms and
// ligatures and places marks by the font's anchors.
//
// A synthetic bold (asked of a face without a bold cut) widens a code point's advance by a
// tenth of the size and smears its image rightwards as far; a synthetic italic slants it. A
// shaped glyph is emboldened or slanted as an outline, without changing its advance.
//
// The code-point way keeps the metrics, synthetic styles and glyph placement of SDL2_ttf 2.20
// (zlib licence, Sam Lantinga and contributors), which the game drew its text with before, so
// every text measures and draws to the same pixels; this is our own code written to match it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileBytes.h"
#include "engine/platform/FontStyle.h"

struct FT_FaceRec_;
struct hb_font_t;

namespace nv1 {

// A glyph's coverage image, cropped to its inked pixels, placed against the pen position.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // pixels from the pen position to the image's left edge (right positive)
  int top = 0;   // pixels from the baseline up to the image's top edge
  std::vector<uint8_t> coverage;  // width x height, rows top to bottom, 0..255
};

// One glyph of a shaped run, in the order glyphs are shown (left to right). Pixels at the face's
// size, 1/64 precision; offsets move the glyph from its pen (y up).
struct ShapedGlyph {
  uint32_t glyph = 0;    // the glyph's index in the font file
  uint32_t cluster = 0;  // index in the text of the first character it shows
  float advance = 0;
  float xOffset = 0;
  float yOffset = 0;
};

class FontFace {
 public:
  // Opens the face on the file's bytes (read or mapped), which it holds as long as it lives;
  // throws InvalidDataError naming `name` when FreeType cannot, and InvalidOperationError
  // naming the library when FreeType cannot be loaded.
  FontFace(std::shared_ptr<const FileBytes> bytes, const std::string& name, int pixelSize, FontStyle style);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  int pixelSize() const { return pixelSize_; }
  FontStyle style() const { return style_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // positive, below the baseline
  int lineSkip() const { return lineSkip_; }

  bool HasGlyph(char32_t codePoint) const;
  // Pen advance in pixels; 0 for a code point the file lacks.
  int Advance(char32_t codePoint) const;
  // Kerning between two code points of this file, pixels (usually 0 or negative).
  int Kerning(char32_t left, char32_t right) const;
  // The glyph's image; false when it inks nothing (white space) or the file lacks it.
  bool Rasterize(char32_t codePoint, GlyphBitmap& out) const;

  // Shapes text[start, start + length) as one run in one direction; the text around the run is
  // context for joining. Glyphs come out left to right; characters the file lacks come out as
  // its glyph 0.
  std::vector<ShapedGlyph> Shape(std::u32string_view text, size_t start, size_t length, bool rightToLeft) const;
  // The image of a glyph by its index in the file; false when it inks nothing.
  bool RasterizeGlyph(uint32_t glyph, GlyphBitmap& out) const;

 private:
  // Loads the glyph the file maps the code point to into the face's slot; false when it lacks it.
  bool LoadCodePoint(char32_t codePoint) const;
  // Made at the first shaping or code point image asked (Shape, Rasterize): throws
  // InvalidOperationError naming the library when HarfBuzz cannot be loaded.
  void OpenShaping() const;

  std::shared_ptr<const FileBytes> bytes_;
  FT_FaceRec_* face_ = nullptr;
  int pixelSize_;
  FontStyle style_;
  bool syntheticBold_ = false, syntheticItalic_ = false;
  int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
  int height_ = 0;  // from the ascent to the descent, as the outlines' units round
  mutable hb_font_t* hbFont_ = nullptr;
};

}  // namespace nv1
