#pragma once
// A deterministic font for layout tests and headless runs without font files: every glyph of
// a code point advances by the same fraction of the font size (East Asian wide characters by
// twice that), bold adds a fixed extra per glyph, and lines are a fixed multiple of the size
// high. Its glyphs are plain boxes (no texture), slanted for the italic styles, so drawn text
// is visible in image tests. White space advances like a letter and draws nothing.
#include <string>

#include "engine/ui/TextMeasurer.h"

namespace nv1 {

class FixedAdvanceMeasurer : public TextMeasurer {
 public:
  struct Ratios {
    float advance = 0.5f;      // advance of a narrow glyph per unit of font size
    float boldExtra = 0.1f;    // extra advance of a bold glyph per unit of size (doubled for wide glyphs)
    float lineHeight = 1.2f;   // baseline to baseline per unit of size
    float ascent = 0.9f;       // per unit of size; descent is lineHeight - ascent
  };

  explicit FixedAdvanceMeasurer(std::string name = "FixedAdvance");
  FixedAdvanceMeasurer(std::string name, Ratios ratios);

  // Wide glyphs: CJK ideographs, kana, Hangul, full-width forms.
  static bool IsWide(char32_t codePoint);
  static bool IsWhiteSpace(char32_t codePoint);

  const std::string& name() const override { return name_; }
  FontLineMetrics LineMetrics(int size, FontStyle style) override;
  float Advance(char32_t codePoint, int size, FontStyle style) override;
  bool HasGlyph(char32_t codePoint) override;
  bool GetGlyphQuad(char32_t codePoint, int size, FontStyle style, float pixelsPerUnit, GlyphQuad& out) override;

 private:
  std::string name_;
  Ratios ratios_;
};

}  // namespace nv1
