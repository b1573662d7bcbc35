// The earlier edition's save converted key by key into a current save document, the first
// violation naming its field.
#include <gtest/gtest.h>

#include "src/data/GameData.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1LegacyJsSaveConverter.h"

namespace nv1::game {
namespace {

using testing::AchievementSpec;
using testing::HeroSpec;
using testing::ItemSpec;
using testing::StageSpec;
using testing::TalentSpec;
using Json = nlohmann::ordered_json;

// Runs the converter against small tables. It checks the ids in a legacy save against the loaded
// tables, so these have to be in place before Convert is called.
class Nv1LegacyJsSaveConverterTest : public testing::GameDataTest {
 protected:
  void SetUp() override {
    testing::GameDataTest::SetUp();
    // These few rows are the ids that exist. The failure cases below use ids left out here, such
    // as item 404, hero 9, talent 77, stage 999 and street 7; adding one of them would make its
    // case pass conversion.
    Put<ItemSpec>("i", {{.itemId = 311101, .equipPos = 1}, {.itemId = 321101, .equipPos = 2}});
    Put<HeroSpec>("role", {{.charId = 1, .defaultTPArray = {11}}, {.charId = 2, .joinStageId = 102, .joinPrice = 50}});
    Put<TalentSpec>("t1", {{.talentId = 11}, {.talentId = 12}});
    Put<StageSpec>("world", {{.stageId = 101, .streetId = 1, .stageType = 1},
                             {.stageId = 102, .streetId = 1},
                             {.stageId = 201, .streetId = 2}});
    Put<AchievementSpec>("ac", {{.achId = 1}, {.achId = 2}});
    LoadAll();
  }
  // The converted document, or the failure message.
  static Json Convert(const std::string& legacy, std::string* error = nullptr) {
    std::string current, message;
    const bool ok = Nv1LegacyJsSaveConverter::TryConvert(legacy, current, message);
    if (error) *error = message;
    // Holds the converter to its contract in both directions: a success leaves the message empty
    // and a failure fills it.
    EXPECT_EQ(ok, message.empty());
    // After a failure the result is a null document, so a test that indexes it by mistake does not
    // see converted values.
    return ok ? Json::parse(current) : Json();
  }
  static std::string Error(const std::string& legacy) {
    std::string error;
    Convert(legacy, &error);
    return error;
  }
};

TEST_F(Nv1LegacyJsSaveConverterTest, AnEmptySaveConvertsToTheStartValues) {
  const Json doc = Convert("{}");
  // Compared as text in insertion order, so a field that is added, dropped or moved fails the
  // test, not just a changed value.
  EXPECT_EQ(doc.dump(),
            R"({"money":0,"cp":0,"totalBuyMoneyNum":0,"totalSellMoneyNum":0,"totalIdentifyNum":0,"iapCostCashNum":0,)"
            R"("totalRebornNum":0,"currentAchievement":0,"tutorial_record":4,"is_buy_slot":false,"last_street_id":1,)"
            R"("lastTpHeroId":1,"sound":true,"isAleadyNoticeToShop":false,"isAleadyNoticeToTP":false,"isRefund":true,)"
            R"("pass_stage_result":{},"achivementRecord":[],"hero":{},"item":{},"shop":{},"battle_record":{},"payRecord":[]})");
  // What the converter writes, the save reader reads.
  GameData state;
  state.FromJson(doc);
  EXPECT_TRUE(state.isSoundOpen);
}

TEST_F(Nv1LegacyJsSaveConverterTest, IntegersAreReadStrictly) {
  // A number written with a fraction is accepted when the fraction is zero, so 5.0 becomes 5 while
  // 5.5 below is refused.
  EXPECT_EQ(Convert(R"({"money":5.0})")["money"], 5);
  struct Case {
    const char* legacy;
    const char* message;
  };
  // Type comes first, then whether the value is a whole number that fits 64 bits, then the range.
  // 1e9 is whole and is therefore reported as 1000000000 and out of range. -2^63 still fits 64
  // bits and fails on the range, whereas 2^63 and 2^64 - 1 do not fit and are called invalid.
  for (const Case& c : {
           Case{R"({"money":5.5})", "旧 JS 存档字段转换失败：旧 JS 存档字段 money 不是有效整数。"},
           Case{R"({"money":"5"})", "旧 JS 存档字段转换失败：旧 JS 存档字段 money 不是数字。"},
           Case{R"({"money":1e9})", "旧 JS 存档字段转换失败：旧 JS 存档字段 money=1000000000 超出范围 0..999999999。"},
           Case{R"({"money":1000000000})", "旧 JS 存档字段转换失败：旧 JS 存档字段 money=1000000000 超出范围 0..999999999。"},
           // 2^63 does not fit 64 bits: not a valid integer, never an undefined conversion.
           Case{R"({"cp":9223372036854775808.0})", "旧 JS 存档字段转换失败：旧 JS 存档字段 cp 不是有效整数。"},
           Case{R"({"cp":18446744073709551615})", "旧 JS 存档字段转换失败：旧 JS 存档字段 cp 不是有效整数。"},
           Case{R"({"cp":-9223372036854775808.0})",
                "旧 JS 存档字段转换失败：旧 JS 存档字段 cp=-9223372036854775808 超出范围 0..999999999。"},
           Case{R"({"isSoundOpen":1})", "旧 JS 存档字段转换失败：旧 JS 存档字段 isSoundOpen 不是布尔值。"},
           Case{R"([])", "旧 JS 存档字段转换失败：旧 JS 存档顶层不是 JSON 对象。"},
           Case{R"({"currentAchievementId":9})", "旧 JS 存档字段转换失败：旧 JS 存档引用了不存在的当前称号：9。"},
           Case{R"({"lastStreetId":7})", "旧 JS 存档字段转换失败：旧 JS 存档引用了不存在的最后街区：7。"},
           Case{R"({"lastTpHeroId":9})", "旧 JS 存档字段转换失败：旧 JS 存档字段 lastTpHeroId 引用了不存在的英雄：9。"},
       }) {
    SCOPED_TRACE(c.legacy);
    EXPECT_EQ(Error(c.legacy), c.message);
  }
  // Null counts as an absent field and gives the start value, true; the number 1 above is refused
  // as the wrong type.
  EXPECT_TRUE(Convert(R"({"isSoundOpen":null})")["sound"].get<bool>());
}

TEST_F(Nv1LegacyJsSaveConverterTest, HeroesSlotsAndRecordsNameTheirFields) {
  // Null entries are skipped but keep their place. Heroes are stored under charId, so the one at
  // index 1 would have key 1 only by chance, while items are stored under their index. An item id
  // of 0 means an empty slot and is left out of the result.
  const Json doc = Convert(R"({
    "heroArray": [null, {"charId": 1, "handItemId": 311101, "necklaceItemId": 0, "learnedTPIDArray": [12]}],
    "itemList": [null, {"itemId": 321101}],
    "battleRecordDic": {"102": [{"hurtLevel": 1, "time": 30.5, "battleHeroIdArray": [1, 2]}]},
    "payRecordArray": [{"pid": "nv1.money.1", "time": 12}],
    "openAchievementIdArray": [2, 2]
  })");
  // Learned talents come from the save alone: the hero's default talent 11 is not added to the
  // list.
  EXPECT_EQ(doc["hero"].dump(), R"({"1":{"isJoin":true,"isInBattle":true,"isPaid":true,"tp_page_index":0,)"
                                R"("total_use_skill_num":0,"handItem":311101,"leaned_tp":[12]}})");
  EXPECT_EQ(doc["item"].dump(), R"({"1":{"itemId":321101,"isIdentify":false}})");
  // The record itself has no stageId; it is filled in from the key "102" it was stored under.
  EXPECT_EQ(doc["battle_record"]["102"][0]["stageId"], 102);
  // Repeated achievement ids are kept as they are, unlike repeated heroes, which are refused
  // below.
  EXPECT_EQ(doc["achivementRecord"].dump(), "[2,2]");
  EXPECT_EQ(doc["tutorial_record"], 7) << "a hero wears the first tutorial item";

  std::string items25 = R"({"itemList":[)";
  // A comma goes before each entry but the first, giving 25 nulls. Empty slots count towards the
  // length, so this exceeds the capacity of 24 without holding a single item.
  for (int i = 0; i < 25; ++i) items25 += std::string(i ? "," : "") + "null";
  items25 += "]}";
  struct Case {
    std::string legacy;
    std::string message;
  };
  // The field path in a message carries the array index or the object key, so a bad entry can be
  // located in the save. Keys must be positive integers: a leading zero is accepted, a sign or a
  // space is not. "0101" and "101" therefore name the same stage and are refused as duplicates.
  for (const Case& c : {
           Case{R"({"heroArray":[{"charId":1},{"charId":1}]})", "旧 JS 存档存在重复英雄 ID：1。"},
           Case{R"({"heroArray":[{"charId":1,"learnedTPIDArray":[77]}]})", "旧 JS 英雄 1 引用了不存在的天赋：77。"},
           Case{R"({"heroArray":[{"isJoin":true}]})", "旧 JS 存档缺少必填字段 heroArray[0].charId。"},
           Case{R"({"heroArray":[{"charId":1,"ringItemId":404}]})",
                "旧 JS 存档字段 heroArray[0].ringItemId 引用了不存在的物品：404。"},
           Case{items25, "旧 JS 存档 itemList 长度 25 超过当前容量 24。"},
           Case{R"({"shopItemInfoList":[{"itemId":1.5}]})", "旧 JS 存档字段 shopItemInfoList[0].itemId 不是有效整数。"},
           Case{R"({"battleRecordDic":{"0":[]}})", "旧 JS 存档字段 battleRecordDic.0 的对象键不是正整数。"},
           Case{R"({"battleRecordDic":{"-3":[]}})", "旧 JS 存档字段 battleRecordDic.-3 的对象键不是正整数。"},
           Case{R"({"battleRecordDic":{" 101":[]}})", "旧 JS 存档字段 battleRecordDic. 101 的对象键不是正整数。"},
           Case{R"({"battleRecordDic":{"101":[null]}})", "旧 JS 存档字段 battleRecordDic.101[0] 不是对象。"},
           // Two spellings of one id would silently replace each other.
           Case{R"({"passStageResultDic":{"0101":1,"101":0}})", "旧 JS 存档字段 passStageResultDic 存在重复的对象键：101。"},
           Case{R"({"battleRecordDic":{"0102":[],"102":[]}})", "旧 JS 存档字段 battleRecordDic 存在重复的对象键：102。"},
           Case{R"({"passStageResultDic":{"999":0}})", "旧 JS 存档引用了不存在的通关关卡：999。"},
           Case{R"({"openAchievementIdArray":[null]})", "旧 JS 存档字段 openAchievementIdArray[0] 不是数字。"},
           Case{R"({"payRecordArray":[{"time":-1}]})", "旧 JS 存档字段 payRecordArray[0].time=-1 超出有效范围。"},
       }) {
    SCOPED_TRACE(c.legacy);
    // The cases leave out the lead-in shared by the conversion failures; it is put back here.
    EXPECT_EQ(Error(c.legacy), "旧 JS 存档字段转换失败：" + c.message);
  }
}

TEST_F(Nv1LegacyJsSaveConverterTest, TheTutorialRecordFollowsTheProgress) {
  struct Case {
    const char* legacy;
    int32_t record;
  };
  // An empty save gives 4, and passing only stage 101 leaves it there. Passing stage 102 gives 7
  // even with a progress of 3, as does a large progress on its own. A record already in the save
  // is kept and added to: 8 with a progress of 100 gives 8 + 7 = 15.
  for (const Case& c : {Case{R"({"tutorialProgress":9999})", 7}, Case{R"({"tutorialRecord":8,"tutorialProgress":100})", 15},
                        Case{R"({"tutorialProgress":3,"passStageResultDic":{"102":0}})", 7},
                        Case{R"({"tutorialProgress":3,"passStageResultDic":{"101":0}})", 4}}) {
    SCOPED_TRACE(c.legacy);
    EXPECT_EQ(Convert(c.legacy)["tutorial_record"], c.record);
  }
}

}  // namespace
}  // namespace nv1::game
