#include "engine/platform/FontFace.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/core/Errors.h"
#include "engine/platform/TextLibraries.h"

namespace nv1 {
namespace {

// The libraries' tables: FreeType's is loaded before any face is made, HarfBuzz's (with the
// libraries it pulls in) at a face's first shaping or glyph image, so that a run that only
// measures text never loads it.
const FreeTypeFunctions& Ft() { return FreeTypeLibrary().Loaded(); }
const HarfBuzzFunctions& Hb() { return HarfBuzzLibrary().Loaded(); }

// One FreeType library for every face; opening and closing faces goes through it under its lock
// (FreeType's faces of one library must not be made or dropped at once).
std::mutex& FreeTypeLock() {
  static std::mutex lock;
  return lock;
}
FT_Library FreeType() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (Ft().Init_FreeType(&made) != 0) throw InvalidOperationError("[Font] FreeType cannot start");
    return made;
  }();
  return library;
}

// Light hinting keeps the outlines' shapes and still lands stems on whole pixels. The shaping
// path never takes a file's embedded bitmaps; the code-point path takes what the file has.
constexpr FT_Int32 kShapingLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
constexpr FT_Int32 kCodePointLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// 26.6 fixed point to whole pixels, rounded down or up.
int Floor26(FT_Pos value) { return int((value & -64) / 64); }
int Ceil26(FT_Pos value) { return Floor26(value + 63); }

// What a synthetic bold adds to a glyph's width and advance, whole pixels: a tenth of the size.
int BoldExtra(FT_Face face) { return face->size->metrics.y_ppem / 10; }

// The slant of a synthetic italic, as x moved per y (16.16 fixed point).
constexpr FT_Fixed kItalicShear = 0x366A;

// The character map the code points are looked up in: a full Unicode map when the file has one,
// else the first Windows Unicode, symbol, ISO Unicode or Apple Unicode map, else FreeType's own
// choice.
void SelectCharMap(FT_Face face) {
  for (int i = 0; i < face->num_charmaps; ++i) {
    const FT_CharMap map = face->charmaps[i];
    if (map->platform_id == 3 && map->encoding_id == 10) {
      Ft().Set_Charmap(face, map);
      return;
    }
  }
  for (int i = 0; i < face->num_charmaps; ++i) {
    const FT_CharMap map = face->charmaps[i];
    if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
        (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0) {
      Ft().Set_Charmap(face, map);
      return;
    }
  }
}

}  // namespace

FontFace::FontFace(std::shared_ptr<const FileBytes> bytes, const std::string& name, int pixelSize, FontStyle style)
    : bytes_(std::move(bytes)), pixelSize_(pixelSize), style_(style) {
  std::string missing;
  if (!FreeTypeLibrary().Load(&missing)) throw InvalidOperationError("[Font] " + name + ": " + missing);
  if (!bytes_ || bytes_->empty()) throw InvalidDataError("[Font] " + name + ": the font file is empty");
  FT_Face face = nullptr;
  {
    std::lock_guard<std::mutex> hold(FreeTypeLock());
    const FT_Error error = Ft().New_Memory_Face(FreeType(), reinterpret_cast<const FT_Byte*>(bytes_->data()),
                                              FT_Long(bytes_->size()), 0, &face);
    if (error != 0) {
      const char* reason = Ft().Error_String(error);
      throw InvalidDataError("[Font] " + name + ": not a font FreeType can open (" +
                             (reason ? std::string(reason) : "error " + std::to_string(error)) + ")");
    }
  }
  face_ = face;
  SelectCharMap(face);
  if (FT_IS_SCALABLE(face)) {
    Ft().Set_Char_Size(face, 0, FT_F26Dot6(pixelSize_) * 64, 0, 0);
    const FT_Fixed scale = face->size->metrics.y_scale;
    ascent_ = Ceil26(Ft().MulFix(face->ascender, scale));
    descent_ = std::max(0, -Ceil26(Ft().MulFix(face->descender, scale)));
    lineSkip_ = std::max(Ceil26(Ft().MulFix(face->height, scale)), ascent_ + descent_);
    height_ = Ceil26(Ft().MulFix(face->ascender - face->descender, scale));
  } else {
    // A bitmap-only file: its nearest strike.
    if (face->num_fixed_sizes > 0) Ft().Select_Size(face, 0);
    ascent_ = Ceil26(face->size->metrics.ascender);
    descent_ = std::max(0, -Ceil26(face->size->metrics.descender));
    lineSkip_ = std::max(Ceil26(face->size->metrics.height), ascent_ + descent_);
    height_ = Ceil26(face->size->metrics.height);
  }
  // Drawn synthetic even on a face with a bold or italic cut of its own.
  syntheticBold_ = IsBold(style_);
  syntheticItalic_ = IsItalic(style_);
}

FontFace::~FontFace() {
  if (hbFont_) Hb().font_destroy(hbFont_);
  if (face_) {
    std::lock_guard<std::mutex> hold(FreeTypeLock());
    Ft().Done_Face(face_);
  }
}

bool FontFace::HasGlyph(char32_t codePoint) const { return Ft().Get_Char_Index(face_, FT_ULong(codePoint)) != 0; }

bool FontFace::LoadCodePoint(char32_t codePoint) const {
  const FT_UInt glyph = Ft().Get_Char_Index(face_, FT_ULong(codePoint));
  return glyph != 0 && Ft().Load_Glyph(face_, glyph, kCodePointLoadFlags) == 0;
}

int FontFace::Advance(char32_t codePoint) const {
  if (!LoadCodePoint(codePoint)) return 0;
  FT_Pos advance = face_->glyph->metrics.horiAdvance;
  if (syntheticBold_) advance += FT_Pos(BoldExtra(face_)) * 64;
  return std::max(0, Ceil26(advance));
}

int FontFace::Kerning(char32_t left, char32_t right) const {
  // A byte-order mark is no character of the text.
  if (left == 0xFEFF || left == 0xFFFE || right == 0xFEFF || right == 0xFFFE) return 0;
  FT_Vector delta{0, 0};
  if (Ft().Get_Kerning(face_, Ft().Get_Char_Index(face_, FT_ULong(left)), Ft().Get_Char_Index(face_, FT_ULong(right)),
                     FT_KERNING_DEFAULT, &delta) != 0)
    return 0;
  return int(delta.x >> 6);
}

namespace {

// The inked part of a rendered coverage image (rows `pitch` bytes apart), cropped into `out`
// and placed by the image's own offset from the pen; false when nothing is inked.
bool CropInto(const uint8_t* pixels, int width, int rows, int pitch, int left, int top, GlyphBitmap& out) {
  int x0 = width, x1 = -1, y0 = rows, y1 = -1;
  auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(pitch) + size_t(x)]; };
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x)
      if (at(x, y) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return false;
  out.width = x1 - x0 + 1;
  out.height = y1 - y0 + 1;
  out.left = left + x0;
  out.top = top - y0;
  out.coverage.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = at(x0 + x, y0 + y);
  return true;
}

}  // namespace

bool FontFace::Rasterize(char32_t codePoint, GlyphBitmap& out) const {
  out = {};
  const FT_UInt mapped = Ft().Get_Char_Index(face_, FT_ULong(codePoint));
  if (mapped == 0 || Ft().Load_Glyph(face_, mapped, kCodePointLoadFlags) != 0) return false;
  // The image is placed against the mapped glyph's own left edge when that lies left of the pen.
  const int originX = std::max(0, -face_->glyph->bitmap_left);

  // The code point is shaped as a text of its own, in the font's default way (no script, left
  // to right): a character the font shows as nothing (a soft hyphen, a joiner) inks nothing.
  OpenShaping();
  hb_buffer_t* buffer = Hb().buffer_create();
  const uint32_t text = uint32_t(codePoint);
  Hb().buffer_add_utf32(buffer, &text, 1, 0, 1);
  Hb().buffer_set_direction(buffer, HB_DIRECTION_LTR);
  Hb().buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
  Hb().shape(hbFont_, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = Hb().buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = Hb().buffer_get_glyph_positions(buffer, nullptr);
  struct Placed {
    FT_UInt glyph;
    FT_Pos x, y;  // 26.6, y down from the box's top line
  };
  std::vector<Placed> placed;
  placed.reserve(count);
  FT_Pos pen = 0;
  for (unsigned i = 0; i < count; ++i) {
    placed.push_back({infos[i].codepoint, pen + positions[i].x_offset, FT_Pos(ascent_) * 64 - positions[i].y_offset});
    pen += positions[i].x_advance;
  }
  Hb().buffer_destroy(buffer);

  // The box the glyphs are drawn into: the pen's line from the top line (the ascent) to the
  // face's height below it, widened to each glyph's own box and to the pen's advance. Ink outside
  // it (a slanted glyph's foot left of its box) is cut off.
  const int extra = syntheticBold_ ? BoldExtra(face_) : 0;
  const int italicExtra = syntheticItalic_ ? int((kItalicShear * FT_Fixed(height_)) >> 16) : 0;
  int minX = 0, maxX = 0, minY = 0, maxY = height_;
  for (const Placed& p : placed) {
    if (Ft().Load_Glyph(face_, p.glyph, kCodePointLoadFlags) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    const int width = int(slot->bitmap.width) + extra +
                      (slot->format == FT_GLYPH_FORMAT_OUTLINE ? italicExtra : 0);
    const int x = Floor26(p.x) + slot->bitmap_left, y = Floor26(p.y) - slot->bitmap_top;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + width);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y + int(slot->bitmap.rows));
  }
  maxX = std::max(maxX, Floor26(pen));
  const int boxWidth = maxX - minX, boxHeight = maxY - minY;
  if (boxWidth <= 0 || boxHeight <= 0) return false;
  const int startX = -minX, startY = -minY;
  std::vector<uint8_t> box(size_t(boxWidth) * size_t(boxHeight), 0);

  for (const Placed& p : placed) {
    if (Ft().Load_Glyph(face_, p.glyph, kCodePointLoadFlags) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (syntheticItalic_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Matrix shear{1 << 16, kItalicShear, 0, 1 << 16};
      Ft().Outline_Transform(&slot->outline, &shear);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && Ft().Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0) continue;
    // A synthetic bold smears each row rightwards by its extra, one pixel at a time, adding the
    // coverage of the pixel to the left (clamped): the image grows by the extra.
    const int width = int(bitmap.width), rows = int(bitmap.rows), grown = width + extra;
    std::vector<uint8_t> image(size_t(grown) * size_t(rows), 0);
    for (int y = 0; y < rows; ++y) {
      const uint8_t* source = bitmap.buffer + size_t(y) * size_t(std::abs(bitmap.pitch));
      uint8_t* row = image.data() + size_t(y) * size_t(grown);
      std::copy(source, source + width, row);
      for (int pass = 0; pass < extra; ++pass)
        for (int x = grown - 1; x > 0; --x) row[x] = uint8_t(std::min(255, row[x] + row[x - 1]));
    }
    const int left = startX + Floor26(p.x) + slot->bitmap_left, top = startY + Floor26(p.y) - slot->bitmap_top;
    for (int y = std::max(0, -top); y < rows && top + y < boxHeight; ++y)
      for (int x = std::max(0, -left); x < grown && left + x < boxWidth; ++x)
        box[size_t(top + y) * size_t(boxWidth) + size_t(left + x)] |= image[size_t(y) * size_t(grown) + size_t(x)];
  }
  // The box's top row is taken as the ascent line: a glyph rising above the ascent is drawn as
  // far lower.
  return CropInto(box.data(), boxWidth, boxHeight, boxWidth, -originX, ascent_, out);
}

void FontFace::OpenShaping() const {
  if (hbFont_) return;
  HarfBuzzLibrary().Require();
  hbFont_ = Hb().ft_font_create_referenced(face_);
  Hb().ft_font_set_load_flags(hbFont_, kShapingLoadFlags);
}

std::vector<ShapedGlyph> FontFace::Shape(std::u32string_view text, size_t start, size_t length, bool rightToLeft) const {
  std::vector<ShapedGlyph> out;
  if (length == 0 || start + length > text.size()) return out;
  OpenShaping();
  hb_buffer_t* buffer = Hb().buffer_create();
  Hb().buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), unsigned(start),
                      int(length));
  Hb().buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  Hb().buffer_guess_segment_properties(buffer);
  Hb().shape(hbFont_, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = Hb().buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = Hb().buffer_get_glyph_positions(buffer, nullptr);
  out.reserve(count);
  // A synthetic bold glyph is grown rightwards by its extra: advancing by it too keeps joined
  // letters joined and the rest as far apart as before.
  const float boldExtra = IsBold(style_) ? float(BoldExtra(face_)) : 0.0f;
  for (unsigned i = 0; i < count; ++i) {
    const float advance = float(positions[i].x_advance) / 64.0f;
    out.push_back({infos[i].codepoint, infos[i].cluster, advance > 0 ? advance + boldExtra : advance,
                   float(positions[i].x_offset) / 64.0f, float(positions[i].y_offset) / 64.0f});
  }
  Hb().buffer_destroy(buffer);
  return out;
}

bool FontFace::RasterizeGlyph(uint32_t glyph, GlyphBitmap& out) const {
  out = {};
  if (Ft().Load_Glyph(face_, FT_UInt(glyph), kShapingLoadFlags) != 0) return false;
  FT_GlyphSlot slot = face_->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (IsBold(style_)) {
    const FT_Pos grow = FT_Pos(BoldExtra(face_)) * 64;
    Ft().Outline_EmboldenXY(&slot->outline, grow, 0);
    Ft().Outline_Translate(&slot->outline, grow / 2, 0);
  }
  if (IsItalic(style_)) Ft().GlyphSlot_Oblique(slot);
  if (Ft().Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  return CropInto(bitmap.buffer, int(bitmap.width), int(bitmap.rows), std::abs(bitmap.pitch), slot->bitmap_left,
                  slot->bitmap_top, out);
}

}  // namespace nv1
