// The fame screen on the built game and package, played headless by scripted input as a user
// would: a player past the gang and training tutorials whose first title has just opened taps
// the crossing bar's fame button on the map, wears the title (its row bounces a hand), taps the
// tutorial's message away and goes back; the save on disk holds the worn title and the fame
// tutorial's end. The screen as it opens is a golden image.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/CityRunFixture.h"
#include "e2e/CityScript.h"
#include "e2e/Nv1Process.h"
#include "support/GoldenImage.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using testing::Nv1Process;
using testing::Nv1Run;

class FameScreenE2eTest : public nv1::testing::CityRunFixture {
 protected:
  Nv1Run Play(const std::string& name, int frames, const nlohmann::json& events, const fs::path& screenshot = {}) {
    const fs::path script = scratch_ / (name + ".json");
    std::ofstream(script) << events.dump();
    std::vector<std::string> args{"--headless", "--seed", "7", "--frames", std::to_string(frames), "--data-dir",
                                  Data().string(), "--input", script.string()};
    if (!screenshot.empty()) args.insert(args.end(), {"--screenshot", screenshot.string()});
    return Nv1Process::Run(args);
  }
};

TEST_F(FameScreenE2eTest, AFirstTitleIsWornFromTheMapAndSavedWhenTheScreenCloses) {
  // A first start leaves a save; it becomes a player's who has won the first stage, learned the
  // gang and training tutorials and just earned "Rocco's Regular" (the fame tutorial to come).
  ASSERT_EQ(Play("first-start", testing::kMapLiveFrame, nlohmann::json::array()).exitCode, 0);
  nlohmann::json save = ReadSave();
  ASSERT_TRUE(save.is_object() && !save.empty());
  save["pass_stage_result"] = {{"101", 0}};
  save["tutorial_record"] = 3;
  save["achivementRecord"] = {1};
  save["currentAchievement"] = 0;
  save["isAleadyNoticeToTP"] = true;
  save["isAleadyNoticeToShop"] = true;
  nv1::testing::WriteSaveDocument(SavePath(), save);

  testing::CityInput road = testing::CityInput::FromTheTitle();
  road.WearTitle(testing::kMapLiveFrame);
  const nlohmann::json& events = road.events;
  // The screen as it opens: a hand on the opened title, nothing worn. The run ends there, and
  // its quit save keeps the state as it was.
  const fs::path opened = scratch_ / "opened.png";
  nlohmann::json toOpen(events.begin(), events.begin() + 8);
  ASSERT_EQ(Play("open", testing::kMapLiveFrame + 110, toOpen, opened).exitCode, 0);
  nv1::testing::ExpectMatchesGolden(opened.string(), "e2e/fame_tutorial_en.png");
  save = ReadSave();
  EXPECT_EQ(save.value("currentAchievement", -1), 0);
  EXPECT_EQ(save.value("tutorial_record", 0), 3);

  const Nv1Run run = Play("wear", testing::kMapLiveFrame + 260, events);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string log = run.err + run.out;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  save = ReadSave();
  EXPECT_EQ(save.value("currentAchievement", -1), 1) << "the worn title";
  EXPECT_EQ(save.value("tutorial_record", 0), 7) << "the fame tutorial is over";
  EXPECT_EQ(save.value("achivementRecord", nlohmann::json::array()), nlohmann::json::array({1}));
}

}  // namespace
}  // namespace nv1
