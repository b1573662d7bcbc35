// A new player's first road, played on the built game and package as a user would, headless by
// scripted input through the real event system in a fresh data folder: the logo and the title,
// a tap to start, the street map, the start button on the tutorial stage, its script played
// through by scripted input (CityScript.h), the victory closed by a tap, back on the map without
// the title and with the next stage open, and the save on disk holding the win and the
// tutorial's item.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/CityScript.h"
#include "e2e/Nv1Process.h"
#include "engine/platform/Bytes.h"
#include "engine/render/Texture.h"
#include "src/startup/Nv1StartupKeys.h"
#include "support/DemoPackageFixture.h"
#include "support/GoldenImage.h"
#include "support/SaveFile.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using testing::Nv1Process;
using testing::Nv1Run;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

Color32 Pixel(const Texture& image, int x, int yUp) { return image.GetPixel(x, image.height() - 1 - yUp); }
int Distance(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class FirstRoadTest : public nv1::testing::DemoPackageFixture {};

TEST_F(FirstRoadTest, ANewPlayerStartsTheFirstStageWinsItAndComesBackToTheMapWithTheNextOneOpen) {
  nv1::testing::TempDirectory scratch;
  const fs::path data = scratch / "data";
  const fs::path screenshot = scratch / "back-on-the-map.png";
  const Nv1Run run = Nv1Process::Run({"--headless", "--seed", "7", "--frames",
                                      std::to_string(testing::kFirstStageRunFrames), "--data-dir", data.string(),
                                      "--input", testing::WriteCityScript(scratch / "first-road.json", true),
                                      "--screenshot", screenshot.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string log = run.err + run.out;
  EXPECT_EQ(Count(log, "[MainMenuViewController] 进入关卡 Tavern Door (stageId=101) tutorial=True"), 1u) << log;
  EXPECT_EQ(Count(log, "[error]"), 0u) << log;

  // The save on disk: stage 101 won with a rank, its item in the warehouse, the map at street 1.
  ASSERT_TRUE(game::Nv1StartupKeys::InstallFromSettings());
  std::string json, error;
  bool legacy = false;
  ASSERT_TRUE(nv1::testing::DecodeSaveFile(data / "Nv1VireoSave" / "gunsaveslot", json, legacy, error)) << error;
  const nlohmann::json save = nlohmann::json::parse(json);
  EXPECT_EQ(save.value("last_street_id", 0), 1);
  ASSERT_TRUE(save.contains("pass_stage_result")) << json;
  ASSERT_TRUE(save["pass_stage_result"].contains("101")) << save["pass_stage_result"].dump();
  const int rank = save["pass_stage_result"]["101"].get<int>();
  EXPECT_GE(rank, 0);
  EXPECT_LE(rank, 3);
  const nlohmann::json warehouse = save.value("item", nlohmann::json::object());
  bool hasItem = false;
  for (const auto& [slot, info] : warehouse.items()) hasItem |= info.value("itemId", 0) == 311101;
  EXPECT_TRUE(hasItem) << warehouse.dump();

  // The last frame is the map, not the title: no dark tap bar across the bottom, 101 shows its
  // rank, 102 is open (and focused) and 103 still closed like 104. Each sample is a point of the
  // icon's medal below its glyph.
  auto image = Texture::LoadFile(screenshot.string());
  ASSERT_NE(image, nullptr);
  const Color32 at101 = Pixel(*image, 335, 325), at102 = Pixel(*image, 464, 325), at103 = Pixel(*image, 593, 325),
                at104 = Pixel(*image, 722, 325);
  EXPECT_LE(Distance(at103, at104), 24) << "103 and 104 are both closed";
  EXPECT_GE(Distance(at102, at103), 50) << "102 shows the open icon, not the lock";
  EXPECT_GE(Distance(at101, at103), 50) << "101 shows its rank";
  const Color32 bar = Pixel(*image, 150, 105);
  EXPECT_GT(int(bar.r) + bar.g + bar.b, 400) << "the title's tap bar is gone";
}

// The tutorial's first tip over the boxer who has just walked in, as a new player sees it in
// English and in Arabic: the hand over his head and the bubble above it.
TEST_F(FirstRoadTest, TheTutorialsFirstTipInEnglishAndArabic) {
  for (const char* lang : {"EN", "AR"}) {
    SCOPED_TRACE(lang);
    nv1::testing::TempDirectory scratch;
    const std::string input = testing::WriteCityScript(scratch / "first-tip.json", true, false);
    const fs::path screenshot = scratch / "first-tip.png";
    const Nv1Run run = Nv1Process::Run({"--headless", "--seed", "7", "--lang", lang, "--frames", "1300", "--data-dir",
                                        (scratch / "data").string(), "--input", input, "--screenshot",
                                        screenshot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nv1::testing::ExpectMatchesGolden(screenshot.string(), std::string("e2e/tutorial_first_tip_") + lang + ".png");
  }
}

// The title on a wide phone (2340 x 1080) in English and Arabic: the sky, the city and the round
// emblem keep their shape (cut evenly above and below, not stretched), and the backdrop reaches
// every edge of the screen, with no dark frame round it.
TEST_F(FirstRoadTest, TheTitleOnAWideScreenKeepsItsShapeAndFillsTheScreen) {
  for (const char* lang : {"EN", "AR"}) {
    SCOPED_TRACE(lang);
    nv1::testing::TempDirectory scratch;
    const fs::path screenshot = scratch / "title.png";
    const Nv1Run run = Nv1Process::Run({"--headless", "--seed", "7", "--lang", lang, "--screen", "2340x1080", "--frames",
                                        "400", "--data-dir", (scratch / "data").string(), "--screenshot",
                                        screenshot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto image = Texture::LoadFile(screenshot.string());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), 2340);
    const Color32 black{0, 0, 0, 255};
    for (int y = 0; y < image->height(); y += 60)
      for (int x : {0, 3, image->width() - 4, image->width() - 1})
        EXPECT_GT(Distance(Pixel(*image, x, y), black), 30) << "a dark frame at (" << x << ", " << y << ")";
    for (int x = 0; x < image->width(); x += 90)
      for (int y : {0, 3, image->height() - 4, image->height() - 1})
        EXPECT_GT(Distance(Pixel(*image, x, y), black), 30) << "a dark frame at (" << x << ", " << y << ")";
    nv1::testing::ExpectMatchesGolden(screenshot.string(), std::string("e2e/title_wide_") + lang + ".png");
  }
}

}  // namespace
}  // namespace nv1
