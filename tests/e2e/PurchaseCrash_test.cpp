// The purchase road under SIGKILL: the built game buys a money pack in the bank again and again
// with the local store and the local pay server, and is killed at random moments (anywhere in a
// run, or just after the store took the payment); the save decodes after every kill. Then runs
// without a kill deliver what is still open, and every paid purchase is credited exactly once.
//
// CTest runs a short round; scripts/purchase-crash.sh runs the long one (NV1_PURCHASE_CRASH_KILLS,
// NV1_PURCHASE_CRASH_SEED to replay a round).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/CityRunFixture.h"
#include "e2e/CityScript.h"
#include "e2e/Nv1Process.h"
#include "engine/platform/LocalStore.h"
#include "support/LocalPayServer.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using testing::Nv1Process;

constexpr int kBankFrame = testing::kMapLiveFrame + 40;
constexpr int kBuyFrame = kBankFrame + testing::kBankOpenFrames;
constexpr int kRunFrames = kBuyFrame + 420;
// What one pack grants, and its first-purchase bonus.
constexpr int kPackMoney = 5000;

int EnvOr(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

class PurchaseCrashTest : public nv1::testing::CityRunFixture {
 protected:
  // Through the title to the map, the bank, the first money pack bought.
  std::string Script() {
    testing::CityInput input = testing::CityInput::FromTheTitle();
    input.Tap(kBankFrame, testing::kBankButtonX, testing::kBankButtonY);
    input.Tap(kBuyFrame, testing::kFirstBuyX, testing::kFirstBuyY);
    return input.Write(scratch_ / "buy.json");
  }
  pid_t Start(const std::string& script) {
    return Nv1Process::Start({"--headless", "--seed", "7", "--frames", std::to_string(kRunFrames), "--data-dir",
                              Data().string(), "--lang", "EN", "--input", script},
                             {}, scratch_ / "run.out", scratch_ / "run.err");
  }
  bool Paid() const {
    return (Nv1Process::ReadAll(scratch_ / "run.err") + Nv1Process::ReadAll(scratch_ / "run.out")).find(" is paid") !=
           std::string::npos;
  }
  std::vector<LocalStore::Purchase> Pending() const { return LocalStore(Data(), {}).PendingPurchases(); }
};

TEST_F(PurchaseCrashTest, EveryPaidPurchaseIsCreditedExactlyOnceWhereverTheGameIsKilled) {
  const int kills = EnvOr("NV1_PURCHASE_CRASH_KILLS", 12);
  const unsigned seed = static_cast<unsigned>(
      EnvOr("NV1_PURCHASE_CRASH_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
  std::cout << "[crash] " << kills << " kills, seed " << seed << std::endl;
  std::mt19937 random(seed);
  nv1::testing::LocalPayServer server;

  // A player on the map with the whole crossing bar.
  ASSERT_EQ(Nv1Process::Wait(Start(testing::WriteCityScript(scratch_ / "first.json", false))), 0);
  EditSave([](nlohmann::json& save) {
    save["pass_stage_result"] = {{"101", 0}};
    save["tutorial_record"] = 3;
    save["isAleadyNoticeToTP"] = true;
    save["isAleadyNoticeToShop"] = true;
  });
  const int money = ReadSave().value("money", 0);
  const std::string script = Script();

  // One whole run: how long a run takes, and a first purchase credited.
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(Nv1Process::Wait(Start(script)), 0);
  const auto runTime = std::chrono::steady_clock::now() - began;
  ASSERT_TRUE(Pending().empty());

  std::set<std::string> paid;
  int afterPayment = 0, leftOpen = 0;
  for (int k = 0; k < kills; ++k) {
    const pid_t pid = Start(script);
    if (random() % 2 == 0) {
      // Anywhere in the run: start-up, the restore of earlier purchases, the bank, the purchase.
      std::this_thread::sleep_for(runTime * std::uniform_real_distribution<double>(0.0, 1.0)(random));
    } else {
      // Somewhere on the road after the store took the payment (it takes a few tenths of a run).
      const auto limit = std::chrono::steady_clock::now() + runTime * 2;
      while (!Paid() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++afterPayment;
      std::this_thread::sleep_for(runTime * std::uniform_real_distribution<double>(0.0, 0.15)(random));
    }
    ::kill(pid, SIGKILL);
    Nv1Process::Wait(pid);
    SCOPED_TRACE("kill " + std::to_string(k));
    std::string error;
    ASSERT_TRUE(nv1::testing::ReadSaveDocument(SavePath(), error).is_object()) << error;
    const auto open = Pending();
    if (!open.empty()) ++leftOpen;
    for (const auto& p : open) paid.insert(p.orderId);
  }
  // Runs without a kill until the store holds nothing open.
  for (int i = 0; i < 5 && !Pending().empty(); ++i) ASSERT_EQ(Nv1Process::Wait(Start(script)), 0);
  ASSERT_TRUE(Pending().empty());

  const nlohmann::json verified = server->State();
  for (const auto& order : verified["orders"]) paid.insert(order["orderId"].get<std::string>());
  const nlohmann::json save = ReadSave();
  std::multiset<std::string> credited;
  for (const auto& record : save["iapPayRecordList"]) credited.insert(record["billNo"].get<std::string>());
  EXPECT_EQ(std::set<std::string>(credited.begin(), credited.end()), paid) << "every paid purchase is credited";
  EXPECT_EQ(credited.size(), paid.size()) << "none twice";
  const int purchases = static_cast<int>(paid.size());
  EXPECT_EQ(save.value("money", 0), money + kPackMoney * purchases + kPackMoney) << "the first one doubled";
  EXPECT_TRUE(save.value("buyIapOrderInfoList", nlohmann::json::array()).empty());
  std::cout << "[crash] " << purchases << " purchases paid and credited once; " << afterPayment
            << " kills after a payment, " << leftOpen << " leaving a purchase open" << std::endl;
}

}  // namespace
}  // namespace nv1
