#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <limits>

#include "engine/platform/ArabicShaping.h"
#include "engine/platform/Utf8.h"

namespace nv1 {
namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();

bool IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }

// Splits text into paragraphs at line feeds; carriage returns vanish.
std::vector<std::u32string> Paragraphs(std::string_view text) {
  std::vector<std::u32string> out(1);
  for (char32_t c : Utf8::ToCodePoints(text)) {
    if (c == U'\n') {
      out.emplace_back();
    } else if (c != U'\r') {
      out.back().push_back(c);
    }
  }
  return out;
}

struct BrokenLines {
  std::vector<std::u32string> lines;
  std::vector<float> widths;
  bool splitWord = false;  // some word had to be broken between its characters
  bool shaped = false;     // lines in reading order, laid out by the font's shaping
  std::vector<bool> rightToLeft;  // per line, when shaped
};

// How a text is read: shaped by the font or code point by code point, and if shaped whether it
// arrives in display order (presentation forms, lines adapted for a renderer that does not shape).
struct Reading {
  bool shaped = false;
  bool displayOrder = false;
};

Reading ReadingOf(const std::vector<std::u32string>& paragraphs, const TextMeasurer& font) {
  Reading r;
  if (!font.ShapesText()) return r;
  for (const std::u32string& p : paragraphs)
    for (char32_t c : p) {
      if (ArabicShaping::IsArabicScript(c)) r.shaped = true;
      if (ArabicShaping::IsPresentationForm(c)) r.displayOrder = true;
    }
  return r;
}

// Greedy line breaking of paragraphs. Widths come from a measure: code point by code point (the
// advances plus the kerning between neighbours, summed as a line grows) or, for shaped text,
// each candidate line shaped as a whole (joining and ligatures change widths, so words are not
// summed), where a word is split only between letters, never before its marks.
class LineBreaker {
 public:
  LineBreaker(TextMeasurer& font, int size, FontStyle style, float maxWidth, bool shaped)
      : font_(font), size_(size), style_(style), limit_(maxWidth + Tolerance(maxWidth)), shaped_(shaped) {}

  BrokenLines Break(const std::vector<std::u32string>& paragraphs) {
    for (const std::u32string& p : paragraphs) BreakParagraph(p);
    return std::move(out_);
  }
  // Paragraphs in reading order, or in display order (lines adapted for a renderer that does
  // not shape: each is read back and shown right to left).
  BrokenLines BreakShaped(const std::vector<std::u32string>& paragraphs, bool displayOrder) {
    out_.shaped = true;
    for (const std::u32string& p : paragraphs) {
      const std::u32string logical = displayOrder ? ArabicShaping::ToLogicalLine(p) : p;
      rightToLeft_ = displayOrder || ArabicShaping::StartsRightToLeft(logical, true);
      BreakParagraph(logical);
    }
    return std::move(out_);
  }

 private:
  static float Tolerance(float width) { return width == kNoLimit ? 0.0f : 1e-4f + width * 1e-6f; }

  // Width of the line with `more` appended.
  float WidthWith(std::u32string_view more) {
    if (shaped_) return font_.ShapeLine(line_ + std::u32string(more), rightToLeft_, size_, style_).width;
    float width = width_;
    char32_t last = line_.empty() ? 0 : line_.back();
    for (char32_t c : more) {
      if (last != 0) width += font_.Kerning(last, c, size_, style_);
      width += font_.Advance(c, size_, style_);
      last = c;
    }
    return width;
  }
  void Append(std::u32string_view more) {
    width_ = WidthWith(more);
    line_ += more;
  }
  void Emit() {
    out_.lines.push_back(line_);
    out_.widths.push_back(width_);
    if (shaped_) out_.rightToLeft.push_back(rightToLeft_);
    line_.clear();
    width_ = 0;
    hasWord_ = false;
  }
  // Where a word may be split: after any character, or in shaped text after a letter and its marks.
  size_t PieceEnd(const std::u32string& word, size_t start) const {
    size_t end = start + 1;
    while (shaped_ && end < word.size() && ArabicShaping::StaysWithLetterBefore(word[end])) ++end;
    return end;
  }

  // A word on a line that holds no word yet: it stays there, broken between characters only
  // when it is wider than the line on its own.
  void PlaceLeadingWord(const std::u32string& word) {
    bool placedAny = false;
    for (size_t i = 0; i < word.size();) {
      const size_t end = PieceEnd(word, i);
      const std::u32string_view piece = std::u32string_view(word).substr(i, end - i);
      if (placedAny && WidthWith(piece) > limit_) {
        out_.splitWord = true;
        Emit();
      }
      Append(piece);
      placedAny = true;
      i = end;
    }
    hasWord_ = true;
  }

  void BreakParagraph(const std::u32string& p) {
    std::u32string pending;  // white space seen since the last word
    size_t i = 0;
    while (i < p.size()) {
      const bool space = IsBreakingSpace(p[i]);
      size_t j = i;
      while (j < p.size() && IsBreakingSpace(p[j]) == space) ++j;
      std::u32string token = p.substr(i, j - i);
      i = j;
      if (space) {
        pending += token;
        continue;
      }
      if (!hasWord_) {
        Append(pending);
        pending.clear();
        PlaceLeadingWord(token);
        continue;
      }
      const float candidate = WidthWith(pending + token);
      if (candidate <= limit_) {
        Append(pending);
        Append(token);
      } else {
        Emit();
        PlaceLeadingWord(token);
      }
      pending.clear();
    }
    Append(pending);
    Emit();
  }

  TextMeasurer& font_;
  int size_;
  FontStyle style_;
  float limit_;
  bool shaped_;
  bool rightToLeft_ = false;
  BrokenLines out_;
  std::u32string line_;
  float width_ = 0;
  bool hasWord_ = false;
};

bool Wraps(const TextGenerationSettings& s) {
  return s.horizontalOverflow == HorizontalWrapMode::Wrap && s.generationExtents.x > 0;
}

BrokenLines BreakText(std::string_view text, const TextGenerationSettings& s, int size, bool wrap) {
  if (text.empty() || !s.font || size <= 0) return {};
  const float limit = wrap ? s.generationExtents.x : kNoLimit;
  const std::vector<std::u32string> paragraphs = Paragraphs(text);
  if (const Reading reading = ReadingOf(paragraphs, *s.font); reading.shaped)
    return LineBreaker(*s.font, size, s.fontStyle, limit, true).BreakShaped(paragraphs, reading.displayOrder);
  return LineBreaker(*s.font, size, s.fontStyle, limit, false).Break(paragraphs);
}

float Widest(const BrokenLines& b) {
  float w = 0;
  for (float x : b.widths) w = std::max(w, x);
  return w;
}

float SafeScale(float s) { return s > 0 ? s : 1.0f; }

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

// Places the non-spacing marks of one line. Glyphs are drawn one code point at a time and the
// fonts give marks no advance, so a mark drawn at its pen would land on the neighbouring letter;
// it belongs over (or under) the glyph before it, where shaping puts it. A mark is centred on
// that glyph and, where the font's own height would touch the glyph's ink or a mark already
// placed on it, moved clear of it.
class MarkPlacer {
 public:
  MarkPlacer(TextMeasurer& font, int size, FontStyle style, float pixelsPerUnit)
      : font_(font), size_(size), style_(style), pixelsPerUnit_(pixelsPerUnit) {}

  // The pen of code point c, which the layout put at `pen`.
  Vector2 Place(char32_t c, Vector2 pen) {
    if (!ArabicShaping::IsNonSpacingMark(c)) {
      base_ = c;
      basePen_ = pen;
      inkKnown_ = false;
      return pen;
    }
    GlyphQuad q;
    if (base_ == 0 || !font_.GetGlyphQuad(c, size_, style_, pixelsPerUnit_, q)) return pen;
    if (!inkKnown_) MeasureBase();
    const InkBox own = InkBox::Of(q, {0, 0});
    Vector2 placed{centre_ - (own.left + own.right) * 0.5f, pen.y};
    const float clearance = kMarkClearance * float(size_);
    if (own.bottom >= 0) {
      placed.y = std::max(placed.y, ink_.top + clearance - own.bottom);  // above the base
    } else if (own.top <= 0) {
      placed.y = std::min(placed.y, ink_.bottom - clearance - own.top);  // below it
    }
    const InkBox box = InkBox::Of(q, placed);
    ink_.top = std::max(ink_.top, box.top);
    ink_.bottom = std::min(ink_.bottom, box.bottom);
    return placed;
  }

 private:
  void MeasureBase() {
    GlyphQuad q;
    if (font_.GetGlyphQuad(base_, size_, style_, pixelsPerUnit_, q)) {
      ink_ = InkBox::Of(q, basePen_);
    } else {  // a base that inks nothing (a space): its advance, on the baseline
      ink_ = {basePen_.x, basePen_.x + font_.Advance(base_, size_, style_), basePen_.y, basePen_.y};
    }
    centre_ = (ink_.left + ink_.right) * 0.5f;
    inkKnown_ = true;
  }

  TextMeasurer& font_;
  int size_;
  FontStyle style_;
  float pixelsPerUnit_;
  char32_t base_ = 0;  // none yet on this line
  Vector2 basePen_;
  bool inkKnown_ = false;
  InkBox ink_;
  float centre_ = 0;
};

}  // namespace

float TextGenerator::LinesHeight(int lineCount, const FontLineMetrics& metrics, float lineSpacing) {
  if (lineCount <= 0) return 0;
  return std::max(0.0f, metrics.lineHeight + float(lineCount - 1) * metrics.lineHeight * lineSpacing);
}

float TextGenerator::PreferredWidthUnits(std::string_view text, const TextGenerationSettings& settings) {
  return Widest(BreakText(text, settings, settings.fontSize, false));
}

float TextGenerator::PreferredHeightUnits(std::string_view text, const TextGenerationSettings& settings) {
  const BrokenLines b = BreakText(text, settings, settings.fontSize, Wraps(settings));
  if (b.lines.empty()) return 0;
  return LinesHeight(int(b.lines.size()), settings.font->LineMetrics(settings.fontSize, settings.fontStyle),
                     settings.lineSpacing);
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) const {
  return PreferredWidthUnits(text, settings) * SafeScale(settings.scaleFactor);
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) const {
  return PreferredHeightUnits(text, settings) * SafeScale(settings.scaleFactor);
}

void TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
  if (populated_ && text == text_ && settings == settings_) return;
  populated_ = true;
  text_ = std::string(text);
  settings_ = settings;
  lines_.clear();
  usedSize_ = settings.fontSize;
  if (!settings.font || text.empty()) return;

  const bool wrap = Wraps(settings);
  const Vector2 extents = settings.generationExtents;
  if (settings.resizeTextForBestFit) {
    // The largest size whose lines fit the rectangle: every word whole, all lines inside its
    // height; the smallest size when none does.
    int lo = std::max(1, std::min(settings.resizeTextMinSize, settings.resizeTextMaxSize));
    int hi = std::max(lo, settings.resizeTextMaxSize);
    auto fits = [&](int size) {
      const BrokenLines b = BreakText(text, settings, size, wrap);
      if (b.splitWord) return false;
      if (!wrap && Widest(b) > extents.x) return false;
      return LinesHeight(int(b.lines.size()), settings.font->LineMetrics(size, settings.fontStyle),
                         settings.lineSpacing) <= extents.y;
    };
    int best = lo;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      if (fits(mid)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    usedSize_ = best;
  }
  if (usedSize_ <= 0) return;

  BrokenLines b = BreakText(text, settings, usedSize_, wrap);
  const FontLineMetrics m = settings.font->LineMetrics(usedSize_, settings.fontStyle);
  size_t shown = b.lines.size();
  if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
    shown = 0;
    while (shown < b.lines.size() && LinesHeight(int(shown) + 1, m, settings.lineSpacing) <= extents.y + 1e-4f) ++shown;
  }
  if (shown == 0) return;

  const Rect rect{-settings.pivot.x * extents.x, -settings.pivot.y * extents.y, extents.x, extents.y};
  const int anchor = int(settings.textAnchor);
  const int column = anchor % 3, row = anchor / 3;
  const float blockHeight = LinesHeight(int(shown), m, settings.lineSpacing);
  float top = rect.yMax();
  if (row == 1) top = rect.center().y + blockHeight * 0.5f;
  if (row == 2) top = rect.yMin() + blockHeight;
  // The baseline sits below the line's top by the ascent, any line gap split above and below.
  const float baselineDrop = (m.lineHeight - m.ascent - m.descent) * 0.5f + m.ascent;
  for (size_t i = 0; i < shown; ++i) {
    TextLine line;
    line.codePoints = std::move(b.lines[i]);
    line.width = b.widths[i];
    line.baseline = top - float(i) * m.lineHeight * settings.lineSpacing - baselineDrop;
    line.left = rect.xMin();
    line.shaped = b.shaped;
    line.rightToLeft = b.shaped && b.rightToLeft[i];
    if (column == 1) line.left = rect.center().x - line.width * 0.5f;
    if (column == 2) {
      // A right-aligned line ends on the right edge by its pen; where its last letters' ink
      // reaches past the pen (Arabic's initial forms, a slanted letter), the line moves left by
      // that much, as far as the room left of it allows, so its ink stays inside.
      line.left = rect.xMax() - line.width;
      const float past = InkRightOf(line) - rect.xMax();
      if (past > 0) line.left -= std::min(past, std::max(0.0f, line.left - rect.xMin()));
    }
    lines_.push_back(std::move(line));
  }
}

void TextGenerator::AppendGlyphs(const TextLine& line, std::vector<TextGlyph>& out) const {
  TextMeasurer& font = *settings_.font;
  if (line.shaped) {
    const ShapedRun run = font.ShapeLine(line.codePoints, line.rightToLeft, usedSize_, settings_.fontStyle);
    for (const ShapedRun::Glyph& g : run.glyphs)
      out.push_back({0, {line.left + g.pen.x, line.baseline + g.pen.y}, g.face, g.glyph});
    return;
  }
  MarkPlacer marks(font, usedSize_, settings_.fontStyle, SafeScale(settings_.scaleFactor));
  float x = line.left;
  char32_t last = 0;
  for (char32_t c : line.codePoints) {
    if (last != 0) x += font.Kerning(last, c, usedSize_, settings_.fontStyle);
    out.push_back({c, marks.Place(c, {x, line.baseline})});
    x += font.Advance(c, usedSize_, settings_.fontStyle);
    last = c;
  }
}

float TextGenerator::InkRightOf(const TextLine& line) const {
  std::vector<TextGlyph> glyphs;
  AppendGlyphs(line, glyphs);
  float right = line.left + line.width;
  for (const TextGlyph& glyph : glyphs) {
    GlyphQuad q;
    if (GetGlyphQuad(*settings_.font, glyph, usedSize_, settings_.fontStyle, SafeScale(settings_.scaleFactor), q))
      right = std::max(right, InkBox::Of(q, glyph.pen).right);
  }
  return right;
}

std::vector<TextGlyph> TextGenerator::Glyphs() const {
  std::vector<TextGlyph> out;
  if (!settings_.font) return out;
  for (const TextLine& line : lines_) AppendGlyphs(line, out);
  return out;
}

bool TextGenerator::GetGlyphQuad(TextMeasurer& font, const TextGlyph& glyph, int size, FontStyle style,
                                 float pixelsPerUnit, GlyphQuad& out) {
  if (glyph.face >= 0) return font.GetShapedGlyphQuad(glyph.face, glyph.glyph, size, style, pixelsPerUnit, out);
  return font.GetGlyphQuad(glyph.codePoint, size, style, pixelsPerUnit, out);
}

}  // namespace nv1
