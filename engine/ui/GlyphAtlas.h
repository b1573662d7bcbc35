#pragma once
// Texture pages that glyph images are packed into, row by row on shelves. A page is an RGBA
// texture that is white everywhere, its alpha the glyphs' coverage, so a draw tints it with the
// vertex colour and bilinear sampling never bleeds a dark fringe. Pages are ordinary textures:
// the render device uploads one again after glyphs were added to it.
//
// When every page is full and no page may be added, the atlas starts over: all pages are
// emptied (the texture objects stay, so nothing dangles) and the generation moves, telling
// whoever holds quads from before to ask again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace nv1 {

struct GlyphBitmap;

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 512;
  static constexpr int kMaximumPages = 16;
  // Empty pixels kept around every glyph so that bilinear sampling stays inside its own image.
  static constexpr int kPadding = 1;

  struct Region {
    std::shared_ptr<Texture> page;
    RectInt pixels;  // the glyph's image inside the page, top-left origin
  };

  explicit GlyphAtlas(std::string name, int pageSize = kPageSize, int maximumPages = kMaximumPages);

  // Copies the image into a page. None for an empty image or one larger than a page.
  std::optional<Region> Add(const GlyphBitmap& bitmap);
  // Empties every page and moves the generation.
  void Clear();

  uint64_t generation() const { return generation_; }
  const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }
  int pageSize() const { return pageSize_; }

 private:
  struct Shelf {
    int y = 0, height = 0, x = 0;
  };
  struct PageState {
    std::vector<Shelf> shelves;
    int nextY = 0;
  };

  std::optional<RectInt> Place(PageState& page, int width, int height);
  void AddPage();

  std::string name_;
  int pageSize_;
  int maximumPages_;
  std::vector<std::shared_ptr<Texture>> pages_;
  std::vector<PageState> states_;
  uint64_t generation_ = 1;
};

}  // namespace nv1
