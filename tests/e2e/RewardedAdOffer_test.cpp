// The street map's advert offer on the built game and package, played headless by scripted input
// with the local advert service switched on, as a user would: a save past stage 103 shows the
// offer on the live map; a tap on it shows the full-screen advert with its countdown; once it
// has run out the combat points are paid, the notice says so, and the save on disk holds them.
// The offer hides behind an open city screen. Each picture is compared with a golden image.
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

using testing::kEnergyY;
using testing::kItemY;
using testing::kOfferTap;
using testing::kOfferX;
// The crossing bar's gang button.
constexpr int kGangX = 122, kGangY = 694;
// Seeds whose visit draws the combat-point advert first, and the item advert first.
constexpr const char* kEnergySeed = "4";
constexpr const char* kItemSeed = "7";

class RewardedAdOfferTest : public nv1::testing::CityRunFixture {
 protected:
  void SetUp() override {
    CityRunFixture::SetUp();
    // A first run makes the save; then it is past the first street's third stage, with both
    // tutorials of the bar done.
    ASSERT_EQ(Run("first", 60, {}, "EN").exitCode, 0);
    EditSave([](nlohmann::json& s) {
      s["pass_stage_result"] = {{"101", 3}, {"102", 3}, {"103", 3}};
      s["tutorial_record"] = s.value("tutorial_record", 0) | 3;
      s["isAleadyNoticeToTP"] = true;
      s["isAleadyNoticeToShop"] = true;
      s["cp"] = 5;
    });
  }

  // Taps at the frames given, a screenshot of the last frame.
  Nv1Run Run(const std::string& name, int frames, const std::vector<std::pair<int, std::pair<int, int>>>& taps,
             const std::string& language, const char* seed = kEnergySeed) {
    nlohmann::json events = nlohmann::json::array();
    std::vector<std::pair<int, std::pair<int, int>>> all;
    // Through the logo and the title to the map, then the test's own taps.
    for (int frame : {240, 300, 360}) all.push_back({frame, {testing::kEmptyCellX, testing::kEmptyCellY}});
    all.insert(all.end(), taps.begin(), taps.end());
    for (const auto& [frame, at] : all) {
      events.push_back({{"frame", frame}, {"kind", "down"}, {"x", at.first}, {"y", at.second}});
      events.push_back({{"frame", frame + 1}, {"kind", "up"}, {"x", at.first}, {"y", at.second}});
    }
    const fs::path script = scratch_ / (name + ".json");
    std::ofstream(script) << events.dump();
    shot_ = scratch_ / (name + ".png");
    return Nv1Process::Run({"--headless", "--seed", seed, "--frames", std::to_string(frames), "--data-dir",
                            Data().string(), "--lang", language, "--input", script.string(), "--screenshot",
                            shot_.string()},
                           {{"NV1_ADVERTS", "local"}, {"NV1_LOCAL_ADVERT_WATCH_SECONDS", "3"}});
  }
  void ExpectShot(const Nv1Run& run, const std::string& golden) {
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = run.err + run.out;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    nv1::testing::ExpectMatchesGolden(shot_.string(), golden);
  }

  fs::path shot_;
};

TEST_F(RewardedAdOfferTest, AWatchedAdvertFromTheMapPaysTenCombatPointsWithANoticeAndSavesThem) {
  // The live map offers the advert.
  ExpectShot(Run("offer", kOfferTap - 10, {}, "EN"), "e2e/rewarded_ad_offer_en.png");
  // The advert's panel counts down; the run ends before it has run out.
  ExpectShot(Run("advert", kOfferTap + 60, {{kOfferTap, {kOfferX, kEnergyY}}}, "EN"), "e2e/rewarded_ad_panel_en.png");
  EXPECT_EQ(ReadSave().value("cp", -1), 5) << "an advert cut short pays nothing";
  // Watched to the end: the notice tells of the 10 CP, and the save holds them.
  const Nv1Run watched = Run("watched", kOfferTap + 260, {{kOfferTap, {kOfferX, kEnergyY}}}, "EN");
  ExpectShot(watched, "e2e/rewarded_ad_notice_en.png");
  EXPECT_NE((watched.err + watched.out).find("PlayAd corvoType=AD_NONE, rewardType=Energy"), std::string::npos);
  EXPECT_EQ(ReadSave().value("cp", -1), 15);
}

TEST_F(RewardedAdOfferTest, TheAdvertPanelCountsDownInArabic) {
  ExpectShot(Run("advert-ar", kOfferTap + 60, {{kOfferTap, {kOfferX, kEnergyY}}}, "AR"), "e2e/rewarded_ad_panel_ar.png");
}

TEST_F(RewardedAdOfferTest, AWatchedItemAdvertPutsTheItemInTheWarehouseAndShowsItOnTheCard) {
  const nlohmann::json before = ReadSave();
  const Nv1Run run = Run("item", kOfferTap + 260, {{kOfferTap, {kOfferX, kItemY}}}, "EN", kItemSeed);
  ExpectShot(run, "e2e/rewarded_ad_item_en.png");
  EXPECT_NE((run.err + run.out).find("PlayAd corvoType=AD_EQUIPMENT, rewardType=Equipment"), std::string::npos);
  auto count = [](const nlohmann::json& save) {
    int n = 0;
    for (const auto& slot : save.value("item", nlohmann::json::array())) n += slot.is_object();
    return n;
  };
  EXPECT_EQ(count(ReadSave()), count(before) + 1) << ReadSave().dump();
}

TEST_F(RewardedAdOfferTest, TheOfferHidesBehindAnOpenScreenAndItsSpotTapsNothing) {
  // The gang screen open over the map: no offer over it, and a tap where it was plays nothing.
  const Nv1Run run = Run("behind", kOfferTap + 60, {{kOfferTap - 30, {kGangX, kGangY}}, {kOfferTap, {kOfferX, kItemY}}},
                         "EN", kItemSeed);
  ExpectShot(run, "e2e/rewarded_ad_behind_screen_en.png");
  EXPECT_EQ((run.err + run.out).find("PlayAd corvoType"), std::string::npos);
}

}  // namespace
}  // namespace nv1
