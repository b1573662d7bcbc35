#pragma once
// One FreeType face of a font file at one pixel size and style, through SDL2_ttf. Measures are
// whole pixels of that size, as the face's hinting gives them. Glyphs are drawn one code point
// at a time, without shaping: a code point is drawn as the glyph the file maps it to, so text
// that arrives already shaped (Arabic presentation forms in display order) is drawn as given.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileBytes.h"
#include "engine/platform/FontStyle.h"

struct _TTF_Font;

namespace nv1 {

// A glyph's coverage image, cropped to its inked pixels, placed against the pen position.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // pixels from the pen position to the image's left edge (right positive)
  int top = 0;   // pixels from the baseline up to the image's top edge
  std::vector<uint8_t> coverage;  // width x height, rows top to bottom, 0..255
};

class FontFace {
 public:
  // Opens the face on the file's bytes (read or mapped), which it holds as long as it lives;
  // throws InvalidDataError naming `name` when FreeType cannot.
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

 private:
  std::shared_ptr<const FileBytes> bytes_;
  _TTF_Font* font_ = nullptr;
  int pixelSize_;
  FontStyle style_;
  int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
};

}  // namespace nv1
