#pragma once
// A font as texts use it: a chain of font files, the first the font's own face and the rest
// its fallbacks (Latin, then CJK, then Arabic, as the package lists them), and one glyph
// atlas. Every code point is drawn by the first file of the chain that holds it, so a Latin
// font shows Chinese names and Arabic rows without missing-glyph boxes. A code point that no
// file holds advances by nothing and draws nothing (a tab advances like a space), and is
// reported once as a warning.
//
// Lines are shaped (engine/ui/LineShaper) over the same chain, glyphs kept in the same atlas by
// their file and glyph index; shaped lines are kept for reuse, as line breaking and best fit ask
// for the same ones over and over.
//
// Line metrics are the first file's, whatever file draws a glyph: lines of a text keep one
// height. Measures are whole pixels of the face at the font size, taken as units, so a text
// measures the same at every canvas scale; glyph images are drawn for the density asked,
// up to kMaximumRasterPixels, and scaled beyond it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ui/FontFile.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextMeasurer.h"

namespace nv1 {

class Font : public TextMeasurer {
 public:
  // Glyph images are drawn at most this many pixels per em.
  static constexpr int kMaximumRasterPixels = 256;
  // Shaped lines kept before the store starts over.
  static constexpr size_t kShapedLinesKept = 4096;

  // A fallback opened only when a text first needs a code point the files before it lack (a
  // Latin font need not hold a 16 MB CJK file until a Chinese name shows). `open` gives null
  // when the file cannot be had; the chain then goes on without it.
  struct LazyFallback {
    std::string name;
    std::function<std::shared_ptr<FontFile>()> open;
  };

  // `files` holds the font's own file first, then fallbacks already open; `lazy` the
  // fallbacks after them. Empty or null files are an ArgumentError.
  Font(std::string name, std::vector<std::shared_ptr<FontFile>> files, std::vector<LazyFallback> lazy = {});
  // A font over the files at these paths that can be read and opened, in that order; null
  // when none can. For text that must show when no package font is there.
  static std::shared_ptr<Font> FromFilePaths(std::string name, const std::vector<std::string>& paths);

  const std::string& name() const override { return name_; }
  // The files opened so far, in chain order.
  const std::vector<std::shared_ptr<FontFile>>& files() const { return files_; }
  size_t unopenedFallbacks() const { return lazy_.size() - nextLazy_; }
  // The index in files() of the file that draws the code point; -1 when none holds it.
  int FileIndexFor(char32_t codePoint);

  FontLineMetrics LineMetrics(int size, FontStyle style) override;
  float Advance(char32_t codePoint, int size, FontStyle style) override;
  float Kerning(char32_t left, char32_t right, int size, FontStyle style) override;
  bool HasGlyph(char32_t codePoint) override;
  bool GetGlyphQuad(char32_t codePoint, int size, FontStyle style, float pixelsPerUnit, GlyphQuad& out) override;
  uint64_t glyphGeneration() const override { return atlas_.generation(); }
  bool ShapesText() const override { return true; }
  ShapedRun ShapeLine(std::u32string_view logicalLine, bool rightToLeft, int size, FontStyle style) override;
  bool GetShapedGlyphQuad(int face, uint32_t glyph, int size, FontStyle style, float pixelsPerUnit,
                          GlyphQuad& out) override;

  GlyphAtlas& atlas() { return atlas_; }

 private:
  struct RasterGlyph {
    bool inked = false;
    GlyphAtlas::Region region;
    int left = 0, top = 0;
  };
  static uint64_t Key(char32_t codePoint, int size, FontStyle style) {
    return uint64_t(codePoint) | uint64_t(uint32_t(size)) << 21 | uint64_t(style) << 53;
  }
  const RasterGlyph& Raster(char32_t codePoint, int fileIndex, int pixels, FontStyle style);
  // The same by glyph index; glyph images of shaped lines are kept apart from code points'.
  const RasterGlyph& RasterById(uint32_t glyph, int fileIndex, int pixels, FontStyle style);
  const RasterGlyph& Cached(std::unordered_map<uint64_t, RasterGlyph>& cache, uint64_t key,
                            const std::function<bool(GlyphBitmap&)>& rasterize);
  bool QuadOf(const RasterGlyph& glyph, int size, int pixels, GlyphQuad& out) const;
  int RasterPixels(int size, float pixelsPerUnit) const;

  std::string name_;
  std::vector<std::shared_ptr<FontFile>> files_;
  std::vector<LazyFallback> lazy_;
  size_t nextLazy_ = 0;
  GlyphAtlas atlas_;
  std::unordered_map<char32_t, int> fileFor_;
  std::unordered_map<uint64_t, float> advances_;
  std::unordered_map<uint64_t, float> kernings_;
  std::unordered_map<uint64_t, RasterGlyph> rasters_;
  std::unordered_map<uint64_t, RasterGlyph> glyphRasters_;
  struct ShapedKey {
    std::u32string line;
    int size;
    FontStyle style;
    bool rightToLeft;
    bool operator==(const ShapedKey&) const = default;
  };
  struct ShapedKeyHash {
    size_t operator()(const ShapedKey& k) const {
      return std::hash<std::u32string>()(k.line) ^ (size_t(k.size) * 8 + size_t(k.style) * 2 + size_t(k.rightToLeft));
    }
  };
  std::unordered_map<ShapedKey, ShapedRun, ShapedKeyHash> shaped_;
  uint64_t rastersGeneration_ = 0;
  std::unordered_set<char32_t> reportedMissing_;
};

}  // namespace nv1
