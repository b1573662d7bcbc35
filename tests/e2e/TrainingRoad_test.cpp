// A new player's road from the first win to the second stage, played on the built game and
// package by scripted input as a user would, continuing from the save the first road leaves:
// the crossing bar's gang button, item 311101 dragged from the warehouse onto Rocco, the barmaid
// chosen, her training opened; on the training screen the CP hint tapped away, her first talent
// tapped twice, Confirm and the notice's OK; back from the training and from the gang, on the
// map. The save on disk then holds the item in Rocco's hand and not in the warehouse, both city
// tutorials done, the talent learned and paid for and the barmaid as the last trained hero. The
// next run starts the second stage from the map with START and fights it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/CityRunFixture.h"
#include "e2e/CityScript.h"
#include "e2e/Nv1Process.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using testing::Nv1Process;
using testing::Nv1Run;

// Screen pixels (y up) of the default 1334 x 750 screen. The crossing bar's gang button; on the
// gang screen the first warehouse place, the hero panel, the barmaid's portrait, her training
// button and back; on the training screen the barmaid's first talent, Confirm, the notice's OK
// and back (where the gang's is); an empty spot for the tap that takes a hint away.
constexpr int kGangButtonX = 123, kGangButtonY = 694;
constexpr int kFirstSlotX = 658, kFirstSlotY = 543;
constexpr int kHeroPanelX = 364, kHeroPanelY = 377;
constexpr int kBarmaidX = 413, kBarmaidY = 673;
constexpr int kTrainX = 417, kTrainY = 195;
constexpr int kFirstTalentX = 119, kFirstTalentY = 334;
constexpr int kConfirmX = 1204, kConfirmY = 138;
constexpr int kNoticeOkX = 783, kNoticeOkY = 221;
constexpr int kBackX = 82, kBackY = 697;
constexpr int kAnywhereX = 667, kAnywhereY = 420;
constexpr int kBarmaid = 3, kFirstTalentPrice = 10;

class TrainingRoadTest : public nv1::testing::CityRunFixture {
 protected:
  static std::string CleanRun(const Nv1Run& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = run.err + run.out;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    return log;
  }
  struct Script {
    nlohmann::json events = nlohmann::json::array();
    void Add(int frame, const char* kind, int x, int y) {
      events.push_back({{"frame", frame}, {"kind", kind}, {"x", x}, {"y", y}});
    }
    void Tap(int frame, int x, int y) {
      Add(frame, "down", x, y);
      Add(frame + 1, "up", x, y);
    }
    void Drag(int frame, int x0, int y0, int x1, int y1, int steps = 8) {
      Add(frame, "down", x0, y0);
      for (int i = 1; i <= steps; ++i) Add(frame + i, "move", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
      Add(frame + steps + 1, "up", x1, y1);
    }
    std::string Write(const fs::path& file) const {
      std::ofstream(file) << events.dump();
      return file.string();
    }
  };
  // The logo and the title tapped through; the map is live from kMapLiveFrame.
  static Script FromTheTitle() {
    Script script;
    for (int frame : {240, 300, 360}) script.Tap(frame, testing::kEmptyCellX, testing::kEmptyCellY);
    return script;
  }
};

TEST_F(TrainingRoadTest, FromTheFirstWinThroughTheGangAndTheTrainingToTheSecondStage) {
  CleanRun(Nv1Process::Run({"--headless", "--seed", "7", "--frames", std::to_string(testing::kFirstStageRunFrames),
                            "--data-dir", Data().string(), "--input",
                            testing::WriteCityScript(scratch_ / "first-win.json", true)}));
  const nlohmann::json won = ReadSave();
  ASSERT_EQ(won.value("tutorial_record", -1) & 3, 0) << "both city tutorials are still to come";
  std::string prizeSlot;
  const nlohmann::json warehouse = won.value("item", nlohmann::json::object());
  for (const auto& [slot, info] : warehouse.items())
    if (info.value("itemId", 0) == 311101) prizeSlot = slot;
  ASSERT_EQ(prizeSlot, "0") << won.value("item", nlohmann::json()).dump();
  const int cpAfterWin = won.value("cp", 0);
  ASSERT_GE(cpAfterWin, kFirstTalentPrice);

  // The gang tutorial, then the training tutorial, then back to the map.
  Script road = FromTheTitle();
  const int at = testing::kMapLiveFrame;
  road.Tap(at + 60, kGangButtonX, kGangButtonY);
  road.Drag(at + 120, kFirstSlotX, kFirstSlotY, kHeroPanelX, kHeroPanelY);
  road.Tap(at + 180, kBarmaidX, kBarmaidY);
  road.Tap(at + 230, kTrainX, kTrainY);
  road.Tap(at + 300, kAnywhereX, kAnywhereY);        // the CP hint
  road.Tap(at + 340, kFirstTalentX, kFirstTalentY);  // previewed
  road.Tap(at + 370, kFirstTalentX, kFirstTalentY);  // chosen
  road.Tap(at + 410, kConfirmX, kConfirmY);
  road.Tap(at + 460, kNoticeOkX, kNoticeOkY);
  road.Tap(at + 500, kBackX, kBackY);  // the training screen
  road.Tap(at + 560, kBackX, kBackY);  // the gang screen
  const std::string log = CleanRun(Nv1Process::Run({"--headless", "--seed", "7", "--frames", std::to_string(at + 620),
                                                     "--data-dir", Data().string(), "--input",
                                                     road.Write(scratch_ / "gang-and-training.json")}));

  const nlohmann::json trained = ReadSave();
  const nlohmann::json rocco = trained["hero"]["1"], mabel = trained["hero"]["3"];
  EXPECT_EQ(rocco.value("handItem", 0), 311101) << rocco.dump();
  EXPECT_FALSE(trained.value("item", nlohmann::json::object()).contains("0")) << trained.value("item", nlohmann::json()).dump();
  EXPECT_EQ(trained.value("tutorial_record", 0) & 3, 3) << "the gang and the training tutorials are done";
  EXPECT_EQ(trained.value("cp", -1), cpAfterWin - kFirstTalentPrice);
  const nlohmann::json learned = mabel.value("leaned_tp", nlohmann::json::array());
  EXPECT_NE(std::find(learned.begin(), learned.end(), 101), learned.end()) << mabel.dump();
  EXPECT_EQ(std::find(learned.begin(), learned.end(), 102), learned.end()) << mabel.dump();
  EXPECT_EQ(trained.value("lastTpHeroId", 0), kBarmaid);

  // The map starts the second stage, and it is fought to its end.
  Script second = FromTheTitle();
  second.Tap(at + 60, testing::kStartButtonX, testing::kStartButtonY);
  for (int frame = at + 600; frame < 7400; frame += 30) second.Tap(frame, testing::kTopX, testing::kTopY);
  const std::string battle = CleanRun(Nv1Process::Run({"--headless", "--seed", "7", "--frames", "7800", "--data-dir",
                                                        Data().string(), "--input",
                                                        second.Write(scratch_ / "second-stage.json")}));
  EXPECT_NE(battle.find("(stageId=102) tutorial=False"), std::string::npos) << battle;
  const nlohmann::json fought = ReadSave();
  EXPECT_TRUE(fought.value("pass_stage_result", nlohmann::json::object()).contains("102"))
      << fought.value("pass_stage_result", nlohmann::json()).dump();
}

}  // namespace
}  // namespace nv1
