// A new player's first hour on the built game and package, by scripted input in one fresh data
// folder, with the local pay server, store, advert and game services running: the title and
// the battle tutorial, the gang and training tutorials, stages 102 to 104 started from the map,
// which ends street 1 and opens the first title; the fame screen wearing it; the shop buying its
// first stock into the warehouse and a ring onto the barmaid, then selling that ring; the bank
// buying the first money pack (checked by the pay server, credited once with its first-purchase
// double, the credit reported); the map's advert watched for its item; the second street and
// its arena, the first. Every step is a run of its own that starts from the save the one before
// left, and the save on disk is read after each (the tests' own reading of the file); three runs
// are killed (SIGKILL, no quit save) the moment their step is on disk, and the next start goes on
// from there with nothing lost.
#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/CityRunFixture.h"
#include "e2e/CityScript.h"
#include "e2e/Nv1Process.h"
#include "support/LocalPayServer.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::CityInput;
using testing::Nv1Process;
using testing::Nv1Run;

constexpr int kFirstItemId = 311101, kBarmaid = 3, kFirstTalent = 101;
// The first title this road opens is "Hired Gun" (Dex joins), the fourth of the list; the fame
// screen scrolls it up to this height (pixels, y up) for its tutorial.
constexpr int kHiredGun = 4, kHiredGunRowY = 223;
// The third street's map: its arrow back to the second street, and there the arena's place
// above the street's end (pixels, y up). The arena goes on until the team falls.
constexpr int kStreetBackX = 229, kStreetBackY = 212;
constexpr int kArenaX = 581, kArenaY = 456;
constexpr int kArenaRunFrames = 16000;
// The shop: its stock places (the first one's centre and the step between places, four to a
// row), and the barmaid's ring place on the team tab (pixels, y up).
constexpr int kStockX = 201, kStockY = 502, kStockStep = 103;
constexpr int kBarmaidRingX = 1117, kBarmaidRingY = 438;
constexpr int kRingPlace = 3;
// The pay server's message types: a receipt checked, a credit reported.
constexpr int kReceiptCheck = 20001, kCreditReported = 20002;

// The value under `key`, or an empty object where there is none (a const document's [] must not
// be asked for a key it lacks).
json Child(const json& parent, const std::string& key) {
  return parent.is_object() && parent.contains(key) && !parent.at(key).is_null() ? parent.at(key) : json::object();
}

bool Passed(const json& save, int stageId) {
  return save.value("pass_stage_result", json::object()).contains(std::to_string(stageId));
}

// The first stock place holding a ring the barmaid may wear (by the item table), or -1.
int FirstStockRingForTheBarmaid(const json& save) {
  std::ifstream in(fs::path(NV1_SOURCE_DIR) / "content" / "tables" / "EN" / "i.json");
  const json table = json::parse(in, nullptr, false);
  const json stock = Child(save, "shop");
  for (int place = 0; place < 20; ++place) {
    const int id = Child(stock, std::to_string(place)).value("itemId", 0);
    for (const json& row : table.is_array() ? table : json::array())
      if (row.value("itemId", -1) == id && row.value("equipPos", 0) == kRingPlace &&
          (row.value("heroId", 0) == 0 || row.value("heroId", 0) == kBarmaid))
        return place;
  }
  return -1;
}

int Items(const json& save) {
  int n = 0;
  const json warehouse = Child(save, "item");
  for (const auto& [index, slot] : warehouse.items()) n += slot.is_object();
  return n;
}

class FirstHourTest : public nv1::testing::CityRunFixture {
 protected:
  // The local services beside the pay server: the game's own store (the default, named here),
  // adverts and game service.
  static Nv1Process::Environment Services() {
    return {{"NV1_STORE", "local"},
            {"NV1_ADVERTS", "local"},
            {"NV1_LOCAL_ADVERT_WATCH_SECONDS", "3"},
            {"NV1_GAME_SERVICE", "local"}};
  }
  std::vector<std::string> Args(int frames, const std::string& input) const {
    return {"--headless", "--seed", "7", "--frames", std::to_string(frames), "--data-dir", Data().string(), "--input", input};
  }

  // The step played to its last frame and the game's own quit; the save it leaves.
  json Play(int frames, const std::string& input) {
    CleanRun(Nv1Process::Run(Args(frames, input), Services()));
    return ReadSave();
  }

  // The step started, and killed as soon as the save on disk shows `done`; the save then.
  json PlayAndKillWhen(const std::string& name, int frames, const std::string& input,
                       const std::function<bool(const json&)>& done) {
    const fs::path out = scratch_ / (name + ".out"), err = scratch_ / (name + ".err");
    // Frames to spare after the script: the run must still be going when the step's save is
    // seen, however fast the machine plays a headless frame, or it would end with its quit save.
    constexpr int kFramesToSpare = 200000;
    const pid_t pid = Nv1Process::Start(Args(frames + kFramesToSpare, input), Services(), out, err);
    bool reached = false;
    for (int i = 0; i < 6000 && !reached; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::string error;
      if (fs::exists(SavePath())) reached = done(nv1::testing::ReadSaveDocument(SavePath(), error));
      int status = 0;
      if (!reached && ::waitpid(pid, &status, WNOHANG) == pid) {
        ADD_FAILURE() << name << " ended before its step was saved: " << Nv1Process::ReadAll(err);
        return ReadSave();
      }
    }
    ::kill(pid, SIGKILL);
    EXPECT_EQ(Nv1Process::Wait(pid), 128 + SIGKILL);
    const std::string log = Nv1Process::ReadAll(err) + Nv1Process::ReadAll(out);
    EXPECT_TRUE(reached) << name << " never saved its step: " << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    return ReadSave();
  }

  // What every later save must still hold of an earlier one: its won stages, the gang and
  // training tutorials once done, the items in the heroes' hands, the talents learned and the
  // purchases credited.
  static void ExpectKept(const json& earlier, const json& later) {
    const json passed = Child(earlier, "pass_stage_result"), stillPassed = Child(later, "pass_stage_result");
    for (const auto& [stage, rank] : passed.items()) EXPECT_TRUE(stillPassed.contains(stage)) << "stage " << stage << " lost";
    EXPECT_EQ(later.value("tutorial_record", 0) & earlier.value("tutorial_record", 0) & 3, earlier.value("tutorial_record", 0) & 3);
    const json heroes = Child(earlier, "hero"), laterHeroes = Child(later, "hero");
    for (const auto& [id, hero] : heroes.items()) {
      const json now = Child(laterHeroes, id);
      if (hero.value("handItem", 0) != 0) EXPECT_EQ(now.value("handItem", 0), hero.value("handItem", 0)) << "hero " << id;
      const json learned = now.value("leaned_tp", json::array());
      for (const json& talent : hero.value("leaned_tp", json::array()))
        EXPECT_NE(std::find(learned.begin(), learned.end(), talent), learned.end()) << "hero " << id << " forgot " << talent;
    }
    EXPECT_EQ(Child(later, "iapPayRecordList").size(), Child(earlier, "iapPayRecordList").size());
  }
};

TEST_F(FirstHourTest, FromTheTitleThroughEveryCityScreenToTheFirstArenaWithKillsOnTheWay) {
  nv1::testing::LocalPayServer payServer;  // the game's pay addresses point at it while it lives

  // The title and the battle tutorial: the first stage won, its item in the warehouse.
  const json first = Play(testing::kFirstStageRunFrames,
                          testing::WriteCityScript(scratch_ / "tutorial.json", true));
  ASSERT_TRUE(Passed(first, 101)) << first.dump();
  ASSERT_EQ(Child(Child(first, "item"), "0").value("itemId", 0), kFirstItemId) << first.value("item", json()).dump();
  ASSERT_EQ(first.value("tutorial_record", -1) & 3, 0);

  // The gang and training tutorials, killed once the training's talent is saved.
  CityInput tutorials = CityInput::FromTheTitle();
  tutorials.GangAndTrainingTutorials(testing::kMapLiveFrame);
  const json trained = PlayAndKillWhen("tutorials", testing::kMapLiveFrame + 620, tutorials.Write(scratch_ / "tutorials.json"),
                                       [](const json& save) { return (save.value("tutorial_record", 0) & 3) == 3; });
  ExpectKept(first, trained);
  EXPECT_EQ(Child(Child(trained, "hero"), "1").value("handItem", 0), kFirstItemId) << Child(trained, "hero").dump();
  EXPECT_FALSE(trained.value("item", json::object()).contains("0"));
  const json learned = Child(Child(trained, "hero"), std::to_string(kBarmaid)).value("leaned_tp", json::array());
  EXPECT_NE(std::find(learned.begin(), learned.end(), kFirstTalent), learned.end()) << learned.dump();
  EXPECT_EQ(trained.value("cp", -1), first.value("cp", 0) - 10);

  // Stages 102 and 103 from the map's START, each run killed once its win is saved; then 104,
  // the street's end, played to the run's own quit.
  json before = trained;
  for (int stage : {102, 103}) {
    SCOPED_TRACE(stage);
    CityInput fight = CityInput::FromTheTitle();
    fight.StartAndFight(testing::kMapLiveFrame, testing::kStageRunFrames);
    const std::string name = "stage-" + std::to_string(stage);
    const json won = PlayAndKillWhen(name, testing::kStageRunFrames + 400, fight.Write(scratch_ / (name + ".json")),
                                     [stage](const json& save) { return Passed(save, stage); });
    ASSERT_TRUE(Passed(won, stage)) << won.value("pass_stage_result", json()).dump();
    ExpectKept(before, won);
    EXPECT_GT(won.value("money", 0), before.value("money", 0)) << "the win paid";
    EXPECT_GT(won.value("cp", 0), before.value("cp", 0)) << "the win paid";
    before = won;
  }
  EXPECT_TRUE(Child(Child(before, "hero"), "2").value("isJoin", false)) << "Dex joins after stage 103";

  CityInput last = CityInput::FromTheTitle();
  last.StartAndFight(testing::kMapLiveFrame, testing::kStageRunFrames);
  const json street = Play(testing::kStageRunFrames + 400, last.Write(scratch_ / "stage-104.json"));
  ASSERT_TRUE(Passed(street, 104)) << street.value("pass_stage_result", json()).dump();
  ExpectKept(before, street);
  EXPECT_EQ(street.value("last_street_id", 0), 2) << "the map moves on to the second street";
  ASSERT_EQ(street.value("achivementRecord", json::array()), json::array({kHiredGun})) << "the first title has opened";
  ASSERT_EQ(street.value("tutorial_record", 0) & 4, 0) << "and the fame tutorial is due";

  // The fame screen: the first title worn, the fame tutorial over.
  CityInput fame = CityInput::FromTheTitle();
  fame.WearTitle(testing::kMapLiveFrame, kHiredGunRowY);
  const json titled = Play(testing::kMapLiveFrame + 260, fame.Write(scratch_ / "fame.json"));
  ExpectKept(street, titled);
  EXPECT_EQ(titled.value("currentAchievement", -1), kHiredGun);
  EXPECT_EQ(titled.value("tutorial_record", 0) & 7, 7);

  // The shop: its first stock bought into the warehouse, paid for.
  const json stock = Child(Child(titled, "shop"), "0");
  ASSERT_NE(stock.value("itemId", 0), 0) << "the wins restocked the shop: " << Child(titled, "shop").dump();
  CityInput shop = CityInput::FromTheTitle();
  shop.BuyFirstStock(testing::kMapLiveFrame);
  const json bought = Play(testing::kMapLiveFrame + 290, shop.Write(scratch_ / "shop.json"));
  ExpectKept(titled, bought);
  EXPECT_FALSE(Child(bought, "shop").contains("0")) << "the stock place is empty";
  int inWarehouse = 0;
  const json warehouse = Child(bought, "item");
  for (const auto& [index, slot] : warehouse.items())
    inWarehouse += slot.is_object() && slot.value("itemId", 0) == stock.value("itemId", 0);
  EXPECT_GE(inWarehouse, 1) << stock.dump() << " not in " << warehouse.dump();
  const int price = bought.value("totalBuyMoneyNum", 0) - titled.value("totalBuyMoneyNum", 0);
  EXPECT_GT(price, 0);
  EXPECT_EQ(bought.value("money", 0), titled.value("money", 0) - price);

  // A ring from the stock dragged onto the barmaid's ring place and bought there (yes), worn.
  const int ring = FirstStockRingForTheBarmaid(bought);
  ASSERT_GE(ring, 0) << "the stock holds a ring: " << Child(bought, "shop").dump();
  const int ringId = Child(Child(bought, "shop"), std::to_string(ring)).value("itemId", 0);
  CityInput equip = CityInput::FromTheTitle();
  const int shopAt = testing::kMapLiveFrame;
  equip.Tap(shopAt + 60, testing::kShopButtonX, testing::kShopButtonY);
  equip.Drag(shopAt + 140, kStockX + ring % 4 * kStockStep, kStockY - ring / 4 * kStockStep, kBarmaidRingX, kBarmaidRingY, 20);
  equip.Tap(shopAt + 220, testing::kYesX, testing::kYesY);
  equip.Tap(shopAt + 280, testing::kBackX, testing::kBackY);
  const json worn = Play(shopAt + 340, equip.Write(scratch_ / "equip.json"));
  ExpectKept(bought, worn);
  EXPECT_EQ(Child(Child(worn, "hero"), std::to_string(kBarmaid)).value("ringItem", 0), ringId);
  const int ringPrice = worn.value("totalBuyMoneyNum", 0) - bought.value("totalBuyMoneyNum", 0);
  EXPECT_GT(ringPrice, 0);
  EXPECT_EQ(worn.value("money", 0), bought.value("money", 0) - ringPrice);

  // The worn ring chosen and sold (the transaction button, yes): a quarter of its price back.
  CityInput sell = CityInput::FromTheTitle();
  sell.Tap(shopAt + 60, testing::kShopButtonX, testing::kShopButtonY);
  sell.Tap(shopAt + 140, kBarmaidRingX, kBarmaidRingY);
  sell.Tap(shopAt + 180, testing::kTransactionX, testing::kTransactionY);
  sell.Tap(shopAt + 220, testing::kYesX, testing::kYesY);
  sell.Tap(shopAt + 280, testing::kBackX, testing::kBackY);
  const json sold = Play(shopAt + 340, sell.Write(scratch_ / "sell.json"));
  ExpectKept(bought, sold);
  EXPECT_EQ(Child(Child(sold, "hero"), std::to_string(kBarmaid)).value("ringItem", 0), 0);
  EXPECT_EQ(sold.value("totalSellMoneyNum", 0) - worn.value("totalSellMoneyNum", 0), ringPrice / 4);
  EXPECT_EQ(sold.value("money", 0), worn.value("money", 0) + ringPrice / 4);

  // The bank: the first money pack bought through the local store, verified by the pay server,
  // credited once with its first-purchase double; the next start credits nothing more.
  CityInput bank = CityInput::FromTheTitle();
  const int bankAt = testing::kMapLiveFrame + 40;
  bank.Tap(bankAt, testing::kBankButtonX, testing::kBankButtonY);
  bank.Tap(bankAt + testing::kBankOpenFrames, testing::kFirstBuyX, testing::kFirstBuyY);
  const json paid = Play(bankAt + testing::kBankOpenFrames + 600, bank.Write(scratch_ / "bank.json"));
  EXPECT_EQ(paid.value("money", 0), sold.value("money", 0) + 5000 + 5000);
  EXPECT_EQ(Child(paid, "iapPayRecordList").size(), 1u);
  EXPECT_EQ(paid.value("firstPurchaseDoubleConsumedIapIds", json::array()), json::array({201}));
  auto requests = [&payServer](int type) {
    int n = 0;
    for (const auto& entry : payServer->RequestLog()) n += entry.value("type", -1) == type;
    return n;
  };
  EXPECT_EQ(requests(kReceiptCheck), 1) << payServer->RequestLog().dump();
  EXPECT_GE(requests(kCreditReported), 1) << "the credit is reported: " << payServer->RequestLog().dump();
  const json again = Play(testing::kMapLiveFrame + 60, CityInput::FromTheTitle().Write(scratch_ / "again.json"));
  ExpectKept(paid, again);
  EXPECT_EQ(again.value("money", 0), paid.value("money", 0)) << "credited once";
  EXPECT_EQ(requests(kReceiptCheck), 1) << "and not checked again";

  // The map's advert offer (the item advert first on this seed), watched to its end: the item
  // is in the warehouse.
  CityInput advert = CityInput::FromTheTitle();
  advert.Tap(testing::kOfferTap, testing::kOfferX, testing::kItemY);
  const Nv1Run watched = Nv1Process::Run(Args(testing::kOfferTap + 260, advert.Write(scratch_ / "advert.json")), Services());
  const std::string advertLog = CleanRun(watched);
  EXPECT_NE(advertLog.find("PlayAd corvoType=AD_EQUIPMENT, rewardType=Equipment"), std::string::npos) << advertLog;
  const json rewarded = ReadSave();
  ExpectKept(again, rewarded);
  EXPECT_EQ(Items(rewarded), Items(again) + 1) << Child(rewarded, "item").dump();

  // The second street from the map's START.
  json road = rewarded;
  for (int stage : {201, 202, 203, 204}) {
    SCOPED_TRACE(stage);
    CityInput fight = CityInput::FromTheTitle();
    fight.StartAndFight(testing::kMapLiveFrame, testing::kStageRunFrames);
    const json after = Play(testing::kStageRunFrames + 400, fight.Write(scratch_ / ("stage-" + std::to_string(stage) + ".json")));
    ASSERT_TRUE(Passed(after, stage)) << Child(after, "pass_stage_result").dump();
    ExpectKept(road, after);
    road = after;
  }
  // The first arena, open now at the top of the second street: the map turned back from the
  // third street by its arrow, the arena tapped, START; fought until the team falls, its kills
  // kept on the stage.
  ASSERT_EQ(road.value("last_street_id", 0), 3);
  CityInput arena = CityInput::FromTheTitle();
  arena.Tap(testing::kMapLiveFrame + 60, kStreetBackX, kStreetBackY);
  arena.Tap(testing::kMapLiveFrame + 160, kArenaX, kArenaY);
  arena.StartAndFight(testing::kMapLiveFrame + 200, kArenaRunFrames);
  const std::string arenaLog = CleanRun(
      Nv1Process::Run(Args(kArenaRunFrames + 400, arena.Write(scratch_ / "arena.json")), Services()));
  EXPECT_NE(arenaLog.find("(stageId=205)"), std::string::npos) << arenaLog;
  const json fought = ReadSave();
  ExpectKept(road, fought);
  road = fought;
  EXPECT_GT(Child(road, "pass_stage_result").value("205", 0), 0) << "the arena keeps its kills";
}

}  // namespace
}  // namespace nv1
