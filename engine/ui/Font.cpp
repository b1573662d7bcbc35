#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Errors.h"
#include "engine/core/FileDescriptor.h"
#include "engine/core/Log.h"
#include "engine/platform/FontFace.h"
#include "engine/ui/LineShaper.h"

namespace nv1 {

std::shared_ptr<Font> Font::FromFilePaths(std::string name, const std::vector<std::string>& paths) {
  std::vector<std::shared_ptr<FontFile>> files;
  for (const std::string& path : paths) {
    try {
      // System font files are replaced, not rewritten, by their packages; FreeType reads the
      // few pages it needs of them.
      FileBytes bytes = FileDescriptor::MapFile(path);
      if (bytes.empty()) continue;
      files.push_back(FontFile::FromBytes(std::move(bytes), path));
    } catch (const std::exception&) {
      // Missing, unreadable or not a font FreeType opens: the next path may be.
    }
  }
  if (files.empty()) return nullptr;
  return std::make_shared<Font>(std::move(name), std::move(files));
}
namespace {

// Code points that format text rather than show it: no face is expected to draw them, and a
// text holding them is not missing anything.
bool IsFormatting(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F);
}

std::string CodePointName(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
  return buffer;
}

// Faces open at most FontFile::kMaximumPixelSize; larger sizes scale that face's measures.
float SizeScale(int size) {
  return size > FontFile::kMaximumPixelSize ? float(size) / float(FontFile::kMaximumPixelSize) : 1.0f;
}

}  // namespace

Font::Font(std::string name, std::vector<std::shared_ptr<FontFile>> files, std::vector<LazyFallback> lazy)
    : name_(std::move(name)), files_(std::move(files)), lazy_(std::move(lazy)), atlas_(name_) {
  if (files_.empty()) throw ArgumentError("[Font] " + name_ + ": a font needs at least its own file");
  for (const auto& file : files_)
    if (!file) throw ArgumentError("[Font] " + name_ + ": a file of its chain is null");
}

int Font::FileIndexFor(char32_t codePoint) {
  if (auto it = fileFor_.find(codePoint); it != fileFor_.end()) return it->second;
  int found = -1;
  for (size_t i = 0; i < files_.size() && found < 0; ++i)
    if (files_[i]->HasGlyph(codePoint)) found = int(i);
  // Open the fallbacks still closed, in order, until one holds it. Indices cached so far stay
  // right: opened files only ever join the end of the chain.
  while (found < 0 && nextLazy_ < lazy_.size()) {
    std::shared_ptr<FontFile> file = lazy_[nextLazy_++].open();
    if (!file) continue;
    files_.push_back(std::move(file));
    if (files_.back()->HasGlyph(codePoint)) found = int(files_.size() - 1);
  }
  fileFor_.emplace(codePoint, found);
  if (found < 0 && !IsFormatting(codePoint) && reportedMissing_.insert(codePoint).second)
    Log::Warning("[Font] " + name_ + ": no face of the font draws " + CodePointName(codePoint));
  return found;
}

bool Font::HasGlyph(char32_t codePoint) { return FileIndexFor(codePoint) >= 0; }

FontLineMetrics Font::LineMetrics(int size, FontStyle style) {
  if (size <= 0) return {};
  FontFace& face = files_.front()->Face(size, style);
  const float scale = SizeScale(size);
  return {float(face.ascent()) * scale, float(face.descent()) * scale, float(face.lineSkip()) * scale};
}

float Font::Advance(char32_t codePoint, int size, FontStyle style) {
  if (size <= 0) return 0;
  const uint64_t key = Key(codePoint, size, style);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  float advance = 0;
  const int index = FileIndexFor(codePoint);
  if (index >= 0) {
    advance = float(files_[size_t(index)]->Face(size, style).Advance(codePoint)) * SizeScale(size);
  } else if (codePoint == U'\t') {
    advance = Advance(U' ', size, style);
  }
  advances_.emplace(key, advance);
  return advance;
}

float Font::Kerning(char32_t left, char32_t right, int size, FontStyle style) {
  if (size <= 0) return 0;
  // Asking the face loads both glyphs; line breaking asks for the same pairs over and over.
  const uint64_t key = uint64_t(left) | uint64_t(right) << 21 | uint64_t(uint32_t(size) & 0xFFFFF) << 42 |
                       uint64_t(style) << 62;
  if (auto it = kernings_.find(key); it != kernings_.end()) return it->second;
  float kerning = 0;
  const int index = FileIndexFor(left);
  // Pairs drawn by two different files have no kerning between them.
  if (index >= 0 && FileIndexFor(right) == index)
    kerning = float(files_[size_t(index)]->Face(size, style).Kerning(left, right)) * SizeScale(size);
  kernings_.emplace(key, kerning);
  return kerning;
}

const Font::RasterGlyph& Font::Cached(std::unordered_map<uint64_t, RasterGlyph>& cache, uint64_t key,
                                      const std::function<bool(GlyphBitmap&)>& rasterize) {
  auto startOverIfCleared = [this] {
    if (rastersGeneration_ == atlas_.generation()) return;
    rasters_.clear();
    glyphRasters_.clear();
    rastersGeneration_ = atlas_.generation();
  };
  startOverIfCleared();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  RasterGlyph glyph;
  GlyphBitmap bitmap;
  if (rasterize(bitmap)) {
    if (auto region = atlas_.Add(bitmap)) {
      glyph.inked = true;
      glyph.region = *region;
      glyph.left = bitmap.left;
      glyph.top = bitmap.top;
    }
  }
  // Adding may have started the atlas over: what was cached before points at emptied pages.
  startOverIfCleared();
  return cache.emplace(key, glyph).first->second;
}

const Font::RasterGlyph& Font::Raster(char32_t codePoint, int fileIndex, int pixels, FontStyle style) {
  return Cached(rasters_, Key(codePoint, pixels, style), [&](GlyphBitmap& bitmap) {
    return files_[size_t(fileIndex)]->Face(pixels, style).Rasterize(codePoint, bitmap);
  });
}

const Font::RasterGlyph& Font::RasterById(uint32_t glyph, int fileIndex, int pixels, FontStyle style) {
  const uint64_t key = uint64_t(glyph & 0xFFFFFF) | uint64_t(uint32_t(fileIndex) & 0xFF) << 24 |
                       uint64_t(uint32_t(pixels) & 0xFFFFF) << 32 | uint64_t(style) << 52;
  return Cached(glyphRasters_, key, [&](GlyphBitmap& bitmap) {
    return files_[size_t(fileIndex)]->Face(pixels, style).RasterizeGlyph(glyph, bitmap);
  });
}

int Font::RasterPixels(int size, float pixelsPerUnit) const {
  return std::clamp(int(std::lround(double(size) * pixelsPerUnit)), 1, kMaximumRasterPixels);
}

bool Font::QuadOf(const RasterGlyph& glyph, int size, int pixels, GlyphQuad& out) const {
  if (!glyph.inked) return false;
  const float unitsPerPixel = float(size) / float(pixels);
  const RectInt& r = glyph.region.pixels;
  const float left = float(glyph.left) * unitsPerPixel;
  const float right = float(glyph.left + r.width) * unitsPerPixel;
  const float top = float(glyph.top) * unitsPerPixel;
  const float bottom = float(glyph.top - r.height) * unitsPerPixel;
  const float page = float(atlas_.pageSize());
  const float u0 = float(r.x) / page, u1 = float(r.x + r.width) / page;
  const float v0 = float(r.y) / page, v1 = float(r.y + r.height) / page;
  out.texture = glyph.region.page;
  out.corners = {Vector2{left, bottom}, Vector2{right, bottom}, Vector2{right, top}, Vector2{left, top}};
  out.uv = {Vector2{u0, v1}, Vector2{u1, v1}, Vector2{u1, v0}, Vector2{u0, v0}};
  return true;
}

bool Font::GetGlyphQuad(char32_t codePoint, int size, FontStyle style, float pixelsPerUnit, GlyphQuad& out) {
  if (size <= 0 || !(pixelsPerUnit > 0)) return false;
  const int index = FileIndexFor(codePoint);
  if (index < 0) return false;
  const int pixels = RasterPixels(size, pixelsPerUnit);
  return QuadOf(Raster(codePoint, index, pixels, style), size, pixels, out);
}

bool Font::GetShapedGlyphQuad(int face, uint32_t glyph, int size, FontStyle style, float pixelsPerUnit,
                              GlyphQuad& out) {
  if (size <= 0 || !(pixelsPerUnit > 0) || face < 0 || size_t(face) >= files_.size()) return false;
  const int pixels = RasterPixels(size, pixelsPerUnit);
  return QuadOf(RasterById(glyph, face, pixels, style), size, pixels, out);
}

ShapedRun Font::ShapeLine(std::u32string_view logicalLine, bool rightToLeft, int size, FontStyle style) {
  if (size <= 0 || logicalLine.empty()) return {};
  ShapedKey key{std::u32string(logicalLine), size, style, rightToLeft};
  if (auto it = shaped_.find(key); it != shaped_.end()) return it->second;
  // Lines are short and asked again and again while a screen is laid out; a long run of
  // different ones (a scrolling log) starts the store over instead of growing it.
  if (shaped_.size() >= kShapedLinesKept) shaped_.clear();
  const ShapedLine line = LineShaper::Shape(
      logicalLine, rightToLeft, [this](char32_t c) { return FileIndexFor(c); },
      [this, size, style](int file) -> const FontFace& { return files_[size_t(file)]->Face(size, style); });
  const float scale = SizeScale(size);
  ShapedRun run;
  run.width = line.width * scale;
  run.glyphs.reserve(line.glyphs.size());
  for (const PlacedGlyph& g : line.glyphs) run.glyphs.push_back({g.file, g.glyph, Vector2{g.x * scale, g.y * scale}});
  return shaped_.emplace(std::move(key), run).first->second;
}

}  // namespace nv1
