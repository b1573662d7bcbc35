#include "engine/ui/GlyphAtlas.h"

#include "engine/core/Errors.h"
#include "engine/platform/FontFace.h"

namespace nv1 {
namespace {

constexpr Color32 kEmpty{255, 255, 255, 0};

}  // namespace

GlyphAtlas::GlyphAtlas(std::string name, int pageSize, int maximumPages)
    : name_(std::move(name)), pageSize_(pageSize), maximumPages_(maximumPages) {
  if (pageSize_ < 8 || maximumPages_ < 1) throw ArgumentError("[GlyphAtlas] page size below 8 or no pages allowed");
}

void GlyphAtlas::AddPage() {
  auto page = std::make_shared<Texture>(pageSize_, pageSize_, kEmpty);
  page->set_name(name_ + " glyphs " + std::to_string(pages_.size()));
  page->set_filterMode(FilterMode::Bilinear);
  pages_.push_back(std::move(page));
  states_.emplace_back();
}

std::optional<RectInt> GlyphAtlas::Place(PageState& page, int width, int height) {
  // A shelf takes glyphs up to a little taller than the one that opened it, so a line of one
  // size packs tightly and a much smaller glyph does not waste a tall row.
  for (Shelf& shelf : page.shelves) {
    if (height <= shelf.height && height * 3 >= shelf.height * 2 && shelf.x + width <= pageSize_) {
      RectInt at{shelf.x, shelf.y, width, height};
      shelf.x += width;
      return at;
    }
  }
  if (page.nextY + height > pageSize_ || width > pageSize_) return std::nullopt;
  Shelf shelf{page.nextY, height, width};
  page.nextY += height;
  page.shelves.push_back(shelf);
  return RectInt{0, shelf.y, width, height};
}

std::optional<GlyphAtlas::Region> GlyphAtlas::Add(const GlyphBitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return std::nullopt;
  const int width = bitmap.width + 2 * kPadding, height = bitmap.height + 2 * kPadding;
  if (width > pageSize_ || height > pageSize_) return std::nullopt;

  std::optional<RectInt> cell;
  size_t pageIndex = 0;
  auto placeAnywhere = [&] {
    for (size_t i = 0; i < states_.size() && !cell; ++i) {
      cell = Place(states_[i], width, height);
      pageIndex = i;
    }
    return cell.has_value();
  };
  if (!placeAnywhere()) {
    // Clear() leaves one emptied page, and an empty page takes any glyph that fits a page.
    if (int(pages_.size()) >= maximumPages_) {
      Clear();
    } else {
      AddPage();
    }
    if (!placeAnywhere()) return std::nullopt;
  }

  Texture& page = *pages_[pageIndex];
  std::vector<uint8_t>& pixels = page.mutablePixels();
  const RectInt inner{cell->x + kPadding, cell->y + kPadding, bitmap.width, bitmap.height};
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const size_t at = (size_t(inner.y + y) * size_t(pageSize_) + size_t(inner.x + x)) * 4;
      pixels[at + 3] = bitmap.coverage[size_t(y) * size_t(bitmap.width) + size_t(x)];
    }
  }
  page.Touch();
  return Region{pages_[pageIndex], inner};
}

void GlyphAtlas::Clear() {
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->Fill(kEmpty);
    states_[i] = {};
  }
  // One emptied page is enough to start over with; the rest are dropped so the memory goes.
  if (pages_.size() > 1) {
    pages_.resize(1);
    states_.resize(1);
  }
  ++generation_;
}

}  // namespace nv1
