// The contact sheet pairs a screen's images across languages by name and puts each in its cell:
// English left, Arabic right, dark red where a language has no image or the image is damaged;
// images without a language in their name are not screens.
#include <gtest/gtest.h>

#include <fstream>

#include "apps/nv1-contact-sheet/ContactSheet.h"
#include "support/TempDirectory.h"

namespace nv1::tools {
namespace {

const Color32 kRed{220, 0, 0, 255}, kBlue{0, 0, 220, 255}, kGreen{0, 200, 0, 255};
const Color32 kMissing{90, 16, 16, 255};

void WriteImage(const std::filesystem::path& path, Color32 colour) { Texture(40, 20, colour).SavePng(path.string()); }

TEST(ContactSheetTest, ScreensArePairedByNameAndEachLanguageFillsItsCell) {
  nv1::testing::TempDirectory scratch;
  const auto city = scratch.path() / "city";
  std::filesystem::create_directories(city);
  WriteImage(city / "shop_EN.png", kRed);
  WriteImage(city / "shop_ar.png", kBlue);  // either case
  WriteImage(city / "gang_en.png", kGreen);   // no Arabic
  WriteImage(city / "arabic_texts.png", kRed);  // no language: not a screen
  std::ofstream(city / "map_AR.png") << "not a picture";

  const auto entries = GatherScreens({city});
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].screen, "city/gang");
  EXPECT_TRUE(entries[0].arabic.empty());
  EXPECT_EQ(entries[1].screen, "city/map");
  EXPECT_TRUE(entries[1].english.empty());
  EXPECT_EQ(entries[2].screen, "city/shop");

  // One screen a row: the cells' centres.
  const ContactSheetLayout layout{.cellWidth = 40, .cellHeight = 20, .gap = 2, .pairsPerRow = 1};
  std::vector<std::string> problems;
  const auto sheet = DrawContactSheet(entries, layout, problems);
  ASSERT_EQ(problems.size(), 1u) << "the damaged image is named";
  EXPECT_NE(problems[0].find("map_AR.png"), std::string::npos) << problems[0];
  const int pairX = layout.gap * 4 / 2, englishX = pairX + 20, arabicX = pairX + 40 + layout.gap + 20;
  auto rowY = [&](int row) { return layout.gap + row * (layout.cellHeight + layout.gap) + 10; };
  EXPECT_EQ(sheet->GetPixel(englishX, rowY(0)), kGreen);
  EXPECT_EQ(sheet->GetPixel(arabicX, rowY(0)), kMissing) << "no Arabic gang image";
  EXPECT_EQ(sheet->GetPixel(englishX, rowY(1)), kMissing) << "no English map image";
  EXPECT_EQ(sheet->GetPixel(arabicX, rowY(1)), kMissing) << "a damaged image";
  EXPECT_EQ(sheet->GetPixel(englishX, rowY(2)), kRed);
  EXPECT_EQ(sheet->GetPixel(arabicX, rowY(2)), kBlue);
}

}  // namespace
}  // namespace nv1::tools
