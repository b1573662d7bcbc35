/*
 * Pairs screen images by language and paints them on one sheet. GatherScreens collects files in a
 * map keyed by folder and screen name, so the English and Arabic images meet in one entry whatever
 * order a folder lists them in. DrawContactSheet lays the entries out in the order given, passing
 * each image it loads to Blit and filling the cell with kMissing where there is no path or the
 * load throws. A failed load is noted in `problems` and the remaining cells are still drawn.
 */
#include "apps/nv1-contact-sheet/ContactSheet.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>

namespace nv1::tools {

namespace {

const Color32 kBackground{24, 24, 28, 255};
const Color32 kMissing{90, 16, 16, 255};

// "shop_EN" -> ("shop", "en"); no language suffix -> empty language.
std::pair<std::string, std::string> SplitLanguage(const std::string& stem) {
  // The last underscore decides, so "city_hall_AR" gives "city_hall" and "ar". Any other ending,
  // as in "city_hall", returns the whole stem with an empty language, and GatherScreens then skips
  // the file.
  const size_t underscore = stem.rfind('_');
  if (underscore == std::string::npos) return {stem, ""};
  std::string language = stem.substr(underscore + 1);
  std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return std::tolower(c); });
  if (language != "en" && language != "ar") return {stem, ""};
  return {stem.substr(0, underscore), language};
}

void Fill(Texture& sheet, int x0, int y0, int w, int h, Color32 colour) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) sheet.SetPixel(x, y, colour);
}

// The image scaled to fit the cell, its aspect kept, by box filtering (each cell pixel the mean
// of the source pixels it covers), centred.
void Blit(Texture& sheet, const Texture& image, int x0, int y0, int w, int h) {
  // The smaller ratio lets the whole image fit: 200 x 100 in a 100 x 100 cell gives 0.5, so it is
  // drawn 100 x 50, starting 25 pixels down.
  const double scale = std::min(static_cast<double>(w) / image.width(), static_cast<double>(h) / image.height());
  const int dw = std::max(1, static_cast<int>(image.width() * scale)), dh = std::max(1, static_cast<int>(image.height() * scale));
  const int ox = x0 + (w - dw) / 2, oy = y0 + (h - dh) / 2;
  for (int y = 0; y < dh; ++y) {
    // At least one source row is taken even when enlarging: 2 rows drawn as 4 would otherwise give
    // row 0 the empty range 0 to 0, leaving n at 0 for the division below.
    const int sy0 = y * image.height() / dh, sy1 = std::max(sy0 + 1, (y + 1) * image.height() / dh);
    for (int x = 0; x < dw; ++x) {
      const int sx0 = x * image.width() / dw, sx1 = std::max(sx0 + 1, (x + 1) * image.width() / dw);
      unsigned r = 0, g = 0, b = 0, n = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          const Color32 c = image.GetPixel(sx, sy);
          // Transparent pixels over the sheet's background.
          r += (c.r * c.a + kBackground.r * (255 - c.a)) / 255;
          g += (c.g * c.a + kBackground.g * (255 - c.a)) / 255;
          b += (c.b * c.a + kBackground.b * (255 - c.a)) / 255;
          ++n;
        }
      sheet.SetPixel(ox + x, oy + y, {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255});
    }
  }
}

}  // namespace

std::vector<ContactSheetEntry> GatherScreens(const std::vector<std::filesystem::path>& folders) {
  std::map<std::string, ContactSheetEntry> byScreen;
  for (const auto& folder : folders) {
    // With an error code passed, a folder that cannot be opened gives an empty iteration instead
    // of an exception.
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
      if (file.path().extension() != ".png") continue;
      const auto [name, language] = SplitLanguage(file.path().stem().string());
      if (language.empty()) continue;
      const std::string screen = folder.filename().string() + "/" + name;
      ContactSheetEntry& entry = byScreen[screen];
      entry.screen = screen;
      (language == "en" ? entry.english : entry.arabic) = file.path();
    }
  }
  std::vector<ContactSheetEntry> entries;
  for (auto& [screen, entry] : byScreen) entries.push_back(std::move(entry));
  return entries;
}

std::shared_ptr<Texture> DrawContactSheet(const std::vector<ContactSheetEntry>& entries, const ContactSheetLayout& layout,
                                          std::vector<std::string>& problems) {
  const int columns = 2 * layout.pairsPerRow;
  // Rounded up: 5 entries at 2 pairs per row make (5 + 1) / 2 = 3 rows.
  const int rows = std::max(1, static_cast<int>((entries.size() + layout.pairsPerRow - 1) / layout.pairsPerRow));
  // A wider gap between pairs than between the two languages of one screen.
  const int pairGap = layout.gap * 4;
  const int width = columns * layout.cellWidth + layout.pairsPerRow * (layout.gap + pairGap);
  const int height = rows * (layout.cellHeight + layout.gap) + layout.gap;
  auto sheet = std::make_shared<Texture>(width, height, kBackground);
  for (size_t i = 0; i < entries.size(); ++i) {
    const int row = static_cast<int>(i) / layout.pairsPerRow, pair = static_cast<int>(i) % layout.pairsPerRow;
    const int y = layout.gap + row * (layout.cellHeight + layout.gap);
    // Half a pair gap is left at each side. In the default layout pair 1 starts at 12 + (668 + 6 +
    // 24) = 710 and its right cell ends at 1384, 12 short of the sheet's width of 1396.
    const int pairX = pairGap / 2 + pair * (2 * layout.cellWidth + layout.gap + pairGap);
    const std::filesystem::path* images[] = {&entries[i].english, &entries[i].arabic};
    for (int side = 0; side < 2; ++side) {
      const int x = pairX + side * (layout.cellWidth + layout.gap);
      if (images[side]->empty()) {
        Fill(*sheet, x, y, layout.cellWidth, layout.cellHeight, kMissing);
        continue;
      }
      try {
        Blit(*sheet, *Texture::LoadFile(images[side]->string()), x, y, layout.cellWidth, layout.cellHeight);
      } catch (const std::exception& e) {
        problems.push_back(e.what());
        Fill(*sheet, x, y, layout.cellWidth, layout.cellHeight, kMissing);
      }
    }
  }
  return sheet;
}

}  // namespace nv1::tools
