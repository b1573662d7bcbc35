/*
 * Every measure and box is computed from the ratios and the font size alone, with Advance
 * supplying the width that GetGlyphQuad insets, so calls keep no state and may come in any order.
 */
#include "engine/ui/FixedAdvanceMeasurer.h"

#include <utility>

namespace nv1 {

FixedAdvanceMeasurer::FixedAdvanceMeasurer(std::string name) : name_(std::move(name)) {}
FixedAdvanceMeasurer::FixedAdvanceMeasurer(std::string name, Ratios ratios)
    : name_(std::move(name)), ratios_(ratios) {}

bool FixedAdvanceMeasurer::IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool FixedAdvanceMeasurer::IsWhiteSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
}

FontLineMetrics FixedAdvanceMeasurer::LineMetrics(int size, FontStyle) {
  const float s = float(size);
  // Descent is a positive distance below the baseline: size 10 with the default ratios gives 9, 3
  // and 12.
  return {ratios_.ascent * s, (ratios_.lineHeight - ratios_.ascent) * s, ratios_.lineHeight * s};
}

float FixedAdvanceMeasurer::Advance(char32_t codePoint, int size, FontStyle style) {
  const float cells = IsWide(codePoint) ? 2.0f : 1.0f;
  float perSize = ratios_.advance;
  if (IsBold(style)) perSize += ratios_.boldExtra;
  // The bold extra joins before the doubling, so a wide bold glyph at size 20 advances 2 * 0.6 *
  // 20 = 24.
  return cells * perSize * float(size);
}

bool FixedAdvanceMeasurer::HasGlyph(char32_t codePoint) { return codePoint >= 0x20; }

bool FixedAdvanceMeasurer::GetGlyphQuad(char32_t codePoint, int size, FontStyle style, float, GlyphQuad& out) {
  // On false, `out` is left untouched.
  if (codePoint < 0x20 || IsWhiteSpace(codePoint)) return false;
  const float advance = Advance(codePoint, size, style);
  // A narrow glyph at size 10 spans 0.5 to 4.5 of its 5 units, so neighbouring upright boxes stay
  // apart.
  const float left = advance * 0.1f, right = advance * 0.9f;
  const float top = ratios_.ascent * float(size) * 0.8f;
  const float slant = IsItalic(style) ? top * 0.2f : 0.0f;
  out.texture = nullptr;
  out.corners = {Vector2{left, 0}, Vector2{right, 0}, Vector2{right + slant, top}, Vector2{left + slant, top}};
  // Corners run counter-clockwise from bottom left; v is 1 at the bottom, as in Font::QuadOf.
  out.uv = {Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}, Vector2{0, 0}};
  return true;
}

}  // namespace nv1
