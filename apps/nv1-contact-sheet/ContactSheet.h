#pragma once
// The contact sheet: golden images of the screens, paired by name across languages ("shop_EN.png"
// beside "shop_AR.png", either case), each scaled into a cell of the sheet: pairs side by side
// in rows, English on the left of its pair and Arabic on the right; a language missing leaves
// its cell dark red, so a screen without its Arabic image shows. Images with no language in
// their name are left out (they are not screens).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace nv1::tools {

struct ContactSheetEntry {
  std::string screen;            // folder and name without the language, e.g. "city/shop"
  std::filesystem::path english, arabic;  // empty when that language has no image
};

// The entries of the folders' PNGs, sorted by screen.
std::vector<ContactSheetEntry> GatherScreens(const std::vector<std::filesystem::path>& folders);

struct ContactSheetLayout {
  int cellWidth = 334, cellHeight = 188, gap = 6, pairsPerRow = 2;
};

// The sheet; an image that cannot be read leaves its cell dark red too (and is named in `problems`).
std::shared_ptr<Texture> DrawContactSheet(const std::vector<ContactSheetEntry>& entries, const ContactSheetLayout& layout,
                                          std::vector<std::string>& problems);

}  // namespace nv1::tools
