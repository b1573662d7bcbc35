// The map's tutorial pointers on the built game and package, played headless by scripted input
// in a fresh data folder as a user would: a new player's map points at the start button; after
// the first stage is won the map points at the gang with its text (and only there: the other
// buttons wait for the training tutorial); a save past both tutorials with CP to spend points
// at the training and, once that notice has been followed, one with money to spend at the shop.
// Each is a screenshot compared with a golden image.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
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

class CityHintsTest : public nv1::testing::CityRunFixture {
 protected:
  // One run to its last frame, written as a screenshot and compared with the golden image.
  void RunAndCompare(const std::string& name, int frames, bool playFirstStage, const std::string& language,
                     const std::string& golden) {
    const fs::path shot = scratch_ / (name + ".png");
    const Nv1Run run = Nv1Process::Run({"--headless", "--seed", "7", "--frames", std::to_string(frames), "--data-dir",
                                        Data().string(), "--lang", language, "--input",
                                        testing::WriteCityScript(scratch_ / (name + ".json"), playFirstStage),
                                        "--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = run.err + run.out;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    nv1::testing::ExpectMatchesGolden(shot.string(), golden);
  }
};

TEST_F(CityHintsTest, TheMapPointsANewPlayerToTheStartThenToTheGangThenToTrainingAndTheShop) {
  // A new player: the hand above the start button, nothing on the bar.
  RunAndCompare("new-player", testing::kMapLiveFrame, false, "EN", "e2e/hints_new_player_en.png");

  // The first stage won: the gang pointer with "Open the Gang to equip your new item.".
  RunAndCompare("first-win", testing::kFirstStageRunFrames, true, "EN", "e2e/hints_first_win_en.png");
  nlohmann::json save = ReadSave();
  EXPECT_FALSE(save.value("isAleadyNoticeToTP", true));
  EXPECT_EQ(save.value("tutorial_record", -1) & 1, 0) << "the gang tutorial is still to come";

  // The gang and training tutorials done (the whole bar enabled) and CP to spend: the training
  // notice, and the shop's waits for it.
  EditSave([](nlohmann::json& s) {
    s["tutorial_record"] = s.value("tutorial_record", 0) | 3;
    s["cp"] = 16;
    s["money"] = 60;
  });
  RunAndCompare("training", testing::kMapLiveFrame, false, "EN", "e2e/hints_training_en.png");

  // The training notice followed: the shop notice for the money, in Arabic.
  EditSave([](nlohmann::json& s) { s["isAleadyNoticeToTP"] = true; });
  RunAndCompare("shop", testing::kMapLiveFrame, false, "AR", "e2e/hints_shop_ar.png");
}

}  // namespace
}  // namespace nv1
