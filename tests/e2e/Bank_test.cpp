// The bank on the built game and package, played headless by scripted input in a fresh data
// folder: a player past the first stage and both tutorials taps the crossing bar's bank button
// on the map, sees the money packs, taps the combat-point tab and sees those, and leaves by the
// back button, which saves; each tab is a screenshot compared with a golden image. With the
// local store and the local pay server, a tap on the first money pack's buy button is announced,
// paid, verified, credited once with its first-purchase double, saved, confirmed and reported by
// the purchase flow, whose success tip shows in the bank.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/CityRunFixture.h"
#include "e2e/CityScript.h"
#include "e2e/Nv1Process.h"
#include "engine/platform/LocalStore.h"
#include "support/LocalPayServer.h"
#include "support/GoldenImage.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using testing::Nv1Process;
using testing::Nv1Run;

// The bank opens once the map is live; the products are listed once the store has answered
// (a minute of waiting while no store initialises, at once with one).
constexpr int kBankFrame = testing::kMapLiveFrame + 40;
constexpr int kListedFrame = kBankFrame + 3700;

class BankTest : public nv1::testing::CityRunFixture {
 protected:

  // A first stage won, then both tutorials marked learned: the whole bar is enabled.
  void PrepareSaveWithTheWholeBar() {
    const Nv1Run first = RunGame("first", testing::kFirstStageRunFrames,
                                 testing::WriteCityScript(scratch_ / "first.json", true), {});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EditSave([](nlohmann::json& save) {
      save["tutorial_record"] = save.value("tutorial_record", 0) | 3;
      save["money"] = 48250;
    });
  }

  // Through the title to the map, then the bank; with `cpTab` the combat-point tab after the
  // listing, with `buyFrame` a tap on the first money pack's buy button then, and with `leave`
  // the back button at the end.
  std::string WriteBankScript(const std::string& name, bool cpTab, bool leave, int lastFrame, int buyFrame = 0) {
    testing::CityInput input = testing::CityInput::FromTheTitle();
    input.Tap(kBankFrame, testing::kBankButtonX, testing::kBankButtonY);
    if (cpTab) input.Tap(kListedFrame, testing::kCpTabX, testing::kCpTabY);
    if (buyFrame > 0) input.Tap(buyFrame, testing::kFirstBuyX, testing::kFirstBuyY);
    if (leave) input.Tap(lastFrame - 20, testing::kBackX, testing::kBackY);
    return input.Write(scratch_ / (name + ".json"));
  }
  Nv1Run RunGame(const std::string& name, int frames, const std::string& script, const fs::path& shot) {
    std::vector<std::string> args = {"--headless", "--seed", "7", "--frames", std::to_string(frames), "--data-dir",
                                     Data().string(), "--lang", "EN", "--input", script};
    if (!shot.empty()) {
      args.push_back("--screenshot");
      args.push_back(shot.string());
    }
    return Nv1Process::Run(args);
  }
  static void ExpectNoError(const Nv1Run& run) {
    const std::string log = run.err + run.out;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  }
};

TEST_F(BankTest, TheBankOpensFromTheMapWithBothTabsAndLeavesTheSaveWhole) {
  PrepareSaveWithTheWholeBar();

  const struct {
    const char* name;
    bool cpTab;
    const char* golden;
  } tabs[] = {{"money", false, "e2e/bank_money_en.png"}, {"cp", true, "e2e/bank_cp_en.png"}};
  for (const auto& tab : tabs) {
    SCOPED_TRACE(tab.name);
    const int frames = kListedFrame + 60;
    const fs::path shot = scratch_ / (std::string(tab.name) + ".png");
    const Nv1Run run = RunGame(tab.name, frames, WriteBankScript(tab.name, tab.cpTab, false, frames), shot);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectNoError(run);
    nv1::testing::ExpectMatchesGolden(shot.string(), tab.golden);
  }

  // Leaving by the back button saves; the money and the progress are as they were.
  const int frames = kListedFrame + 120;
  const Nv1Run leave = RunGame("leave", frames, WriteBankScript("leave", true, true, frames), {});
  ASSERT_EQ(leave.exitCode, 0) << leave.err;
  ExpectNoError(leave);
  const std::string log = leave.err + leave.out;
  EXPECT_EQ(log.find("[warning] [Nv1Bank"), std::string::npos) << log;
  const nlohmann::json after = ReadSave();
  EXPECT_EQ(after.value("money", -1), 48250);
  EXPECT_EQ(after.value("tutorial_record", 0) & 3, 3);
}

TEST_F(BankTest, AMoneyPackBoughtInTheBankIsCreditedWithItsFirstPurchaseDoubleAndSaved) {
  nv1::testing::LocalPayServer server;  // the game's pay addresses point at it while it lives
  PrepareSaveWithTheWholeBar();
  server->ClearRequestLog();
  // The store answers at once: the rows are up as soon as the bank has slid in. The run lasts
  // for the verification, the confirmation a second later and the report's first tick, and ends
  // on the bank with the success notice over it.
  const int buyFrame = kBankFrame + testing::kBankOpenFrames;
  const int frames = buyFrame + 600;
  const fs::path shot = scratch_ / "bought.png";
  const Nv1Run run = RunGame("buy", frames, WriteBankScript("buy", false, false, frames, buyFrame), shot);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectNoError(run);
  // The purchase flow's success tip in the bank's dialog, over the refreshed header and rows.
  nv1::testing::ExpectMatchesGolden(shot.string(), "e2e/bank_bought_en.png");
  // Announced, logged, verified, reported: the heartbeats left out.
  std::vector<int> messages;
  for (const auto& entry : server->RequestLog())
    if (entry.value("type", -1) != 1006) messages.push_back(entry.value("type", -1));
  EXPECT_EQ(messages, (std::vector<int>{20101, 99, 20001, 20002}));
  const nlohmann::json save = ReadSave();
  EXPECT_EQ(save.value("money", -1), 48250 + 5000 + 5000) << run.err;
  EXPECT_EQ(save.value("firstPurchaseDoubleConsumedIapIds", nlohmann::json::array()), nlohmann::json::array({201}));
  ASSERT_TRUE(save.contains("iapPayRecordList"));
  ASSERT_EQ(save["iapPayRecordList"].size(), 1u);
  EXPECT_EQ(save["iapPayRecordList"][0].value("iapId", 0), 201);
  EXPECT_EQ(save["iapPayRecordList"][0].value("payType", 0), 2);
  EXPECT_TRUE(save.value("buyIapOrderInfoList", nlohmann::json::array()).empty()) << "no started purchase left";
  EXPECT_TRUE(save.value("googlePay_purchaseDataList", nlohmann::json::array()).empty()) << "reported, no longer kept";
  EXPECT_TRUE(LocalStore(Data(), {}).PendingPurchases().empty()) << "the store purchase is confirmed";

  // The next start credits nothing again and sends nothing of the purchase.
  server->ClearRequestLog();
  const Nv1Run again = RunGame("again", testing::kMapLiveFrame + 400, WriteBankScript("again", false, false, 0), {});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(ReadSave().value("money", -1), 48250 + 5000 + 5000);
  for (const auto& entry : server->RequestLog()) EXPECT_EQ(entry.value("type", -1), 1006);
}

}  // namespace
}  // namespace nv1
