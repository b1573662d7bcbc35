// Packing glyph images into atlas pages: no overlap with the padding kept, coverage copied into
// the alpha of white texels, a new page when one is full, and starting over at the page limit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Errors.h"
#include "engine/platform/FontFace.h"
#include "engine/ui/GlyphAtlas.h"

namespace nv1 {
namespace {

GlyphBitmap Bitmap(int width, int height, uint8_t seed) {
  GlyphBitmap b;
  b.width = width;
  b.height = height;
  for (int i = 0; i < width * height; ++i) b.coverage.push_back(uint8_t(seed + i * 7));
  return b;
}

bool Overlap(const RectInt& a, const RectInt& b, int pad) {
  return a.x - pad < b.x + b.width + pad && b.x - pad < a.x + a.width + pad && a.y - pad < b.y + b.height + pad &&
         b.y - pad < a.y + a.height + pad;
}

TEST(GlyphAtlasTest, PackedImagesKeepApartAndCarryTheirCoverage) {
  GlyphAtlas atlas("test", 64, 4);
  const struct {
    int w, h;
  } sizes[] = {{10, 12}, {5, 12}, {20, 9}, {3, 3}, {12, 12}, {30, 20}, {8, 11}, {60, 4}, {1, 1}, {14, 12}};
  std::vector<GlyphAtlas::Region> placed;
  std::vector<GlyphBitmap> bitmaps;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    bitmaps.push_back(Bitmap(sizes[i].w, sizes[i].h, uint8_t(i * 13 + 1)));
    auto region = atlas.Add(bitmaps.back());
    ASSERT_TRUE(region.has_value()) << i;
    placed.push_back(*region);
  }
  EXPECT_EQ(atlas.generation(), 1u);
  for (size_t i = 0; i < placed.size(); ++i) {
    const RectInt& r = placed[i].pixels;
    EXPECT_EQ(r.width, bitmaps[i].width);
    EXPECT_EQ(r.height, bitmaps[i].height);
    EXPECT_GE(r.x, GlyphAtlas::kPadding);
    EXPECT_GE(r.y, GlyphAtlas::kPadding);
    EXPECT_LE(r.x + r.width + GlyphAtlas::kPadding, 64);
    EXPECT_LE(r.y + r.height + GlyphAtlas::kPadding, 64);
    for (size_t j = 0; j < i; ++j)
      if (placed[j].page == placed[i].page) {
        EXPECT_FALSE(Overlap(r, placed[j].pixels, GlyphAtlas::kPadding)) << i << " " << j;
      }
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        const Color32 p = placed[i].page->GetPixel(r.x + x, r.y + y);
        ASSERT_EQ(p.a, bitmaps[i].coverage[size_t(y * r.width + x)]) << i;
        ASSERT_EQ(p.r & p.g & p.b, 255);
      }
  }
  EXPECT_GT(atlas.pages().size(), 1u);  // 64 x 64 cannot hold them all
}

TEST(GlyphAtlasTest, StartsOverWhenTheLastPageIsFull) {
  GlyphAtlas atlas("test", 32, 2);
  const GlyphBitmap big = Bitmap(28, 28, 5);  // one per page with its padding
  auto first = atlas.Add(big);
  auto second = atlas.Add(big);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->page, second->page);
  const uint64_t before = first->page->version();

  auto third = atlas.Add(big);
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(atlas.generation(), 2u);
  EXPECT_EQ(atlas.pages().size(), 1u);
  // The kept page was emptied and holds the new image; the dropped one stays a valid texture.
  EXPECT_EQ(third->page, first->page);
  EXPECT_GT(first->page->version(), before);
  EXPECT_EQ(second->page->width(), 32);
  EXPECT_EQ(third->page->GetPixel(0, 0).a, 0);
}

TEST(GlyphAtlasTest, ImagesThatCannotBePlacedAreRefused) {
  GlyphAtlas atlas("test", 32, 2);
  EXPECT_FALSE(atlas.Add(GlyphBitmap{}).has_value());
  EXPECT_FALSE(atlas.Add(Bitmap(31, 4, 1)).has_value());  // wider than a page with its padding
  EXPECT_FALSE(atlas.Add(Bitmap(4, 40, 1)).has_value());
  EXPECT_EQ(atlas.generation(), 1u);
  EXPECT_THROW(GlyphAtlas("bad", 4, 1), ArgumentError);
  EXPECT_THROW(GlyphAtlas("bad", 64, 0), ArgumentError);
}

}  // namespace
}  // namespace nv1
