// Items, owned items, drop groups and loading tips.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "src/app/QxCommon.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemGroup.h"
#include "src/data/QxItemInfo.h"
#include "src/data/TipsInfo.h"

namespace nv1::game {
namespace {

using testing::ItemGroupRowSpec;
using testing::ItemSpec;
using testing::TipSpec;

// Checks item definitions, owned items, weighted drop groups and loading tips against small tables
// built inside the tests. Tests of a single row read it directly, while tests that look things up
// by id first Put rows into named tables and then call LoadAll, because those lookups go through
// the shared repository. An owned item is a pointer to its shared definition plus an identified
// flag, and its prices and saved form follow from those two. Drop bands are checked with fixed
// rolls; random drops and tip pictures are checked over many draws.
class QxItemRecordsTest : public testing::GameDataTest {
 protected:
  static std::shared_ptr<QxItem> ReadItem(const ItemSpec& spec) { return testing::ReadOne<QxItem>(spec, "i"); }
};

TEST_F(QxItemRecordsTest, AnItemRowIsReadInFileOrder) {
  // Neighbouring numeric columns hold different values, so reading two of them in swapped order
  // changes at least one result below.
  const auto item = ReadItem({.itemId = 321101,
                              .starLevel = 2,
                              .iconImageId = 14,
                              .name = "Brass Ring",
                              .details = "",
                              .equipPos = 3,
                              .heroId = 4,
                              .avatarId = 7,
                              .price = 120,
                              .identifyPrice = 30,
                              .ap = 1,
                              .dp = 2,
                              .hp = 3,
                              .atkSpeed = 4,
                              .cri = 5,
                              .cridmg = 6,
                              .itemBuffer = 2,
                              .itemBufferValue = 15});
  EXPECT_EQ(item->itemId, 321101);
  EXPECT_EQ(item->starLevel, 2);
  // The row holds only the number; the sprite name is that number behind a fixed prefix, so 14
  // becomes item_icon_14.
  EXPECT_EQ(item->GetIconSpriteName(), "item_icon_14");
  EXPECT_EQ(item->name, "Brass Ring");
  EXPECT_EQ(item->details, "details");
  // The row's equipPos of 3 is the ring slot, and the item then fits that slot but not the hand.
  EXPECT_EQ(item->GetPos(), EQUIP_POS::EQUIP_POS_RING);
  EXPECT_TRUE(item->IsItemForPos(EQUIP_POS::EQUIP_POS_RING));
  EXPECT_FALSE(item->IsItemForPos(EQUIP_POS::EQUIP_POS_HAND));
  EXPECT_EQ(item->heroId, 4);
  EXPECT_EQ(item->avatarId, 7);
  EXPECT_EQ(item->GetBuyPrice(), 120);
  EXPECT_EQ(item->GetIdentifyPrice(), 30);
  EXPECT_EQ((std::vector<int32_t>{item->ap, item->dp, item->hp, item->atkSpeed, item->cri, item->cridmg}),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(item->itemBuffer, ITEM_BUFFER::ITEM_BUFFER_COOLDOWN);
  EXPECT_EQ(item->itemBufferValue, 15);
}

// GetValue returns the plain stat for a property and mixes in the special effect for just two of
// them: effect 4 is added to attack, and effect 2 supplies the cooldown value. The percent
// properties and HERO_PRO_ALL give 0 even when an effect is present.
TEST_F(QxItemRecordsTest, TheSpecialEffectCountsInAttackOrCooldownOnly) {
  using P = HERO_PRO_TYPE;
  struct Case {
    int32_t itemBuffer;
    P property;
    float value;
  };
  const Case cases[] = {{4, P::HERO_PRO_AP, 12},        {4, P::HERO_PRO_COOLDOWN, 0},  {2, P::HERO_PRO_AP, 5},
                        {2, P::HERO_PRO_COOLDOWN, 15},  {-1, P::HERO_PRO_AP, 5},       {0, P::HERO_PRO_COOLDOWN, 0},
                        {-1, P::HERO_PRO_HP, 30},       {-1, P::HERO_PRO_DP, 2},       {-1, P::HERO_PRO_CRI, 3},
                        {-1, P::HERO_PRO_ATKSPEED, 20}, {-1, P::HERO_PRO_CRIDMG, 9},   {4, P::HERO_PRO_ALL, 0},
                        {4, P::HERO_PRO_AP_PERCENT, 0}, {2, P::HERO_PRO_HP_PERCENT, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "effect " << c.itemBuffer << " property " << static_cast<int>(c.property));
    // Effect 4 gets its own value so that a sum can be told apart: attack is 5 + 7 = 12 with it,
    // and stays 5 with effect 2, whose 15 shows up under cooldown instead.
    const int32_t effectValue = c.itemBuffer == 4 ? 7 : 15;
    const auto item = ReadItem({.itemId = 1,
                                .ap = 5,
                                .dp = 2,
                                .hp = 30,
                                .atkSpeed = 20,
                                .cri = 3,
                                .cridmg = 9,
                                .itemBuffer = c.itemBuffer,
                                .itemBufferValue = effectValue});
    EXPECT_EQ(item->GetValue(c.property), c.value);
    // The owned item is unidentified here and still reports the full value, so identification does
    // not gate the stats. Its result is compared as a whole number.
    EXPECT_EQ(QxItemInfo(item, false).GetValue(c.property), static_cast<int32_t>(c.value));
  }
}

TEST_F(QxItemRecordsTest, AnUnidentifiedItemSellsForOneAndAnIdentifiedOneForAQuarter) {
  struct Case {
    int32_t price;
    bool isIdentify;
    int32_t sell;
  };
  // The quarter is rounded down: 10 sells for 2, and 3 sells for 0. An unidentified item gives 1
  // whatever its price, so at a price of 3 it brings more than an identified one, and even a price
  // of 0 gives 1.
  for (const Case& c : {Case{10, true, 2}, Case{10, false, 1}, Case{3, true, 0}, Case{3, false, 1},
                        Case{400, true, 100}, Case{0, false, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.price << (c.isIdentify ? " identified" : " unidentified"));
    const QxItemInfo owned(ReadItem({.itemId = 1, .price = c.price, .identifyPrice = 25}), c.isIdentify);
    EXPECT_EQ(owned.GetSellPrice(), c.sell);
    // The flag affects the selling price alone; the buying price is the definition's price in both
    // states.
    EXPECT_EQ(owned.GetBuyPrice(), c.price);
    EXPECT_EQ(owned.item->GetIdentifyPrice(), 25);
  }
  // A broken entry without a definition is worth nothing but does not crash its caller.
  EXPECT_EQ(QxItemInfo(nullptr, true).GetSellPrice(), 0);
  EXPECT_EQ(QxItemInfo(nullptr, true).GetBuyPrice(), 0);
}

TEST_F(QxItemRecordsTest, AnItemFitsAnyHeroOrOnlyTheOneItNames) {
  QxHero four, five;
  four.charId = 4;
  five.charId = 5;
  // A heroId of 0 means no restriction; another value must equal the hero's charId.
  const auto anyone = ReadItem({.itemId = 1, .heroId = 0});
  const auto onlyFour = ReadItem({.itemId = 2, .heroId = 4});
  EXPECT_TRUE(anyone->IsItemForHero(&four));
  EXPECT_TRUE(anyone->IsItemForHero(&five));
  EXPECT_TRUE(onlyFour->IsItemForHero(&four));
  EXPECT_FALSE(onlyFour->IsItemForHero(&five));
  // A null hero is refused even by an item that has no restriction, so callers may ask before a
  // hero is chosen.
  EXPECT_FALSE(anyone->IsItemForHero(nullptr));
}

TEST_F(QxItemRecordsTest, AnOwnedItemComesBackFromItsSaveObjectOverTheSharedDefinition) {
  Put<ItemSpec>("i", {{.itemId = 12}, {.itemId = 13}});
  // FromJson takes no repository argument and finds definitions in the shared one, so the tables
  // must be loaded before the first entry is parsed.
  auto repository = LoadAll();
  struct Case {
    const char* json;
    int32_t itemId;
    bool isIdentify;
  };
  // An itemId must be a number that names a loaded definition. 12.0 is accepted as 12, but the
  // string "12" is not. 4294967308 is 2^32 + 12, which would turn into the existing item 12 if it
  // were cut to 32 bits, so it has to be rejected before narrowing. The flag is optional and
  // counts only as a real boolean: 1 leaves the item unidentified without spoiling the entry. Key
  // order does not matter.
  const Case cases[] = {
      {R"({"itemId": 12})", 12, false},
      {R"({"itemId": 13, "isIdentify": true})", 13, true},
      {R"({"isIdentify": true, "itemId": 12})", 12, true},
      {R"({"itemId": 9999, "isIdentify": true})", 0, false},
      {R"({"isIdentify": true})", 0, false},
      {R"({"itemId": "12"})", 0, false},
      {R"({"itemId": 12, "isIdentify": 1})", 12, false},
      {R"({"itemId": 12.0})", 12, false},
      {R"({"itemId": 4294967308})", 0, false},
      {R"([12])", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto obj = nlohmann::ordered_json::parse(c.json);
    const auto owned = QxItemInfo::FromJson(&obj);
    // An expected itemId of 0 stands for a null result, which is why the loop then moves on
    // without looking inside.
    ASSERT_EQ(owned != nullptr, c.itemId != 0);
    if (!owned) continue;
    // This compares pointers: the owned item must refer to the repository's own definition, not to
    // an equal copy.
    EXPECT_EQ(owned->item, repository->GetItemById(c.itemId));
    EXPECT_EQ(owned->isIdentify, c.isIdentify);
  }
  EXPECT_EQ(QxItemInfo::FromJson(nullptr), nullptr);

  const QxItemInfo owned(repository->GetItemById(13), true);
  // The text comparison also fixes the key order of the saved object, itemId before isIdentify.
  EXPECT_EQ(owned.ToJson().dump(), R"({"itemId":13,"isIdentify":true})");
  const auto saved = owned.ToJson();
  const auto back = QxItemInfo::FromJson(&saved);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->item, owned.item);
  EXPECT_TRUE(back->isIdentify);
}

// One table of drop rows with the groups it should produce and the item that chosen rolls should
// find.
struct GroupCase {
  const char* name;
  std::vector<ItemGroupRowSpec> rows;
  // group id -> (item id, percent) in entry order
  std::map<int32_t, std::vector<std::pair<int32_t, float>>> groups;
  // (group id, roll, item id or 0 for none)
  std::vector<std::tuple<int32_t, int, int32_t>> rolls;
};

TEST_F(QxItemRecordsTest, GroupsHoldEachItemsShareOfTheirTotalAndRollsFallInItsBand) {
  // A row's percent is its rate over the sum of the positive rates in its group, and its band ends
  // at percent times 100, inclusive. Rates 1 and 3 give 25 and 75 percent, so roll 2500 still
  // finds item 1 and 2501 finds item 2. A missing item keeps its share of the total but gets no
  // entry, so rolls above the listed bands find nothing.
  const GroupCase cases[] = {
      {"one to three",
       {{.id = 1, .groupId = 5, .itemId = 1, .itemRate = 1}, {.id = 2, .groupId = 5, .itemId = 2, .itemRate = 3}},
       {{5, {{1, 25.0f}, {2, 75.0f}}}},
       {{5, 0, 1}, {5, 2500, 1}, {5, 2501, 2}, {5, 9999, 2}}},
      {"a missing item still counts in the total",
       {{.id = 1, .groupId = 5, .itemId = 1, .itemRate = 1}, {.id = 2, .groupId = 5, .itemId = 777, .itemRate = 1}},
       {{5, {{1, 50.0f}}}},
       {{5, 5000, 1}, {5, 5001, 0}, {5, 9999, 0}}},
      {"rates of zero or below count nowhere",
       {{.id = 1, .groupId = 5, .itemId = 1, .itemRate = 0},
        {.id = 2, .groupId = 5, .itemId = 2, .itemRate = -2},
        {.id = 3, .groupId = 5, .itemId = 3, .itemRate = 2},
        {.id = 4, .groupId = 6, .itemId = 1, .itemRate = 0}},
       {{5, {{3, 100.0f}}}},
       {{5, 0, 3}, {5, 9999, 3}}},
      {"interleaved groups keep their own totals",
       {{.id = 1, .groupId = 8, .itemId = 1, .itemRate = 2},
        {.id = 2, .groupId = 7, .itemId = 2, .itemRate = 0.5f},
        {.id = 3, .groupId = 8, .itemId = 3, .itemRate = 6},
        {.id = 4, .groupId = 7, .itemId = 3, .itemRate = 0.5f}},
       {{8, {{1, 25.0f}, {3, 75.0f}}}, {7, {{2, 50.0f}, {3, 50.0f}}}},
       {{8, 2500, 1}, {8, 2501, 3}, {7, 5000, 2}, {7, 5001, 3}}},
      {"a group of missing items exists without entries",
       {{.id = 1, .groupId = 9, .itemId = 777, .itemRate = 1}},
       {{9, {}}},
       {{9, 0, 0}}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The repository is shared, so it is dropped before each case; otherwise groups from the
    // previous table could be mistaken for this one's.
    QxDataManager::ResetShareDataManager();
    Put<ItemSpec>("i", {{.itemId = 1}, {.itemId = 2}, {.itemId = 3}});
    Put<ItemGroupRowSpec>("ig", c.rows);
    auto repository = LoadAll();
    // The count also catches groups that should not exist: group 6 has only a zero rate and must
    // not appear, while group 9, whose single item is missing, must.
    ASSERT_EQ(repository->itemGroupDic.Count(), c.groups.size());
    for (const auto& [groupId, entries] : c.groups) {
      auto group = repository->GetItemGroupById(groupId);
      ASSERT_NE(group, nullptr) << groupId;
      EXPECT_EQ(group->groupId, groupId);
      std::vector<std::pair<int32_t, float>> actual;
      for (const auto& entry : group->itemRateInfoArray) actual.emplace_back(entry.item->itemId, entry.rate);
      // Exact float comparison works because the rates were picked to give percentages such as 25,
      // 50 and 75, which a float holds exactly.
      EXPECT_EQ(actual, entries) << groupId;
    }
    for (const auto& [groupId, roll, itemId] : c.rolls) {
      auto item = repository->GetItemGroupById(groupId)->GetItemByRoll(roll);
      // No item in these tables has id 0, so 0 can stand for a roll that found nothing.
      EXPECT_EQ(item ? item->itemId : 0, itemId) << "group " << groupId << " roll " << roll;
    }
  }
}

TEST_F(QxItemRecordsTest, ARandomDropDrawsFromZeroTo9999) {
  Put<ItemSpec>("i", {{.itemId = 1}, {.itemId = 2}});
  // Item 1 takes the rolls 0 to 100 of 10,000; half the rolls of group 2 find nothing.
  Put<ItemGroupRowSpec>("ig", {{.id = 1, .groupId = 1, .itemId = 1, .itemRate = 1},
                               {.id = 2, .groupId = 1, .itemId = 2, .itemRate = 99},
                               {.id = 3, .groupId = 2, .itemId = 1, .itemRate = 1},
                               {.id = 4, .groupId = 2, .itemId = 404, .itemRate = 1}});
  auto repository = LoadAll();
  std::map<int32_t, int> counts;
  int none = 0;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    // The result is used without a null check because the bands of group 1 cover every roll: item
    // 1 ends at 100 and item 2 runs on to 9999.
    counts[repository->GetItemGroupById(1)->GetRandomItem()->itemId]++;
    if (!repository->GetItemGroupById(2)->GetRandomItem()) ++none;
  }
  // Item 1 owns 101 of 10,000 rolls, so about 202 of 20,000 draws are expected, and the limits
  // leave room for chance on both sides.
  EXPECT_GT(counts[1], 150);
  EXPECT_LT(counts[1], 260);
  // In group 2, rolls 5001 to 9999 find nothing, which is close to half of the draws; the limits
  // are 9,000 and 11,000.
  EXPECT_GT(none, kDraws * 45 / 100);
  EXPECT_LT(none, kDraws * 55 / 100);
}

TEST_F(QxItemRecordsTest, ATipShowsOneOfItsPicturesOrAnyOfTheEight) {
  const std::set<int32_t> anyOfEight = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    std::vector<int32_t> imageIds;
    std::set<int32_t> shown;
  };
  // An empty list, -1 and 255 each open the choice to pictures 1 to 8, but 0 is an ordinary
  // picture id and is shown as itself.
  const Case cases[] = {{{3}, {3}},       {{0}, {0}},         {{255}, anyOfEight},
                        {{}, anyOfEight}, {{-1}, anyOfEight}, {{12, 13}, {12, 13}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.imageIds));
    const auto tip =
        testing::ReadOne<TipsInfo>(TipSpec{.id = 1, .imageIds = c.imageIds, .content = "Mind the lamps."}, "tips");
    // The list is kept as it was read, 255 and -1 included; the replacement by one of the eight
    // happens when GetImageId is called.
    EXPECT_EQ(tip->imageIds, c.imageIds);
    EXPECT_EQ(tip->content, "Mind the lamps.");
    std::set<int32_t> shown;
    // With eight equally likely pictures, 400 draws leave practically no chance of missing one, so
    // the whole set can be compared exactly.
    for (int i = 0; i < 400; ++i) shown.insert(tip->GetImageId());
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
}  // namespace nv1::game
