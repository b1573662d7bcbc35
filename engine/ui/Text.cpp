/*
 * Feeds the text's properties to TextGenerator, once to measure for layout and once to build the
 * quads that are drawn. Setters go through Assign, which dirties geometry and layout on a real
 * change; OnPopulateMesh then lays the text out and notes the scale and glyph generation it used,
 * which IsMeshStale compares with the current ones. Measuring bypasses generator_ and keeps its
 * own caches, so asking for a preferred size leaves the drawn layout alone.
 */
#include "engine/ui/TextMeasurerAsset.h"
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/Text.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace nv1 {

Text::Text() { color_ = kDefaultColor; }

template <class T>
void Text::Assign(T& field, T value) {
  if (field == value) return;
  // Stored before the dirty calls, because their callbacks run inside the setter and may read the
  // new value.
  field = std::move(value);
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetText(std::string value) { Assign(text_, std::move(value)); }
void Text::SetFont(std::shared_ptr<TextMeasurer> font) { Assign(font_, std::move(font)); }
void Text::SetFontSize(int size) { Assign(fontSize_, size); }
void Text::SetFontStyle(FontStyle style) { Assign(fontStyle_, style); }
void Text::SetAlignment(TextAnchor anchor) { Assign(alignment_, anchor); }
void Text::SetHorizontalOverflow(HorizontalWrapMode mode) { Assign(horizontalOverflow_, mode); }
void Text::SetVerticalOverflow(VerticalWrapMode mode) { Assign(verticalOverflow_, mode); }
void Text::SetLineSpacing(float spacing) { Assign(lineSpacing_, spacing); }
void Text::SetResizeTextForBestFit(bool v) { Assign(bestFit_, v); }
void Text::SetResizeTextMinSize(int size) { Assign(bestFitMin_, size); }
void Text::SetResizeTextMaxSize(int size) { Assign(bestFitMax_, size); }

float Text::pixelsPerUnit() const {
  const Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.font = font_;
  s.fontSize = fontSize_;
  s.fontStyle = fontStyle_;
  s.lineSpacing = lineSpacing_;
  s.textAnchor = alignment_;
  s.horizontalOverflow = horizontalOverflow_;
  s.verticalOverflow = verticalOverflow_;
  s.resizeTextForBestFit = bestFit_;
  s.resizeTextMinSize = bestFitMin_;
  s.resizeTextMaxSize = bestFitMax_;
  s.generationExtents = extents;
  s.pivot = rectTransform() ? rectTransform()->pivot() : Vector2{0.5f, 0.5f};
  s.scaleFactor = pixelsPerUnit();
  return s;
}

float Text::Measured(Measure& cache, const TextGenerationSettings& s, bool height) const {
  // The whole input is the key, so no setter has to invalidate the cache.
  if (!cache.valid || cache.text != text_ || !(cache.settings == s)) {
    cache.valid = true;
    cache.text = text_;
    cache.settings = s;
    cache.value = height ? TextGenerator::PreferredHeightUnits(text_, s) : TextGenerator::PreferredWidthUnits(text_, s);
  }
  return cache.value;
}

float Text::preferredWidth() const {
  // An unwrapped width does not depend on the rectangle, so zero extents keep the cached value
  // good across resizes.
  TextGenerationSettings s = GetGenerationSettings({0, 0});
  s.scaleFactor = 1;  // measures are in units whatever the canvas scale
  s.pivot = {0.5f, 0.5f};
  return Measured(widthCache_, s, false);
}

float Text::preferredHeight() const {
  const float width = rectTransform() ? rectTransform()->rect().width : 0;
  // Only the width can change the wrapping; leaving the height at 0 means a change of height alone
  // does not measure again.
  TextGenerationSettings s = GetGenerationSettings({width, 0});
  s.scaleFactor = 1;
  s.pivot = {0.5f, 0.5f};
  return Measured(heightCache_, s, true);
}

bool Text::IsMeshStale() const {
  return pixelsPerUnit() != builtPixelsPerUnit_ || (font_ && font_->glyphGeneration() != builtGeneration_);
}

void Text::OnPopulateMesh(UIMesh& mesh) {
  // Both are noted before the early return, so a text without a font is not stale forever, and
  // before any quad is fetched, so a generation that advances during the build leaves the mesh
  // stale.
  builtPixelsPerUnit_ = pixelsPerUnit();
  builtGeneration_ = font_ ? font_->glyphGeneration() : 0;
  const RectTransform* rt = rectTransform();
  if (!rt || !font_) return;
  const TextGenerationSettings s = GetGenerationSettings(rt->rect().size());
  generator_.Populate(text_, s);
  // Best fit may have chosen a size other than fontSize_, and the pens were laid out for that
  // size.
  const int size = generator_.fontSizeUsedForBestFit();
  for (const TextGlyph& g : generator_.Glyphs()) {
    GlyphQuad q;
    // A glyph with no quad, such as a space, leaves its gap because the next pen already includes
    // its advance.
    if (!TextGenerator::GetGlyphQuad(*font_, g, size, fontStyle_, builtPixelsPerUnit_, q)) continue;
    std::array<Vector2, 4> corners;
    // Pens are relative to the rectangle's pivot: with a centred pivot and a width of 100, a
    // left-aligned line starts at x = -50.
    for (size_t i = 0; i < 4; ++i) corners[i] = g.pen + q.corners[i];
    mesh.AddQuad(q.texture, corners, q.uv, color_);
  }
}

void Text::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  // Fields are handed over directly, not through Assign, so these lines dirty nothing; the measure
  // caches still notice new values.
  r.Field("text", text_);
  r.Field("font", font_);
  r.Field("fontSize", fontSize_);
  r.Field("fontStyle", fontStyle_, kFontStyleMembers);
  r.Field("alignment", alignment_, kTextAnchorMembers);
  r.Field("horizontalOverflow", horizontalOverflow_, kHorizontalWrapModeMembers);
  r.Field("verticalOverflow", verticalOverflow_, kVerticalWrapModeMembers);
  r.Field("lineSpacing", lineSpacing_);
  r.Field("resizeTextForBestFit", bestFit_);
  r.Field("resizeTextMinSize", bestFitMin_);
  r.Field("resizeTextMaxSize", bestFitMax_);
}

}  // namespace nv1
