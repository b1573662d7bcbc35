// The player state: guarded money and CP, slots, the roster and team, the shop refill, the
// gang-tutorial repair, won battles and the notice queue, titles, scores and the refund.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "src/data/QxStreet.h"
#include "src/data/GameData.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1ProtectedInt.h"

namespace nv1::game {
namespace {

using testing::AchievementSpec;
using testing::HeroSpec;
using testing::ItemGroupRowSpec;
using testing::ItemSpec;
using testing::StageSpec;
using testing::TalentSpec;
using Json = nlohmann::ordered_json;

// Tests compare this for equality with the whole message, so any change to the thrown wording has
// to be repeated here.
constexpr const char* kTampered = "[Nv1ProtectedInt] 检测到受保护整数的内存状态不一致。";

// Changes the guarded value's bytes from outside, as a memory editor would.
void Tamper(Nv1ProtectedInt& value) {
  // Standard layout puts the first member at offset zero, and the size check keeps the four-byte
  // copies inside the object.
  static_assert(std::is_standard_layout_v<Nv1ProtectedInt> && sizeof(Nv1ProtectedInt) >= sizeof(uint32_t));
  uint32_t first = 0;
  std::memcpy(&first, &value, sizeof first);
  // Flipping one bit changes the stored word whatever it held before; writing a fixed number could
  // happen to match it.
  first ^= 0x40u;
  std::memcpy(&value, &first, sizeof first);
}

// Returns the text of the exception f raises. When nothing is raised it returns a placeholder, so
// a comparison fails with a readable text instead of passing by accident. Exceptions not derived
// from std::exception go through to the test runner.
template <typename F>
std::string MessageOf(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(Nv1ProtectedIntTest, GrantsStopAtTheMaximumWithoutOverflowAndSpendsNeedEnough) {
  Nv1ProtectedInt v(1000);
  // A zero grant and a zero spend are both allowed and leave the value at 1000, which is exactly
  // the maximum given.
  v.Grant(0, 1000);
  EXPECT_TRUE(v.TrySpend(0));
  EXPECT_EQ(v.Value(), 1000);
  v.Grant(5, 500);  // the maximum also lowers a value above it
  EXPECT_EQ(v.Value(), 500);
  v.WriteValue(2000000000);
  // The plain sum would be 4000000000, more than an int32_t can hold, so the limit has to be
  // applied without first adding in 32 bits.
  v.Grant(2000000000, 2147483647);
  EXPECT_EQ(v.Value(), 2147483647);
  v.Restore(49);
  // One short is refused and takes nothing; spending the exact amount is allowed and ends at zero.
  EXPECT_FALSE(v.TrySpend(50));
  EXPECT_EQ(v.Value(), 49);
  EXPECT_TRUE(v.TrySpend(49));
  EXPECT_EQ(v.Value(), 0);
}

TEST(Nv1ProtectedIntTest, NegativeArgumentsAreRefusedByNameAndChangeNothing) {
  Nv1ProtectedInt v(10);
  EXPECT_THROW(v.Grant(-1, 100), ArgumentOutOfRangeError);
  // MessageOf swallows the exception, so each part of the message is checked with a call of its
  // own. The text tells which rule was broken and the quoted name tells which argument.
  EXPECT_NE(MessageOf([&] { v.Grant(-1, 100); }).find("发放数量不能为负数。"), std::string::npos);
  EXPECT_NE(MessageOf([&] { v.Grant(-1, 100); }).find("'amount'"), std::string::npos);
  EXPECT_NE(MessageOf([&] { v.Grant(1, -5); }).find("数值上限不能为负数。"), std::string::npos);
  EXPECT_NE(MessageOf([&] { v.Grant(1, -5); }).find("'maximumValue'"), std::string::npos);
  EXPECT_NE(MessageOf([&] { v.TrySpend(-3); }).find("消费数量不能为负数。"), std::string::npos);
  // Six refused calls came before this, so a check made after the value was already changed would
  // show here.
  EXPECT_EQ(v.Value(), 10);
}

TEST(Nv1ProtectedIntTest, AValueChangedFromOutsideFailsEveryLaterRead) {
  // The three rounds cover reading, granting and spending. Each starts with a new object, so a
  // failure in one cannot carry over into the next.
  for (int op = 0; op < 3; ++op) {
    SCOPED_TRACE(op);
    Nv1ProtectedInt v(777);
    Tamper(v);
    auto act = [&] {
      if (op == 0) (void)v.ReadValidatedValue();
      if (op == 1) v.Grant(1, 1000);
      if (op == 2) (void)v.TrySpend(1);
    };
    EXPECT_THROW(act(), InvalidDataError);
    // This runs the operation a second time on the same object. A first failure that left the
    // state consistent again would show up here as a missing exception.
    EXPECT_EQ(MessageOf(act), kTampered);
    EXPECT_EQ(MessageOf([&] { (void)v.Value(); }), kTampered);  // it does not repair itself
  }
}

class GameDataTest : public testing::GameDataTest {
 protected:
  // The links are static and a test may install a callback that refers to its own local variables,
  // so they are cleared before the next test can reach them.
  void TearDown() override {
    GameData::ResetLinks();
    testing::GameDataTest::TearDown();
  }
  // Looks the item up in the shared repository, so the item table has to be put and loaded before
  // this is used.
  std::shared_ptr<QxItemInfo> Owned(int32_t itemId) {
    return QxDataManager::ShareDataManager()->GetItemInfoById(itemId);
  }
};

TEST_F(GameDataTest, ANewStateHasTheTableHeroesAndItsStartValues) {
  // Id 3 stands before id 1 on purpose: the roster has to keep the table's order, not sort by id.
  Put<HeroSpec>("role", {{.charId = 3}, {.charId = 1, .joinStageId = 102}});
  LoadAll();
  GameData state;
  ASSERT_EQ(state.heroArray.size(), 2u);
  EXPECT_EQ(state.heroArray[0]->charId, 3);
  EXPECT_EQ(state.money(), 0);
  EXPECT_EQ(state.lastStreetId, 1);
  EXPECT_EQ(state.lastTpHeroId, 1);
  EXPECT_TRUE(state.isSoundOpen);
  EXPECT_TRUE(state.isRefund);
  EXPECT_EQ(state.tutorialRecord, 4);
  EXPECT_TRUE(state.IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME));
  EXPECT_FALSE(state.IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG));
  state.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
  state.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME, false);
  // Starting from 4, learning GANG and then clearing FAME leaves 1, so each call has to change its
  // own flag and keep the other.
  EXPECT_EQ(state.tutorialRecord, 1);
  // Without a role table the roster is empty.
  files.clear();
  // Clearing the files is not enough, since the shared repository still holds the rows it has
  // loaded; it has to be dropped before the next state is built.
  QxDataManager::ResetShareDataManager();
  EXPECT_TRUE(GameData().heroArray.empty());
}

TEST_F(GameDataTest, MoneyAndCpStopAtTheCapAndRestoreClamps) {
  GameData state;
  state.RestoreMoney(999999990);
  // The sum would be 1000000090, so the grant stops at 999999999 and the rest is lost.
  state.GrantMoney(100);
  EXPECT_EQ(state.money(), 999999999);
  state.RestoreCP(49);
  EXPECT_FALSE(state.TrySpendCP(50));
  EXPECT_EQ(state.cp(), 49);
  state.GrantCP(1);
  EXPECT_TRUE(state.TrySpendCP(50));
  EXPECT_EQ(state.cp(), 0);
  // Restoring clamps at both ends, -5 to 0 and 2147483647 to the cap, whereas granting or spending
  // a negative amount raises an error.
  state.RestoreMoney(-5);
  EXPECT_EQ(state.money(), 0);
  state.RestoreCP(2147483647);
  EXPECT_EQ(state.cp(), 999999999);
  EXPECT_THROW(state.GrantMoney(-1), ArgumentError);
  EXPECT_THROW(state.TrySpendMoney(-1), ArgumentError);
  EXPECT_EQ(state.money(), 0);
  // This comes last because money cannot be read any more once its bytes have been changed.
  Tamper(state.protectedMoney);
  EXPECT_EQ(MessageOf([&] { (void)state.money(); }), kTampered);
}

TEST_F(GameDataTest, WarehouseAndShopSlotsChangeInPlace) {
  Put<ItemSpec>("i", {{.itemId = 1}, {.itemId = 2}});
  LoadAll();
  GameData state;
  auto slots = state.GetItemList();
  ASSERT_EQ(slots.size(), 24u);
  // Slot 1 is left empty between two taken ones, so the automatic insert has to fill the gap and
  // not append after the last item.
  slots[0] = Owned(1);
  slots[2] = Owned(2);
  EXPECT_EQ(state.itemList[2]->item->itemId, 2);  // the array itself
  EXPECT_EQ(state.AutoInsertToItemList(Owned(2)), 1);
  EXPECT_EQ(state.AutoInsertToItemList(nullptr), -1);
  // Item 2 now lies in slots 1 and 2, and the lowest slot is the one reported.
  EXPECT_EQ(state.GetItemIndex(2), 1);
  EXPECT_EQ(state.GetItemIndex(9), -1);
  // Slot 0 is taken, so the insert is refused with -1 and does not replace the item.
  EXPECT_EQ(state.InsertItemToItemList(0, Owned(1)), -1);
  EXPECT_EQ(state.InsertItemToItemList(5, Owned(1)), 5);
  EXPECT_EQ(state.InsertItemToItemList(6, Owned(1)), -1);  // the first row only
  // Slot 6 is still empty because the insert above was refused. Deleting from an empty slot gives
  // null, while deleting from a taken one returns the item and clears the slot.
  EXPECT_EQ(state.DelItemByIndex(6), nullptr);
  EXPECT_EQ(state.DelItemByIndex(5)->item->itemId, 1);
  EXPECT_EQ(state.itemList[5], nullptr);
  // This setter writes over whatever a slot holds, so all 24 slots end up with item 1 and item 2
  // is gone from the warehouse.
  for (int i = 0; i < 24; ++i) GameData::SetItemToItemInfoList(state.GetItemList(), Owned(1), i);
  EXPECT_TRUE(state.IsWarehouseFull());
  EXPECT_EQ(state.GetEmptyIndex(), -1);
  auto extra = Owned(2);
  EXPECT_EQ(state.AutoInsertToItemList(extra), -1);
  // Still not found, so the failed insert into the full warehouse has replaced nothing.
  EXPECT_EQ(state.GetItemIndex(2), -1);
  // A slot outside the array is refused, not written past its end.
  EXPECT_THROW(GameData::SetItemToItemInfoList(state.GetItemList(), extra, 24), ArgumentOutOfRangeError);
  // The shop has 20 slots, 0 to 19; 20 and -1 are the nearest indexes outside it on either side.
  EXPECT_THROW(GameData::SetItemToItemInfoList(state.GetShopItemList(), extra, 20), ArgumentOutOfRangeError);
  EXPECT_THROW(GameData::SetItemToItemInfoList(state.GetShopItemList(), extra, -1), ArgumentOutOfRangeError);
  GameData::SetItemToItemInfoList(state.GetShopItemList(), extra, 19);
  EXPECT_EQ(state.shopItemInfoList[19], extra);
  // Unlike the static setter, this one has to ignore a slot past the end: an exception here would
  // fail the test.
  state.SetShopItemList(extra, 20);
  state.SetShopItemList(extra, 0);
  EXPECT_EQ(state.shopItemInfoList[0], extra);
  state.CleanShopItemList();
  EXPECT_EQ(state.shopItemInfoList[19], nullptr);
}

TEST_F(GameDataTest, TheShopRefillDrawsFromThePairsInOrder) {
  Put<ItemSpec>("i", {{.itemId = 70}, {.itemId = 110}});
  // Each group holds a single item, so the item id in a slot tells which pair it was drawn from,
  // whatever the random draw gives.
  Put<ItemGroupRowSpec>("ig", {{.id = 1, .groupId = 7, .itemId = 70}, {.id = 2, .groupId = 11, .itemId = 110}});
  LoadAll();
  struct Case {
    std::vector<int32_t> list;
    int sevens;
    int elevens;
  };
  // Each list is read as group and count. In {7, 3, 9, 0, 11, 30} group 7 fills 3 slots, group 9
  // none, and group 11 gets the 17 left of 20 instead of 30. Group 8 has no rows and adds nothing,
  // a last group without a count is ignored, and a count of -1 draws nothing.
  for (const Case& c : {Case{{7, 3, 9, 0, 11, 30}, 3, 17}, Case{{8, 3, 9, 0, 11, 30}, 0, 20},
                        Case{{7, 2, 11}, 2, 0}, Case{{}, 0, 0}, Case{{7, -1, 11, 1}, 0, 1}}) {
    GameData state;
    // An old item in slot 15 shows that a refill empties the shop first: with {7, 2, 11} only
    // slots 0 and 1 may hold something afterwards.
    state.shopItemInfoList[15] = Owned(70);
    QxStage stage;
    stage.shopRefreshIdArray = c.list;
    state.RefreshShopItemListByStage(&stage);
    int slot = 0;
    for (; slot < c.sevens; ++slot) EXPECT_EQ(state.shopItemInfoList[slot]->item->itemId, 70) << slot;
    for (; slot < c.sevens + c.elevens; ++slot) EXPECT_EQ(state.shopItemInfoList[slot]->item->itemId, 110) << slot;
    for (; slot < 20; ++slot) EXPECT_EQ(state.shopItemInfoList[slot], nullptr) << slot;
    if (c.sevens + c.elevens > 0) EXPECT_TRUE(state.shopItemInfoList[0]->isIdentify);
  }
  GameData state;
  state.shopItemInfoList[0] = Owned(70);
  // Without a stage the refill must leave the shop as it is, not empty it.
  state.RefreshShopItemListByStage(nullptr);
  EXPECT_NE(state.shopItemInfoList[0], nullptr);
}

TEST_F(GameDataTest, TheTeamTakesTheFirstJoinedHeroesUpToItsSize) {
  std::vector<HeroSpec> heroes;
  // Heroes 1 to 5 are there from the start, while 6 and the 7 added below wait for stage 201. The
  // job equals the id, so a lookup by job has a known answer.
  for (int32_t id = 1; id <= 6; ++id) heroes.push_back({.charId = id, .job = id, .joinStageId = id == 6 ? 201 : 0});
  heroes.push_back({.charId = 7, .joinStageId = 201});
  Put<HeroSpec>("role", heroes);
  LoadAll();
  GameData state;
  auto ids = [](const std::vector<std::shared_ptr<QxHero>>& team) {
    std::vector<int32_t> out;
    for (const auto& h : team) out.push_back(h->charId);
    return out;
  };
  EXPECT_EQ(state.GetInBattleHeroNum(), 5);
  // Five heroes are marked for battle, but the team stops at three, or at four once the slot is
  // bought; the count in the line above is not limited by the team size.
  EXPECT_EQ(ids(state.GetBattleHeroArray()), (std::vector<int32_t>{1, 2, 3}));
  state.isBuySlot = true;
  EXPECT_EQ(ids(state.GetBattleHeroArray()), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(state.GetInBattleHeroNum(), 5);
  // With hero 2 taken out, hero 5 moves up into the fourth place. The number of joined heroes
  // stays at 5, since leaving the team is not leaving the roster.
  state.heroArray[1]->isInBattle = false;
  EXPECT_EQ(ids(state.GetBattleHeroArray()), (std::vector<int32_t>{1, 3, 4, 5}));
  EXPECT_EQ(state.GetJoinHeroNum(), 5);
  EXPECT_EQ(state.GetHeroById(4)->charId, 4);
  EXPECT_EQ(state.GetHeroById(99), nullptr);
  EXPECT_EQ(state.GetHeroByJob(JOB::JOB_HEALER)->charId, 3);
  // Two heroes of one join stage come in roster order.
  EXPECT_EQ(state.GetNewHeroJoin(201)->charId, 6);
  state.GetHeroById(6)->isJoin = true;
  EXPECT_EQ(state.GetNewHeroJoin(201)->charId, 7);
  state.GetHeroById(7)->isJoin = true;
  EXPECT_EQ(state.GetNewHeroJoin(201), nullptr);
}

TEST_F(GameDataTest, TheFirstGangRewardIsRepairedOnlyWhenItIsMissing) {
  Put<ItemSpec>("i", {{.itemId = 311101, .equipPos = 1, .identifyPrice = 0}, {.itemId = 5}});
  Put<StageSpec>("world", {{.stageId = 101, .streetId = 1, .stageType = 1}, {.stageId = 102, .streetId = 1}});
  Put<HeroSpec>("role", {{.charId = 1}});
  auto repository = LoadAll();
  auto start = repository->GetStageById(101);
  struct Case {
    const char* name;
    bool gangDone, passed, stored, worn;
    int32_t gains;  // the slot it lands in, or -1
  };
  // Only the first case meets every condition: gang tutorial not learned, stage 101 passed, item
  // neither stored nor worn. Each of the other four breaks exactly one, so a dropped check makes
  // its own case fail.
  for (const Case& c : {Case{"missing", false, true, false, false, 1}, Case{"gang done", true, true, false, false, -1},
                        Case{"not passed", false, false, false, false, -1},
                        Case{"stored", false, true, true, false, -1}, Case{"worn", false, true, false, true, -1}}) {
    SCOPED_TRACE(c.name);
    // A capture for each case keeps a message from an earlier round from satisfying this one.
    LogCapture log;
    GameData state;
    // With slot 0 taken the reward has to land in slot 1, the index the log message names.
    state.itemList[0] = Owned(5);
    state.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG, c.gangDone);
    // The stage belongs to the shared repository and outlives each state, so its result is set in
    // every round, also when the case needs it not passed.
    start->bestResult = c.passed ? BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_C : BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE;
    if (c.stored) state.itemList[5] = Owned(311101);
    if (c.worn) state.heroArray[0]->SetItemForPos(EQUIP_POS::EQUIP_POS_HAND, Owned(311101));
    state.RepairMissingFirstGangTutorialReward();
    if (c.gains >= 0) {
      ASSERT_NE(state.itemList[c.gains], nullptr);
      EXPECT_EQ(state.itemList[c.gains]->item->itemId, 311101);
      EXPECT_TRUE(state.itemList[c.gains]->isIdentify);
      EXPECT_TRUE(log.Contains(LogLevel::Warning,
                               "[GameData] 已修复旧存档遗漏的帮派教学奖励：itemId=311101, warehouseIndex=1。"));
    } else {
      // Slot 1 is the first free one in these cases, so a wrongly added reward would appear there.
      EXPECT_EQ(state.itemList[1], nullptr);
    }
  }
  // The loop used C for a passed stage; S has to count as passed too.
  start->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S;
  LogCapture log;
  GameData full;
  // The reward is due here but no slot is free, so the repair can only report an error.
  for (auto& slot : full.itemList) slot = Owned(5);
  full.RepairMissingFirstGangTutorialReward();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[GameData] 无法修复旧存档：仓库已满，不能补回 FIRST_ITEM_ID=311101。"));
}

// Fills in just the stage and the team; levels and time keep the defaults of BattleRecord.
std::shared_ptr<BattleRecord> Won(int32_t stageId, std::vector<int32_t> team) {
  auto record = std::make_shared<BattleRecord>();
  record->stageId = stageId;
  record->battleHeroIdArray = std::move(team);
  return record;
}

TEST_F(GameDataTest, WonBattlesAreCountedByStage) {
  GameData state;
  state.AddBattleRecord(Won(101, {3}));
  state.AddBattleRecord(Won(101, {3, 5}));
  state.AddBattleRecord(Won(102, {3}));
  state.AddBattleRecord(nullptr);
  // Stages are counted once: hero 3 won 101 twice and 102 once, which makes 2. The total of 3
  // below counts battles instead, without the null record.
  EXPECT_EQ(state.GetHeroPassStageNum(3), 2);
  EXPECT_EQ(state.GetHeroPassStageNum(5), 1);
  EXPECT_EQ(state.GetTotalWinNum(), 3);
  EXPECT_EQ(state.GetTargetStageWinNum(101), 2);
  EXPECT_EQ(state.GetTargetStageWinNum(999), 0);
  // Hero 3 won both 101 and 102 alone; the battle together with hero 5 does not count as solo.
  EXPECT_EQ(state.GetMaxSoloWinNum(), 2);
  // All the heroes listed must have been in the same battle, which leaves only the second record.
  // An empty list asks for nobody, so every record fits and the two stages are counted.
  EXPECT_EQ(state.GetHeroArrayPassStageNum(std::vector<int32_t>{3, 5}), 1);
  EXPECT_EQ(state.GetHeroArrayPassStageNum(std::vector<int32_t>{}), 2);
  state.AddPayRecord("", 5);
  state.AddPayRecord("nv1.money.1", 1700000000);
  state.AddPayRecord(nullptr);
  // Only the purchase with a product id is kept; the empty id and the null add nothing.
  ASSERT_EQ(state.payRecordArray.size(), 1u);
}

TEST_F(GameDataTest, RecordsReadTheirJsonStrictly) {
  BattleRecord record = *Won(101, {3, 5});
  record.hurtLevel = 1;
  record.time = 61.5;
  const Json saved = record.ToJson();
  // The ordered JSON type keeps keys in the order they were added, so this fixes the order as well
  // as the names. The key battlHero is part of the saved format and has to keep this spelling.
  EXPECT_EQ(saved.dump(), R"({"hurt_level":1,"time_level":0,"total_level":0,"time":61.5,"stageId":101,"battlHero":[3,5]})");
  BattleRecord back;
  back.FromJson(saved);
  EXPECT_EQ(back.ToJson(), saved);

  BattleRecord twelve;
  // A whole number is accepted for the floating-point time, and fields absent from the JSON raise
  // no error.
  twelve.FromJson(Json::parse(R"({"time":12})"));
  EXPECT_EQ(twelve.time, 12.0);
  EXPECT_EQ(MessageOf([] { BattleRecord().FromJson(Json::parse(R"({"time":"12"})")); }), "存档字段 time 不是数字。");
  // A fraction, a text, a text inside the list, a number too large and a boolean. 4294967296 is 2
  // to the power of 32, which would become 0 if it were cut to 32 bits.
  for (const char* damaged : {R"({"hurt_level":1.5})", R"({"stageId":"101"})", R"({"battlHero":[3,"5"]})",
                              R"({"battlHero":[3,4294967296]})", R"({"total_level":true})"}) {
    SCOPED_TRACE(damaged);
    EXPECT_THROW(BattleRecord().FromJson(Json::parse(damaged)), InvalidDataError);
  }

  PayRecord pay("nv1.cp.2", 1700000000.25);
  PayRecord payBack;
  payBack.FromJson(pay.ToJson());
  EXPECT_EQ(pay.ToJson().dump(), R"({"time":1700000000.25,"pid":"nv1.cp.2"})");
  EXPECT_EQ(payBack.pid, "nv1.cp.2");
  EXPECT_EQ(payBack.time, 1700000000.25);
  EXPECT_THROW(PayRecord().FromJson(Json::parse(R"({"pid":7})")), InvalidDataError);
}

TEST_F(GameDataTest, TheNoticeQueueIsFirstInFirstOutAndDequeuesOnlyItsHead) {
  GameData state;
  std::shared_ptr<Nv1ReadyViewRequest> head;
  EXPECT_FALSE(state.TryPeekReadyView(head));
  // A refund of nothing is not queued, so the queue is still empty on the next peek.
  state.EnqueueRefundReward(0, 0);
  EXPECT_FALSE(state.TryPeekReadyView(head));
  state.EnqueueReadyMessage(nullptr);
  // An empty title is accepted; only the null message before it is left out, which makes two
  // entries together with the refund.
  state.EnqueueReadyMessage(std::make_shared<Nv1ReadyMessage>("", "hello"));
  state.EnqueueRefundReward(0, 500);
  ASSERT_TRUE(state.TryPeekReadyView(head));
  EXPECT_EQ(head->kind, Nv1ReadyViewKind::Message);
  // This request carries the same message but is another object. Removal goes by identity, so
  // holding equal content is not enough.
  auto lookAlike = Nv1ReadyViewRequest::CreateMessage(head->message);
  EXPECT_FALSE(state.TryDequeueReadyView(lookAlike));
  // This one is in the queue, but behind the head, so it is refused as well.
  EXPECT_FALSE(state.TryDequeueReadyView(state.readyViewQueue.back()));
  EXPECT_EQ(state.readyViewQueue.size(), 2u);
  EXPECT_TRUE(state.TryDequeueReadyView(head));
  ASSERT_TRUE(state.TryPeekReadyView(head));
  EXPECT_EQ(head->kind, Nv1ReadyViewKind::RefundReward);
  EXPECT_EQ(head->refundMoney, 500);
}

TEST_F(GameDataTest, TitlesReachedTogetherOpenInTableOrderAndQueueTheirNotices) {
  // 6: three wins; 9: two solo stages; 13: never (its list is empty).
  Put<AchievementSpec>("ac", {{.achId = 1, .gcAchiId = "fame.a", .conditionType = 6, .conditionValue2 = {3}},
                              {.achId = 2, .gcAchiId = "fame.b", .conditionType = 9, .conditionValue2 = {2}},
                              {.achId = 3, .conditionType = 6, .conditionValue2 = {}},
                              {.achId = 4, .conditionType = 6, .conditionValue2 = {4}}});
  auto repository = LoadAll();
  std::vector<std::string> reported;
  GameData::SetLinks({.submitAchievement = [&](const std::string& id) { reported.push_back(id); }});
  GameData state;
  state.AddBattleRecord(Won(101, {3}));
  state.AddBattleRecord(Won(102, {1, 3}));
  // Two wins are short of three, and hero 3 has only one solo stage so far, so no title opens and
  // the fame tutorial stays learned.
  EXPECT_EQ(state.CheckAndQueueAchievements(), 0);
  EXPECT_TRUE(state.IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME));
  // This win is the third in all and hero 3's second solo stage, so titles 1 and 2 are reached by
  // the same battle.
  state.AddBattleRecord(Won(102, {3}));
  EXPECT_EQ(state.CheckAndQueueAchievements(), 2);
  EXPECT_EQ(reported, (std::vector<std::string>{"fame.a", "fame.b"}));
  // Opening the first titles clears the learned flag, which makes the fame tutorial due.
  EXPECT_FALSE(state.IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME));
  EXPECT_TRUE(state.HasNewAchievementNotice());
  ASSERT_EQ(state.readyViewQueue.size(), 2u);
  EXPECT_EQ(state.readyViewQueue[0]->achievement, repository->GetAchievemntById(1));
  EXPECT_EQ(state.readyViewQueue[1]->achievement, repository->GetAchievemntById(2));
  EXPECT_EQ(state.GetOpenedAchievementNum(), 2);
  // Titles that are already open are not counted or reported a second time.
  EXPECT_EQ(state.CheckAndQueueAchievements(), 0);
  // A later title does not make the fame tutorial due again.
  state.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME);
  // The fourth win opens title 4. Title 3 has the same type but an empty value list, and it stays
  // closed.
  state.AddBattleRecord(Won(103, {1, 3}));
  EXPECT_EQ(state.CheckAndQueueAchievements(), 1);
  EXPECT_TRUE(state.IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME));
  state.MarkAchievementNoticeRead();
  EXPECT_FALSE(state.HasNewAchievementNotice());
}

TEST_F(GameDataTest, TheStoreRefundSteps) {
  GameData state;
  struct Case {
    int32_t cash;
    float money, cp;
  };
  // The total is split into steps of 50, 20, 2 and 1, the largest first: 73 = 50 + 20 + 2 + 1
  // gives 70000 + 18900 + 1085 + 350 = 90335 money. 99 = 50 + 2 x 20 + 4 x 2 + 1 uses steps more
  // than once, and zero or a negative total gives nothing.
  for (const Case& c : {Case{73, 90335, 25368}, Case{0, 0, 0}, Case{-20, 0, 0}, Case{1, 350, 140},
                        Case{99, 70000 + 2 * 18900 + 4 * 1085 + 350, 19250 + 2 * 5600 + 4 * 378 + 140}}) {
    SCOPED_TRACE(c.cash);
    state.iapCostCashNum = c.cash;
    EXPECT_EQ(state.GetIapRefund(), (Vector2{c.money, c.cp}));
  }
  // The largest total returns at once, and the owed amounts stop at the caps.
  state.iapCostCashNum = 2147483647;
  const Vector2 huge = state.GetIapRefund();
  // 2147483647 is 42949672 x 50 + 47, and 47 is 2 x 20 + 3 x 2 + 1. The money is about 3 x 10^12,
  // which needs the 64-bit product here and is rounded as a float, so the comparison allows for
  // rounding.
  EXPECT_FLOAT_EQ(huge.x, static_cast<float>(42949672LL * 70000 + 2 * 18900 + 3 * 1085 + 350));
  EXPECT_EQ(state.GetRefoundMoney(), GameData::MAX_MONEY);
  EXPECT_EQ(state.GetRefoundCP(), GameData::MAX_CP);
}

TEST_F(GameDataTest, TheRefundOfTheSlotHeroSixAndSkillTalents) {
  Put<HeroSpec>("role", {{.charId = 6, .joinStageId = 303, .joinPrice = 2000}, {.charId = 2}});
  Put<TalentSpec>("t2", {{.talentId = 1, .pageIndex = 1, .bufferType = 4, .price = 800},
                         {.talentId = 2, .pageIndex = 1, .bufferType = 0, .price = 200},
                         {.talentId = 3, .pageIndex = 2, .bufferType = 0, .price = 450},
                         {.talentId = 4, .pageIndex = 3, .bufferType = 4, .price = 1500}});
  LoadAll();
  GameData state;
  state.isBuySlot = true;
  state.GetHeroById(6)->isPaid = true;
  // The slot accounts for 3500 and hero 6 for 3000, as the last check shows once the hero is gone
  // from the roster.
  EXPECT_EQ(state.GetRefoundMoney(), 6500);
  EXPECT_EQ(state.GetRefoundCP(), 0);
  for (int32_t id : {1, 2, 3, 4}) state.GetHeroById(2)->GetTPById(id)->isLearn = true;
  // Page 2 has no learned skill point, so page 3's is not read.
  EXPECT_EQ(state.GetRefoundCP(), 450);
  // Hero 6 comes first in the role table and so first in the roster, which is why erasing the
  // first element removes it.
  state.heroArray.erase(state.heroArray.begin());
  EXPECT_EQ(state.GetRefoundMoney(), 3500);
}

TEST_F(GameDataTest, TheGangScoreAndTheFarthestStages) {
  Put<ItemSpec>("i", {{.itemId = 1, .equipPos = 1, .price = 1049}, {.itemId = 2, .equipPos = 2, .price = 50}});
  Put<StageSpec>("world", {{.stageId = 101, .streetId = 1},
                           {.stageId = 102, .streetId = 1},
                           {.stageId = 103, .streetId = 1},
                           {.stageId = 205, .streetId = 2, .stageType = 3},
                           {.stageId = 206, .streetId = 2, .stageType = 4}});
  Put<HeroSpec>("role", {{.charId = 1}, {.charId = 6, .joinStageId = 99, .joinPrice = 10}});
  Put<TalentSpec>("t1", {{.talentId = 1, .pageIndex = 1, .bufferType = 0, .bufferValue = 20},
                         {.talentId = 2, .pageIndex = 1, .bufferType = 3, .bufferValue = 2},
                         {.talentId = 3, .pageIndex = 1, .bufferType = 4, .bufferValue = 0},
                         {.talentId = 4, .pageIndex = 3, .bufferType = 1, .bufferValue = 500}});
  Put<TalentSpec>("t6", {{.talentId = 1, .pageIndex = 1, .bufferType = 1, .bufferValue = 1000}});
  auto repository = LoadAll();
  GameData state;
  EXPECT_EQ(state.GetGangScore(), 0);
  EXPECT_EQ(state.GetFarestStage(), nullptr);
  EXPECT_EQ(state.GetFarestStreetFirstStage(), nullptr);
  repository->GetStageById(101)->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S;
  repository->GetStageById(102)->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A;
  repository->GetStageById(205)->bestResult = static_cast<BATTLE_RESULT_LEVEL>(12);
  // S gives 100, A gives 70, and the 12 stored for arena stage 205 counts double, as 24.
  EXPECT_EQ(state.GetGangScore(), 100 + 70 + 24);
  // Only arena stages on street 2: the farthest ordinary progress is street 1's.
  EXPECT_EQ(state.GetFarestStreetFirstStage()->stageId, 101);
  // Stage 103 has no result and 205 is an arena stage, so 102 is the farthest ordinary stage
  // passed.
  EXPECT_EQ(state.GetFarestStage()->stageId, 102);

  auto& rocco = *state.GetHeroById(1);
  for (int32_t id : {1, 2, 3, 4}) rocco.GetTPById(id)->isLearn = true;
  // The division by 50 drops the remainder, so item 1 with its price of 1049 adds 20 and not 21.
  rocco.SetItemForPos(EQUIP_POS::EQUIP_POS_HAND, Owned(1));
  rocco.SetItemForPos(EQUIP_POS::EQUIP_POS_NECKLACE, Owned(2));
  // Talents 20 + 5 x 2 + 150 (page 3 is past the empty page 2); items 1049 / 50 + 50 / 50.
  EXPECT_EQ(state.GetGangScore(), 194 + 180 + 21);
  // Hero 6 has not joined: its talents do not count, its payment does; the slot adds 250.
  state.GetHeroById(6)->GetTPById(1)->isLearn = true;
  state.GetHeroById(6)->isPaid = true;
  state.isBuySlot = true;
  // The sum is 895. Hero 6's talent has a value of 1000, so counting it by mistake would be easy
  // to see.
  EXPECT_EQ(state.GetGangScore(), 194 + 180 + 21 + 250 + 250);
}

}  // namespace
}  // namespace nv1::game
