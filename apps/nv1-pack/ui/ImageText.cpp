/*
 * Draws one line of text into coverage layers for an image recipe. Draw resolves the shape's words
 * with TextOf, puts them in drawing order with DisplayForm, takes the font chain for the language
 * and lays the line out, shrinking it where the shape allows, before it touches a pixel. The
 * glyphs are then rasterized into the fill layer, and the outline and shadow are derived from that
 * layer, so the fill has to be complete first. Missing words and a text too wide for its box end
 * in a PackError that begins with the caller's description of the place.
 */
#include "apps/nv1-pack/ui/ImageText.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/ui/PackFonts.h"
#include "engine/platform/ArabicShaping.h"
#include "engine/platform/FontFace.h"
#include "engine/platform/Utf8.h"
#include "engine/ui/LineShaper.h"
#include "src/app/Nv1ArabicTextUtility.h"
#include "src/app/Nv1LanguageFontService.h"

namespace nv1::pack {

namespace {

using Json = nlohmann::ordered_json;

// Drawn in one of two ways: an unshaped glyph by its code point, a shaped one by its glyph index,
// with the code point left at 0. Draw picks the rasterizing call by the shaped flag.
struct Glyph {
  // Not owned: the chain's shared pointers keep the file alive, so a Glyph must not outlive the
  // chain it was laid out with.
  FontFile* file;
  char32_t codePoint;
  int penX;
  // A glyph of a shaped line: drawn by its index in the file, raised by penY.
  bool shaped = false;
  uint32_t glyph = 0;
  int penY = 0;
};

// One line laid out with the chain's files, the first file's line metrics.
struct Line {
  // Pen positions are pixels from the line's left edge, before the layer's padding is added.
  std::vector<Glyph> glyphs;
  int width = 0, ascent = 0, descent = 0;
};

// Index of the first file in the chain that has the character, so an earlier file wins when
// several have it; -1 when none does.
int FileFor(const std::vector<std::shared_ptr<FontFile>>& chain, char32_t c) {
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i]->HasGlyph(c)) return int(i);
  return -1;
}

// Arabic (in display order, as the game's texts arrive at the interface) is shaped as the
// game's interface text shapes it: read back into reading order, laid out right to left.
Line LayoutShaped(const std::u32string& display, const std::vector<std::shared_ptr<FontFile>>& chain, int size,
                  FontStyle style, Line line) {
  // The file numbers in the result index the same chain, since the shaper gets them from FileFor
  // and hands them back to choose a face.
  const ShapedLine shaped = LineShaper::Shape(
      ArabicShaping::ToLogicalLine(display), true, [&chain](char32_t c) { return FileFor(chain, c); },
      [&](int file) -> const FontFace& { return chain[size_t(file)]->Face(size, style); });
  // Positions are rounded one by one from the shaper's own coordinates, so rounding errors do not
  // add up along the line.
  for (const PlacedGlyph& g : shaped.glyphs)
    line.glyphs.push_back({chain[size_t(g.file)].get(), 0, int(std::lround(g.x)), true, g.glyph, int(std::lround(g.y))});
  line.width = int(std::lround(shaped.width));
  return line;
}

// Needs a chain with at least one file. The first file alone sets ascent and descent, so a
// fallback glyph does not move the line vertically. Draw calls this again for each size it tries.
Line Layout(const std::u32string& text, const std::vector<std::shared_ptr<FontFile>>& chain, int size, FontStyle style) {
  Line line;
  FontFace& first = chain.front()->Face(size, style);
  line.ascent = first.ascent();
  line.descent = first.descent();
  // One presentation form is enough to send the whole line, Latin parts included, through the
  // shaper.
  if (std::any_of(text.begin(), text.end(), ArabicShaping::IsPresentationForm))
    return LayoutShaped(text, chain, size, style, std::move(line));
  FontFile* previousFile = nullptr;
  char32_t previous = 0;
  int pen = 0;
  for (char32_t c : text) {
    const int index = FileFor(chain, c);
    // A character that no file has falls back to the first file, as index -1 is raised to 0.
    FontFile* file = chain[size_t(std::max(index, 0))].get();
    FontFace& face = file->Face(size, style);
    // Kerning applies only between neighbours from the same file, as a pair across two files has
    // no common table. With advances of 10 and 12 and a kerning of -1, the second glyph sits at 9
    // and the line is 21 wide.
    if (previousFile == file && previous) pen += face.Kerning(previous, c);
    line.glyphs.push_back({file, c, pen});
    pen += face.Advance(c);
    previousFile = file;
    previous = c;
  }
  line.width = pen;
  return line;
}

// Only an absent member takes the fallback; one that is present but not a number, null included,
// throws.
float Number(const Json& shape, const char* key, float fallback, const std::string& where) {
  auto it = shape.find(key);
  if (it == shape.end()) return fallback;
  if (!it->is_number()) throw PackError(where + ": \"" + key + "\" must be a number");
  return it->get<float>();
}

FontStyle StyleOf(const Json& shape, const std::string& where) {
  const std::string style = shape.value("style", std::string("Normal"));
  if (style == "Normal") return FontStyle::Normal;
  if (style == "Bold") return FontStyle::Bold;
  if (style == "Italic") return FontStyle::Italic;
  if (style == "BoldAndItalic") return FontStyle::BoldAndItalic;
  throw PackError(where + ": \"style\" must be Normal, Bold, Italic or BoldAndItalic, not \"" + style + "\"");
}

// Coverage grown by `radius` pixels, with a soft edge.
std::vector<float> Dilate(const std::vector<float>& in, int width, int height, float radius) {
  struct Tap {
    int dx, dy;
    float weight;
  };
  std::vector<Tap> taps;
  // The half pixel is the soft edge. For a radius of 2, r is 3: a tap at distance 1 weighs 1, one
  // at distance 2 weighs 0.5, and one at distance 3 clamps to 0 and is dropped.
  const int r = int(std::ceil(radius + 0.5f));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (float weight = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f); weight > 0)
        taps.push_back({dx, dy, weight});
  std::vector<float> out(in.size(), 0.0f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float best = 0;
      for (const Tap& t : taps) {
        const int sx = x + t.dx, sy = y + t.dy;
        // Pixels beyond the layer count as uncovered, so the result cannot grow past the layer;
        // Draw pads it beforehand.
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
        best = std::max(best, in[size_t(sy) * size_t(width) + size_t(sx)] * t.weight);
      }
      out[size_t(y) * size_t(width) + size_t(x)] = best;
    }
  return out;
}

}  // namespace

// The offset moves the layer, not the pixel: with the layer at x 10 and dx 2, image column 12
// reads layer column 0. An empty layer reads as 0 everywhere, so a caller need not test for an
// outline or shadow.
float TextLayers::At(const std::vector<float>& layer, const TextLayers& l, int px, int py, int dx, int dy) {
  if (layer.empty()) return 0;
  const int x = px - l.x - dx, y = py - l.y - dy;
  if (x < 0 || y < 0 || x >= l.width || y >= l.height) return 0;
  return layer[size_t(y) * size_t(l.width) + size_t(x)];
}

namespace {

// The words of a keyed or table text in that language; nullopt for a literal text.
std::optional<std::string> LookedUpText(const Json& shape, const ArtLanguage* language, const std::string& where) {
  // A key is tried before a row, and TextOf turns to a literal only when the shape has neither.
  if (auto key = shape.find("key"); key != shape.end()) {
    if (!key->is_string()) throw PackError(where + ": \"key\" must be a text key");
    if (!language || !language->strings)
      throw PackError(where + ": a text key needs an image drawn per language (\"to\" with {lang})");
    auto it = language->strings->find(key->get<std::string>());
    if (it == language->strings->end())
      throw PackError(where + ": the key " + key->get<std::string>() + " is not in strings/" + language->folder +
                      "/Localizable.strings");
    return it->second;
  }
  if (auto row = shape.find("row"); row != shape.end()) {
    // Exactly three members leave one besides table and field, and that one picks the row.
    if (!row->is_object() || !row->contains("table") || !(*row)["table"].is_string() || !row->contains("field") ||
        !(*row)["field"].is_string() || row->size() != 3)
      throw PackError(where + ": \"row\" must be {\"table\": name, <member>: value, \"field\": name}");
    if (!language || !language->table) throw PackError(where + ": a table row needs an image drawn per language");
    const std::string name = (*row)["table"].get<std::string>(), field = (*row)["field"].get<std::string>();
    const Json* rows = language->table(name);
    if (!rows || !rows->is_array())
      throw PackError(where + ": tables/" + language->folder + "/" + name + ".json is missing or not a list of rows");
    for (auto it = row->begin(); it != row->end(); ++it) {
      if (it.key() == "table" || it.key() == "field") continue;
      // The first row whose member equals the wanted value is used. For charId 1 and field name,
      // that is the name of the first row with charId 1. A row without the member compares as
      // null.
      for (const Json& r : *rows)
        if (r.is_object() && r.value(it.key(), Json()) == *it) {
          if (!r.contains(field) || !r[field].is_string())
            throw PackError(where + ": tables/" + language->folder + "/" + name + ".json has no text \"" + field + "\"");
          return r[field].get<std::string>();
        }
      throw PackError(where + ": tables/" + language->folder + "/" + name + ".json has no row with " + it.key() + " " +
                      it->dump());
    }
  }
  return std::nullopt;
}

}  // namespace

std::string ImageText::TextOf(const Json& shape, const ArtLanguage* language, const std::string& where) {
  if (std::optional<std::string> looked = LookedUpText(shape, language, where)) {
    // The language pointer is not null here, as LookedUpText throws for a key or row without one.
    // Literals skip this comparison because they are chosen by folder, not by language.
    if (const ArtLanguage* other = language->alsoShownTo) {
      const std::optional<std::string> theirs = LookedUpText(shape, other, where);
      if (theirs != looked)
        throw PackError(where + ": the folder " + language->folder + " is also shown in " + other->folder +
                        ", so its words must read alike in both, but they read \"" + *looked + "\" (" +
                        language->folder + ") and \"" + theirs.value_or("") + "\" (" + other->folder + ")");
    }
    return *looked;
  }
  auto text = shape.find("text");
  if (text == shape.end()) throw PackError(where + ": a text shape needs \"key\", \"row\" or \"text\"");
  if (text->is_string()) return text->get<std::string>();
  if (!text->is_object()) throw PackError(where + ": \"text\" must be a string or an object of texts by folder");
  if (!language) throw PackError(where + ": texts by folder need an image drawn per language (\"to\" with {lang})");
  auto own = text->find(language->folder);
  if (own == text->end() || !own->is_string())
    throw PackError(where + ": \"text\" has no text for the folder " + language->folder);
  return own->get<std::string>();
}

// The Arabic language takes the shaping path even for a text without Arabic script; other
// languages take it only when the script is found.
std::u32string ImageText::DisplayForm(const std::string& text, game::Qx_Language_Type language) {
  // As the game's Arabic texts: a line that holds Arabic script is shaped right to left, with
  // bracketed Latin tokens kept in their order.
  if (language == game::Qx_Language_Type::Arabic || game::Nv1ArabicTextUtility::ContainsArabicScript(text))
    return Utf8::ToCodePoints(game::Nv1ArabicTextUtility::ShapeForLegacyText(text));
  return Utf8::ToCodePoints(text);
}

TextLayers ImageText::Draw(const Json& shape, const ArtLanguage* language, int imageWidth, int imageHeight,
                           const std::string& where) {
  const game::Qx_Language_Type lang = language ? language->language : game::Qx_Language_Type::English;
  const std::string fontPath =
      shape.contains("font") && shape["font"].is_string() ? shape["font"].get<std::string>()
                                                          : game::Nv1LanguageFontService::GetFontAssetPath(lang);
  // Applies to literals too: past this line the language and its fonts are known to be there.
  if (!language || !language->fonts) throw PackError(where + ": text shapes need the package's fonts");
  const auto& chain = language->fonts->Chain(fontPath, where);
  const std::u32string text = DisplayForm(TextOf(shape, language, where), lang);

  const float boxX = Number(shape, "x", 0, where), boxY = Number(shape, "y", 0, where);
  // The default box runs from its corner to the image's far edge: x 20 in an image 200 wide gives
  // 180. A corner at or past that edge leaves no size and throws below.
  const float boxW = Number(shape, "w", float(imageWidth) - boxX, where);
  const float boxH = Number(shape, "h", float(imageHeight) - boxY, where);
  if (boxW <= 0 || boxH <= 0) throw PackError(where + ": a text box needs a positive size");
  const FontStyle style = StyleOf(shape, where);
  const std::string align = shape.value("align", std::string("center"));
  if (align != "center" && align != "left" && align != "right")
    throw PackError(where + ": \"align\" must be center, left or right");

  TextLayers layers;
  layers.fillColor = ArtGenerator::ParseColor(shape.value("fill", Json("#ffffff")), where);
  const bool hasOutline = shape.contains("outline");
  const float outlineWidth = hasOutline ? Number(shape, "outlineWidth", 2, where) : 0;
  if (hasOutline) layers.outlineColor = ArtGenerator::ParseColor(shape["outline"], where);
  const bool hasShadow = shape.contains("shadow");
  if (hasShadow) {
    layers.shadowColor = ArtGenerator::ParseColor(shape["shadow"], where);
    const Json offset = shape.value("shadowOffset", Json::array({2, 2}));
    if (!offset.is_array() || offset.size() != 2 || !offset[0].is_number() || !offset[1].is_number())
      throw PackError(where + ": \"shadowOffset\" must be [dx, dy]");
    layers.shadowDx = offset[0].get<int>();
    layers.shadowDy = offset[1].get<int>();
  }

  // Fractions are cut off before the range check, so 28.9 draws at 28.
  int size = int(Number(shape, "size", 28, where));
  if (size < 4 || size > 512) throw PackError(where + ": \"size\" must be 4 to 512");
  Line line = Layout(text, chain, size, style);
  // The outline widens the ink on both sides, so the width tests below add the margin twice.
  const int margin = int(std::ceil(outlineWidth));
  // A text that is fitted shrinks at most to its floor; one that still does not fit, or one
  // that is not fitted and runs past its box, fails the build by its words and language.
  const int designSize = size;
  // The default rounds up: a size of 28 gives a floor of 21, and 30 gives 23.
  const int floor = int(Number(shape, "minSize", std::ceil(float(designSize) * kFitFloor), where));
  // Shrinks one pixel at a time and lays the line out anew at each step, since advances and
  // kerning belong to a size.
  if (shape.value("fit", false))
    while (size > floor && float(line.width + 2 * margin) > boxW) line = Layout(text, chain, --size, style);
  // The half pixel forgives a box of fractional width: a text 100 wide passes in a box of 99.6.
  if (float(line.width + 2 * margin) > boxW + 0.5f) {
    // Searches on below the floor, down to 4, only to tell the recipe's author which size would
    // have fitted.
    int needed = size;
    while (needed > 4 && float(Layout(text, chain, needed, style).width + 2 * margin) > boxW) --needed;
    throw PackError(where + ": \"" + TextOf(shape, language, where) + "\" (" + (language ? language->folder : "") +
                    ") is " + std::to_string(line.width + 2 * margin) + " px wide in its " +
                    std::to_string(int(boxW)) + "-px box at " + std::to_string(size) + " px; it would fit at " +
                    std::to_string(needed) + " px, below its floor of " + std::to_string(floor) +
                    " (shorten the words or widen the box)");
  }

  const int pad = margin + 1;
  layers.width = line.width + 2 * pad + size / 2;  // italic and bold ink runs past the advance
  layers.height = line.ascent + line.descent + 2 * pad;
  // Left and right alignment keep the outline inside the box by the margin; centring needs no such
  // step, as the outline is equal on both sides.
  const float left = align == "left" ? boxX + float(margin)
                     : align == "right" ? boxX + boxW - float(margin) - float(line.width)
                                        : boxX + (boxW - float(line.width)) / 2;
  const float top = boxY + (boxH - float(line.ascent + line.descent)) / 2;
  // Glyphs are drawn pad pixels into the layer, so taking pad off here puts pen position 0 at the
  // computed left edge.
  layers.x = int(std::lround(left)) - pad;
  layers.y = int(std::lround(top)) - pad;
  layers.fill.assign(size_t(layers.width) * size_t(layers.height), 0.0f);
  for (const Glyph& g : line.glyphs) {
    GlyphBitmap bitmap;
    FontFace& face = g.file->Face(size, style);
    // A glyph that yields no bitmap is skipped without closing the gap, as the later pen positions
    // already include its advance.
    if (!(g.shaped ? face.RasterizeGlyph(g.glyph, bitmap) : face.Rasterize(g.codePoint, bitmap))) continue;
    // Rows count downwards from the layer's top and the baseline lies at pad plus ascent, so a
    // raised pen and the bitmap's rise above the baseline are both subtracted.
    const int gx = pad + g.penX + bitmap.left, gy = pad + line.ascent - g.penY - bitmap.top;
    for (int y = 0; y < bitmap.height; ++y)
      for (int x = 0; x < bitmap.width; ++x) {
        const int tx = gx + x, ty = gy + y;
        if (tx < 0 || ty < 0 || tx >= layers.width || ty >= layers.height) continue;
        float& cell = layers.fill[size_t(ty) * size_t(layers.width) + size_t(tx)];
        // The larger coverage wins where glyphs overlap, which keeps each cell within 0 to 1; a
        // sum could exceed it.
        cell = std::max(cell, bitmap.coverage[size_t(y) * size_t(bitmap.width) + size_t(x)] / 255.0f);
      }
  }
  // Made from the finished fill, so the outlines of neighbouring letters merge into one shape.
  if (hasOutline) layers.outline = Dilate(layers.fill, layers.width, layers.height, outlineWidth);
  // An outlined text casts the shadow of its outline, which is the wider shape. The offset is not
  // baked in; it stays in shadowDx and shadowDy for At.
  if (hasShadow) layers.shadow = hasOutline ? layers.outline : layers.fill;
  return layers;
}

}  // namespace nv1::pack
