// The developer menu on the built game and package with its setting on, played headless by
// scripted input as a developer would: the map's "Debug" button, then the money, combat-point and
// maximum-equipment commands; the save on disk holds what they did. Without the setting the
// button's place taps nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/CityRunFixture.h"
#include "e2e/CityScript.h"
#include "e2e/Nv1Process.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using testing::Nv1Process;
using testing::Nv1Run;

// Screen pixels (y up): the map's "Debug" button, and the menu's first, third and thirteenth
// command (money +10000, combat points +10000, maximum equipment).
constexpr int kDebugX = 1233, kDebugY = 600;
constexpr int kMoneyX = 262, kMoneyY = 533;
constexpr int kCpX = 802, kCpY = 533;
constexpr int kEquipX = 262, kEquipY = 237;

class DebugMenuRunTest : public nv1::testing::CityRunFixture {
 protected:
  void SetUp() override {
    CityRunFixture::SetUp();
    ASSERT_EQ(Run("first", 60, false).exitCode, 0);
    EditSave([](nlohmann::json& s) {
      s["pass_stage_result"] = {{"101", 3}};
      s["tutorial_record"] = s.value("tutorial_record", 0) | 3;
      s["isAleadyNoticeToTP"] = true;
      s["isAleadyNoticeToShop"] = true;
      s["money"] = 40;
      s["cp"] = 3;
    });
  }
  Nv1Run Run(const std::string& name, int frames, bool debugMenu) {
    nlohmann::json events = nlohmann::json::array();
    std::vector<std::pair<int, std::pair<int, int>>> taps;
    for (int frame : {240, 300, 360}) taps.push_back({frame, {testing::kEmptyCellX, testing::kEmptyCellY}});
    const int live = testing::kMapLiveFrame + 30;
    for (auto [frame, at] : std::vector<std::pair<int, std::pair<int, int>>>{
             {live, {kDebugX, kDebugY}}, {live + 20, {kMoneyX, kMoneyY}}, {live + 40, {kCpX, kCpY}},
             {live + 60, {kEquipX, kEquipY}}})
      taps.push_back({frame, at});
    for (const auto& [frame, at] : taps) {
      events.push_back({{"frame", frame}, {"kind", "down"}, {"x", at.first}, {"y", at.second}});
      events.push_back({{"frame", frame + 1}, {"kind", "up"}, {"x", at.first}, {"y", at.second}});
    }
    const fs::path script = scratch_ / (name + ".json");
    std::ofstream(script) << events.dump();
    return Nv1Process::Run({"--headless", "--seed", "3", "--frames", std::to_string(frames), "--data-dir",
                            Data().string(), "--input", script.string()},
                           {{"NV1_DEBUG_MENU", debugMenu ? "1" : "0"}});
  }
  static int Worn(const nlohmann::json& save) {
    int n = 0;
    const nlohmann::json heroes = save.value("hero", nlohmann::json::object());
    for (const auto& [id, hero] : heroes.items())
      for (const char* slot : {"handItem", "neckItem", "ringItem"}) n += hero.contains(slot);
    return n;
  }
};

TEST_F(DebugMenuRunTest, TheMenuOpensWithItsSettingAndItsCommandsReachTheSave) {
  const int wornBefore = Worn(ReadSave());
  const Nv1Run run = Run("debug", testing::kMapLiveFrame + 120, true);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string log = run.err + run.out;
  EXPECT_NE(log.find("Debug 菜单已打开。"), std::string::npos);
  EXPECT_NE(log.find("ExecuteGrantMoney10000---- 2026-07-29 Kf money=10040"), std::string::npos) << log;
  EXPECT_NE(log.find("ExecuteGrantCp10000---- 2026-07-29 Kf cp=10003"), std::string::npos);
  EXPECT_NE(log.find("TryEquipAllHeroesMaxStar---- 2026-07-31 Kf heroes="), std::string::npos);
  const nlohmann::json save = ReadSave();
  EXPECT_EQ(save.value("money", -1), 10040);
  EXPECT_EQ(save.value("cp", -1), 10003);
  EXPECT_GT(Worn(save), wornBefore) << save.dump();
}

TEST_F(DebugMenuRunTest, WithoutTheSettingNothingOpens) {
  const Nv1Run run = Run("plain", testing::kMapLiveFrame + 120, false);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ((run.err + run.out).find("Debug 菜单已打开。"), std::string::npos);
  EXPECT_EQ(ReadSave().value("money", -1), 40);
}

}  // namespace
}  // namespace nv1
