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

constexpr int kBarmaid = 3, kFirstTalentPrice = 10;

class TrainingRoadTest : public nv1::testing::CityRunFixture {};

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
  testing::CityInput road = testing::CityInput::FromTheTitle();
  const int at = testing::kMapLiveFrame;
  road.GangAndTrainingTutorials(at);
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
  testing::CityInput second = testing::CityInput::FromTheTitle();
  second.StartAndFight(at, 7400);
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
