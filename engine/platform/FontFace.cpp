#include "engine/platform/FontFace.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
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
