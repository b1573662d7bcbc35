#include "engine/platform/FontFace.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// SDL2_ttf counts its users; the engine is one for the whole run, so fonts opened and closed
// in any order never see the library shut down under them.
void EnsureTtf() {
  static const bool ready = [] {
    if (TTF_Init() != 0) throw InvalidOperationError(std::string("[Font] SDL2_ttf cannot start: ") + TTF_GetError());
    return true;
  }();
  (void)ready;
}

// One FreeType library for the faces that shape; opening and closing faces goes through it under
// its lock (FreeType's faces of one library must not be made or dropped at once).
std::mutex& FreeTypeLock() {
  static std::mutex lock;
  return lock;
}
FT_Library FreeType() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) throw InvalidOperationError("[Font] FreeType cannot start");
    return made;
  }();
  return library;
}

// As the code-point path: light hinting.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// What a synthetic bold adds to a glyph's width and advance, whole pixels: a tenth of the size.
int BoldExtra(FT_Face face) { return face->size->metrics.y_ppem / 10; }

int TtfStyle(FontStyle style) {
  return (IsBold(style) ? TTF_STYLE_BOLD : 0) | (IsItalic(style) ? TTF_STYLE_ITALIC : 0);
}

}  // namespace

FontFace::FontFace(std::shared_ptr<const FileBytes> bytes, const std::string& name, int pixelSize, FontStyle style)
    : bytes_(std::move(bytes)), pixelSize_(pixelSize), style_(style) {
  EnsureTtf();
  if (!bytes_ || bytes_->empty()) throw InvalidDataError("[Font] " + name + ": the font file is empty");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_->data(), int(bytes_->size()));
  if (rw) font_ = TTF_OpenFontRW(rw, 1, pixelSize_);
  if (!font_)
    throw InvalidDataError("[Font] " + name + ": not a font FreeType can open (" + std::string(TTF_GetError()) + ")");
  TTF_SetFontStyle(font_, TtfStyle(style_));
  // Light hinting keeps the outlines' shapes and still lands stems on whole pixels.
  TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
  TTF_SetFontKerning(font_, 1);
  ascent_ = TTF_FontAscent(font_);
  descent_ = std::max(0, -TTF_FontDescent(font_));
  lineSkip_ = std::max(TTF_FontLineSkip(font_), ascent_ + descent_);
}

FontFace::~FontFace() {
  if (font_) TTF_CloseFont(font_);
  if (hbFont_) hb_font_destroy(hbFont_);
  if (ftFace_) {
    std::lock_guard<std::mutex> hold(FreeTypeLock());
    FT_Done_Face(ftFace_);
  }
}

void FontFace::OpenShaping() const {
  if (ftFace_) return;
  FT_Face face = nullptr;
  {
    std::lock_guard<std::mutex> hold(FreeTypeLock());
    // SDL2_ttf opened these bytes already, so FreeType reads them.
    if (FT_New_Memory_Face(FreeType(), reinterpret_cast<const FT_Byte*>(bytes_->data()), FT_Long(bytes_->size()), 0,
                           &face) != 0)
      throw InvalidDataError("[Font] FreeType cannot open the face to shape text");
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize_));
  ftFace_ = face;
  hbFont_ = hb_ft_font_create_referenced(face);
  hb_ft_font_set_load_flags(hbFont_, kLoadFlags);
}

std::vector<ShapedGlyph> FontFace::Shape(std::u32string_view text, size_t start, size_t length, bool rightToLeft) const {
  std::vector<ShapedGlyph> out;
  if (length == 0 || start + length > text.size()) return out;
  OpenShaping();
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), unsigned(start),
                      int(length));
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(hbFont_, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  out.reserve(count);
  // A synthetic bold glyph is grown rightwards by its extra (as the code-point path does it):
  // advancing by it too keeps joined letters joined and the rest as far apart as before.
  const float boldExtra = IsBold(style_) ? float(BoldExtra(ftFace_)) : 0.0f;
  for (unsigned i = 0; i < count; ++i) {
    const float advance = float(positions[i].x_advance) / 64.0f;
    out.push_back({infos[i].codepoint, infos[i].cluster, advance > 0 ? advance + boldExtra : advance,
                   float(positions[i].x_offset) / 64.0f, float(positions[i].y_offset) / 64.0f});
  }
  hb_buffer_destroy(buffer);
  return out;
}

bool FontFace::RasterizeGlyph(uint32_t glyph, GlyphBitmap& out) const {
  out = {};
  OpenShaping();
  if (FT_Load_Glyph(ftFace_, FT_UInt(glyph), kLoadFlags) != 0) return false;
  FT_GlyphSlot slot = ftFace_->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (IsBold(style_)) {
    const FT_Pos grow = FT_Pos(BoldExtra(ftFace_)) * 64;
    FT_Outline_EmboldenXY(&slot->outline, grow, 0);
    FT_Outline_Translate(&slot->outline, grow / 2, 0);
  }
  if (IsItalic(style_)) FT_GlyphSlot_Oblique(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  int x0 = int(bitmap.width), x1 = -1, y0 = int(bitmap.rows), y1 = -1;
  auto at = [&bitmap](int x, int y) { return bitmap.buffer[size_t(y) * size_t(std::abs(bitmap.pitch)) + size_t(x)]; };
  for (int y = 0; y < int(bitmap.rows); ++y)
    for (int x = 0; x < int(bitmap.width); ++x)
      if (at(x, y) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return false;
  out.width = x1 - x0 + 1;
  out.height = y1 - y0 + 1;
  out.left = slot->bitmap_left + x0;
  out.top = slot->bitmap_top - y0;
  out.coverage.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = at(x0 + x, y0 + y);
  return true;
}

bool FontFace::HasGlyph(char32_t codePoint) const { return TTF_GlyphIsProvided32(font_, Uint32(codePoint)) != 0; }

int FontFace::Advance(char32_t codePoint) const {
  if (!HasGlyph(codePoint)) return 0;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, Uint32(codePoint), &minx, &maxx, &miny, &maxy, &advance) != 0) return 0;
  return std::max(0, advance);
}

int FontFace::Kerning(char32_t left, char32_t right) const {
  return TTF_GetFontKerningSizeGlyphs32(font_, Uint32(left), Uint32(right));
}

bool FontFace::Rasterize(char32_t codePoint, GlyphBitmap& out) const {
  out = {};
  if (!HasGlyph(codePoint)) return false;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, Uint32(codePoint), &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, Uint32(codePoint), SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  SDL_Surface* surface = rendered;
  if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
    surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return false;
  }
  // The surface's top row is the face's ascent line; its left column is the pen position, or
  // the glyph's left edge when that lies left of the pen.
  const int originX = std::max(0, -minx);
  int x0 = surface->w, x1 = -1, y0 = surface->h, y1 = -1;
  SDL_LockSurface(surface);
  auto alphaAt = [surface](int x, int y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    uint32_t pixel = 0;
    SDL_memcpy(&pixel, row + size_t(x) * 4, 4);
    return uint8_t(pixel >> 24);
  };
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (alphaAt(x, y) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 >= 0) {
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    out.left = x0 - originX;
    out.top = ascent_ - y0;
    out.coverage.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = alphaAt(x0 + x, y0 + y);
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return x1 >= 0;
}

}  // namespace nv1
