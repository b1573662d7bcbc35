#include "engine/ui/TextMeasurerAsset.h"
#include "engine/ui/ReflectedEnums.h"
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/platform/ArabicShaping.h"
#include "engine/ui/Canvas.h"

namespace nv1 {
namespace {

// Clearance between a mark and the ink it sits over or under, per unit of font size.
constexpr float kMarkClearance = 0.07f;

struct InkBox {
  float left = 0, right = 0, bottom = 0, top = 0;

  static InkBox Of(const GlyphQuad& q, Vector2 pen) {
    InkBox b{q.corners[0].x, q.corners[0].x, q.corners[0].y, q.corners[0].y};
    for (const Vector2& c : q.corners) {
      b.left = std::min(b.left, c.x);
      b.right = std::max(b.right, c.x);
      b.bottom = std::min(b.bottom, c.y);
      b.top = std::max(b.top, c.y);
    }
    b.left += pen.x;
    b.right += pen.x;
    b.bottom += pen.y;
    b.top += pen.y;
    return b;
  }
};

// Places non-spacing marks. Glyphs are drawn one code point at a time and the fonts give marks
// no advance, so a mark drawn at its pen lands on the neighbouring letter; it belongs over (or
// under) the glyph before it on the line. A mark is centred on that glyph and, where the font's
// own placement would touch the glyph's ink or a mark already placed, moved clear of it.
class MarkPlacer {
 public:
  MarkPlacer(TextMeasurer& font, int size, FontStyle style) : font_(font), size_(size), style_(style) {}

  // The pen at which to draw glyph g whose quad is q (null: it inks nothing).
  Vector2 Place(const TextGlyph& g, const GlyphQuad* q) {
    if (hasBase_ && g.pen.y != baseline_) hasBase_ = false;  // a new line
    if (!ArabicShaping::IsNonSpacingMark(g.codePoint)) {
      hasBase_ = true;
      baseline_ = g.pen.y;
      const float advance = font_.Advance(g.codePoint, size_, style_);
      ink_ = q ? InkBox::Of(*q, g.pen) : InkBox{g.pen.x, g.pen.x + advance, g.pen.y, g.pen.y};
      centre_ = (ink_.left + ink_.right) * 0.5f;
      return g.pen;
    }
    if (!hasBase_ || !q) return g.pen;
    const InkBox own = InkBox::Of(*q, {0, 0});
    Vector2 pen{centre_ - (own.left + own.right) * 0.5f, g.pen.y};
    const float clearance = kMarkClearance * float(size_);
    if (own.bottom >= 0) {
      pen.y = std::max(pen.y, ink_.top + clearance - own.bottom);  // above: over the base
    } else if (own.top <= 0) {
      pen.y = std::min(pen.y, ink_.bottom - clearance - own.top);  // below: under the base
    }
    const InkBox placed = InkBox::Of(*q, pen);
    ink_.top = std::max(ink_.top, placed.top);
    ink_.bottom = std::min(ink_.bottom, placed.bottom);
    return pen;
  }

 private:
  TextMeasurer& font_;
  int size_;
  FontStyle style_;
  bool hasBase_ = false;
  float baseline_ = 0;
  float centre_ = 0;
  InkBox ink_;
};

}  // namespace

Text::Text() { color_ = kDefaultColor; }

template <class T>
void Text::Assign(T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  SetVerticesDirty();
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
  if (!cache.valid || cache.text != text_ || !(cache.settings == s)) {
    cache.valid = true;
    cache.text = text_;
    cache.settings = s;
    cache.value = height ? TextGenerator::PreferredHeightUnits(text_, s) : TextGenerator::PreferredWidthUnits(text_, s);
  }
  return cache.value;
}

float Text::preferredWidth() const {
  TextGenerationSettings s = GetGenerationSettings({0, 0});
  s.scaleFactor = 1;  // measures are in units whatever the canvas scale
  s.pivot = {0.5f, 0.5f};
  return Measured(widthCache_, s, false);
}

float Text::preferredHeight() const {
  const float width = rectTransform() ? rectTransform()->rect().width : 0;
  TextGenerationSettings s = GetGenerationSettings({width, 0});
  s.scaleFactor = 1;
  s.pivot = {0.5f, 0.5f};
  return Measured(heightCache_, s, true);
}

bool Text::IsMeshStale() const {
  return pixelsPerUnit() != builtPixelsPerUnit_ || (font_ && font_->glyphGeneration() != builtGeneration_);
}

void Text::OnPopulateMesh(UIMesh& mesh) {
  builtPixelsPerUnit_ = pixelsPerUnit();
  builtGeneration_ = font_ ? font_->glyphGeneration() : 0;
  const RectTransform* rt = rectTransform();
  if (!rt || !font_) return;
  const TextGenerationSettings s = GetGenerationSettings(rt->rect().size());
  generator_.Populate(text_, s);
  const int size = generator_.fontSizeUsedForBestFit();
  MarkPlacer marks(*font_, size, fontStyle_);
  for (const TextGlyph& g : generator_.Glyphs()) {
    GlyphQuad q;
    const bool inked = font_->GetGlyphQuad(g.codePoint, size, fontStyle_, builtPixelsPerUnit_, q);
    const Vector2 pen = marks.Place(g, inked ? &q : nullptr);
    if (!inked) continue;
    std::array<Vector2, 4> corners;
    for (size_t i = 0; i < 4; ++i) corners[i] = pen + q.corners[i];
    mesh.AddQuad(q.texture, corners, q.uv, color_);
  }
}

void Text::Reflect(Reflector& r) {
  Graphic::Reflect(r);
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
