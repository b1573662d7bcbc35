/*
 * Draws the library's animations into PNG sheets for looking at, one row per animation and one
 * column per chosen frame. Write makes a sheet for each character, then pages of effects, then one
 * for the interface. Sheet picks the frames and the scale of a row, and DrawFrame composes the
 * node tree and paints its leaves on a software canvas. One sprite cache serves all sheets, so an
 * image is drawn from its recipe once.
 */
#include "apps/nv1-pack/anim/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "apps/nv1-pack/ArtGenerator.h"
#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/anim/AnimLibrary.h"

namespace nv1::pack::anim {

namespace {

// Four bytes per pixel, red, green, blue and alpha, in rows from the top.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};

// An opaque picture: the constructor sets alpha to 255, and Fill and Draw change only the three
// colour bytes.
class Canvas {
 public:
  Canvas(int w, int h, uint8_t grey) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4) {
    for (size_t i = 0; i < px_.size(); i += 4) { px_[i] = px_[i + 1] = px_[i + 2] = grey; px_[i + 3] = 255; }
  }
  // x1 and y1 are exclusive, and the box is cut to the canvas, so callers may pass one that sticks
  // out.
  void Fill(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
        uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
        p[0] = r; p[1] = g; p[2] = b;
      }
  }
  // Draws a sprite through a world matrix; (ox, oy) is where world (0, 0) lands, y down.
  void Draw(const Image& sprite, const Affine& m, const std::array<float, 4>& mul, const std::array<float, 4>& off,
            float ox, float oy, float scale, int clipX0, int clipY0, int clipX1, int clipY1) {
    const float det = m.m00 * m.m11 - m.m01 * m.m10;
    // A matrix with no area, such as a scale of 0, cannot be inverted below and would show nothing
    // anyway.
    if (std::abs(det) < 1e-8f || mul[3] <= 0.001f) return;
    const float hw = float(sprite.w) / 2, hh = float(sprite.h) / 2;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    // The four transformed corners give the box on the canvas to scan. World y points up and
    // canvas y down, hence the minus.
    for (const auto& [lx, ly] : {std::pair{-hw, -hh}, std::pair{hw, -hh}, std::pair{hw, hh}, std::pair{-hw, hh}}) {
      const float wx = m.m00 * lx + m.m01 * ly + m.m03, wy = m.m10 * lx + m.m11 * ly + m.m13;
      minX = std::min(minX, ox + wx * scale); maxX = std::max(maxX, ox + wx * scale);
      minY = std::min(minY, oy - wy * scale); maxY = std::max(maxY, oy - wy * scale);
    }
    // Only the clip box limits the scan, so it must lie inside the canvas; pixel writes below have
    // no check of their own.
    const int x0 = std::max(clipX0, int(std::floor(minX))), x1 = std::min(clipX1, int(std::ceil(maxX)));
    const int y0 = std::max(clipY0, int(std::floor(minY))), y1 = std::min(clipY1, int(std::ceil(maxY)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // Goes backwards from each canvas pixel's centre to the sprite, which leaves no holes when
        // the sprite is enlarged or turned. With no transform, scale 1, origin (50, 50) and a
        // 10x10 sprite, canvas pixel (50, 49) is world (0.5, 0.5) and reads sprite pixel (5, 4).
        const float wx = (float(x) + 0.5f - ox) / scale - m.m03, wy = (oy - float(y) - 0.5f) / scale - m.m13;
        const float lx = (m.m11 * wx - m.m01 * wy) / det, ly = (-m.m10 * wx + m.m00 * wy) / det;
        const int sx = int(std::floor(lx + hw)), sy = int(std::floor(hh - ly));
        if (sx < 0 || sy < 0 || sx >= sprite.w || sy >= sprite.h) continue;
        const uint8_t* t = &sprite.px[(size_t(sy) * size_t(sprite.w) + size_t(sx)) * 4];
        const float a = float(t[3]) / 255 * std::clamp(mul[3], 0.0f, 1.0f);
        if (a <= 0) continue;
        uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
        for (int c = 0; c < 3; ++c) {
          // Negative offsets count as 0 here, and the alpha offset is not used.
          const float v = std::clamp(float(t[c]) / 255 * mul[size_t(c)] + std::max(0.0f, off[size_t(c)]), 0.0f, 1.0f);
          // Normal alpha blending over what is already there, which is why leaves must be drawn
          // from back to front.
          p[c] = uint8_t(std::lround((v * a + float(p[c]) / 255 * (1 - a)) * 255));
        }
      }
  }
  std::string Png() const { return ArtGenerator::EncodePng(px_, w_, h_); }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

// Draws an image on first use and keeps it. References from Get stay valid while others are added,
// since a std::map does not move its elements. The library must outlive this object.
class Sprites {
 public:
  explicit Sprites(const AnimLibrary& library) : library_(library) {}
  const Image& Get(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    Image image;
    image.px = ArtGenerator::DrawImage(library_.sprites.at(name).recipe, "sprite " + name, image.w, image.h);
    return cache_.emplace(name, std::move(image)).first->second;
  }

 private:
  const AnimLibrary& library_;
  std::map<std::string, Image> cache_;
};

void DrawFrame(Canvas& canvas, Sprites& sprites, const AnimDoc& doc, int frame, float ox, float oy, float scale, int cx0,
               int cy0, int cx1, int cy1) {
  std::vector<int> leaves;
  for (size_t n = 0; n < doc.nodes.size(); ++n)
    if (!doc.nodes[n].sprite.empty()) leaves.push_back(int(n));
  // The sort is stable, so among leaves of equal sorting order the later node is drawn on top.
  std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) { return doc.nodes[size_t(a)].sortingOrder < doc.nodes[size_t(b)].sortingOrder; });
  for (int leaf : leaves) {
    std::array<float, 4> mul, off;
    doc.WorldColor(leaf, frame, mul, off);
    canvas.Draw(sprites.Get(doc.nodes[size_t(leaf)].sprite), doc.WorldMatrix(leaf, frame), mul, off, ox, oy, scale, cx0, cy0, cx1, cy1);
  }
}

// Frames shown for an animation: evenly spaced, with its first collision frame among them.
std::vector<int> Columns(const AnimDoc& doc) {
  // The first column shows frame 0 and the last shows frameCount - 1; a short animation repeats
  // frames.
  std::vector<int> frames;
  for (int c = 0; c < ContactSheet::kColumns; ++c)
    frames.push_back(doc.frameCount <= 1 ? 0 : int(std::lround(float(c) * float(doc.frameCount - 1) / float(ContactSheet::kColumns - 1))));
  if (!doc.collisions.empty()) {
    size_t nearest = 0;
    for (size_t i = 0; i < frames.size(); ++i)
      if (std::abs(frames[i] - doc.collisions[0]) < std::abs(frames[nearest] - doc.collisions[0])) nearest = i;
    // The nearest column gives way to the collision frame: columns 0, 5 and 10 with a collision at
    // 6 become 0, 6 and 10. On a tie the earlier column is replaced.
    frames[nearest] = doc.collisions[0];
  }
  return frames;
}

// The box (x0, y0, x1, y1, y up) every drawn part covers at the given frames.
std::array<float, 4> Bounds(Sprites& sprites, const AnimDoc& doc, const std::vector<int>& frames) {
  // Starts inside out so that the first corner sets all four sides; it stays that way if the
  // animation has no sprites.
  std::array<float, 4> box{1e9f, 1e9f, -1e9f, -1e9f};
  for (int frame : frames)
    for (size_t n = 0; n < doc.nodes.size(); ++n) {
      if (doc.nodes[n].sprite.empty()) continue;
      const Image& image = sprites.Get(doc.nodes[n].sprite);
      const Affine m = doc.WorldMatrix(int(n), frame);
      const float hw = float(image.w) / 2, hh = float(image.h) / 2;
      for (const auto& [lx, ly] : {std::pair{-hw, -hh}, std::pair{hw, -hh}, std::pair{hw, hh}, std::pair{-hw, hh}}) {
        const float x = m.m00 * lx + m.m01 * ly + m.m03, y = m.m10 * lx + m.m11 * ly + m.m13;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    }
  return box;
}

// scale <= 0 frames each row to its own drawn box (effects and interface animations of any size).
void Sheet(const AnimLibrary& library, Sprites& sprites, const std::vector<const AnimDoc*>& docs, int cell, float scale,
           float baseline, const std::filesystem::path& png) {
  constexpr int kGap = 4;
  const int width = ContactSheet::kColumns * (cell + kGap) + kGap, height = int(docs.size()) * (cell + kGap) + kGap;
  // With no rows the computed height is just one gap, and the minimum still gives a small valid
  // picture.
  Canvas canvas(width, std::max(height, 8), 52);
  // The text file beside the picture lists the animation names in row order, as the sheet itself
  // carries no labels.
  std::ofstream names(std::filesystem::path(png).replace_extension(".txt"));
  for (size_t r = 0; r < docs.size(); ++r) {
    const AnimDoc& doc = *docs[r];
    names << doc.name << "\n";
    const std::vector<int> frames = Columns(doc);
    float rowScale = scale, originX = float(cell) / 2, originY = float(cell) * baseline;
    if (scale <= 0) {
      const std::array<float, 4> box = Bounds(sprites, doc, frames);
      // The minimum of 1 avoids dividing by zero and also covers the inside-out box of an
      // animation without sprites.
      const float w = std::max(1.0f, box[2] - box[0]), h = std::max(1.0f, box[3] - box[1]);
      // Fits the box into 90 percent of the cell and enlarges at most 1.5 times. In a cell of 170,
      // a box of 340 by 100 allows 0.45 and 1.53, so 0.45 is used.
      rowScale = std::min({1.5f, float(cell) * 0.9f / w, float(cell) * 0.9f / h});
      // Shifts the origin so that the middle of the box falls on the middle of the cell; the sign
      // differs for y because the canvas counts downwards.
      originX = float(cell) / 2 - (box[0] + box[2]) / 2 * rowScale;
      originY = float(cell) / 2 + (box[1] + box[3]) / 2 * rowScale;
    }
    for (int c = 0; c < ContactSheet::kColumns; ++c) {
      const int x0 = kGap + c * (cell + kGap), y0 = kGap + int(r) * (cell + kGap);
      canvas.Fill(x0, y0, x0 + cell, y0 + cell, 92, 98, 110);
      canvas.Fill(x0, y0 + int(float(cell) * baseline), x0 + cell, y0 + int(float(cell) * baseline) + 1, 70, 74, 84);
      const bool hit = std::find(doc.collisions.begin(), doc.collisions.end(), frames[size_t(c)]) != doc.collisions.end();
      // A red strip marks a collision frame. It is painted before the sprites, so a part that
      // reaches the bottom of the cell can cover it.
      if (hit) canvas.Fill(x0, y0 + cell - 4, x0 + cell, y0 + cell, 220, 40, 40);
      DrawFrame(canvas, sprites, doc, frames[size_t(c)], float(x0) + originX, float(y0) + originY, rowScale, x0, y0, x0 + cell,
                y0 + cell);
    }
  }
  (void)library;
  PackContext::WriteFile(png, canvas.Png());
}

}  // namespace

int ContactSheet::Write(const AnimLibrary& library, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  Sprites sprites(library);
  int written = 0;
  for (const CharacterInfo& character : library.characters) {
    std::vector<const AnimDoc*> docs;
    // The pointers stay good because the library is const here and its documents no longer move.
    for (const std::string& name : character.templates) docs.push_back(library.Find(name));
    // Big characters are drawn smaller so a raised arm or a hat stays inside its cell.
    const float height = docs.empty() ? 0 : docs.front()->contentHeight;
    // A content height of 125 gives a scale of 0.8; heights up to 100 are drawn at full size.
    Sheet(library, sprites, docs, 170, height > 100 ? 100 / height : 1.0f, 0.78f, folder / (character.prefix + ".png"));
    ++written;
  }
  std::vector<const AnimDoc*> effects, ui;
  for (const AnimDoc& doc : library.docs) {
    // The interface test comes first in the sorting below, and whatever is neither interface nor a
    // character's own template counts as an effect.
    const bool isUi = doc.name.starts_with("mov_ui_") || doc.name == "mov_loading" || doc.name == "mov_qx_logo";
    bool isCharacter = false;
    for (const CharacterInfo& c : library.characters)
      isCharacter = isCharacter || std::find(c.templates.begin(), c.templates.end(), doc.name) != c.templates.end();
    if (isUi) ui.push_back(&doc);
    else if (!isCharacter) effects.push_back(&doc);
  }
  // Effects come in pages of a dozen rows, small enough to look at.
  constexpr size_t kRows = 12;
  // 30 effects make pages of 12, 12 and 6 rows; with no effects no page is written.
  for (size_t page = 0; page * kRows < effects.size(); ++page) {
    const std::vector<const AnimDoc*> rows(effects.begin() + long(page * kRows), effects.begin() + long(std::min(effects.size(), (page + 1) * kRows)));
    Sheet(library, sprites, rows, 170, 0, 0.7f, folder / ("effects_" + std::to_string(page + 1) + ".png"));
    ++written;
  }
  // The interface sheet is written even when it has no rows, so the returned count always includes
  // it.
  Sheet(library, sprites, ui, 200, 0, 0.85f, folder / "ui.png");
  return written + 1;
}

}  // namespace nv1::pack::anim
