// Texts and lists of the game's rows: views into their table's storage when read, values of
// their own when copied out or set by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"
#include "src/data/Nv1TableList.h"
#include "src/data/Nv1TableText.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/data/QxSkill.h"
#include "src/data/QxStage.h"

namespace nv1::game {
namespace {

using testing::EnemySpec;
using testing::HeroSpec;
using testing::NestedMessage;
using testing::ReadOne;
using testing::RowBytes;
using testing::StageSpec;
using testing::TableBody;

class Nv1TableFieldsTest : public testing::GameDataTest {};

// Long enough that no string keeps it inline.
const std::string kLongName = "The Lantern Market after the Rain, Third Night";

TEST_F(Nv1TableFieldsTest, ARowReadFromItsTableKeepsItsTextsAndListsInTheTableStorage) {
  const auto stage = ReadOne<QxStage>(
      StageSpec{.stageId = 7, .name = kLongName, .equipmentRewardIdArray = {4, 3, 2}, .shopRestock = {{5, 2}, {-1, 3}, {6, 1}}},
      "world");
  EXPECT_TRUE(stage->name.IsTableView());
  EXPECT_TRUE(stage->details.IsTableView());
  EXPECT_TRUE(stage->equipmentRewardIdArray.IsTableView());
  EXPECT_TRUE(stage->shopRefreshIdArray.IsTableView());
  EXPECT_EQ(stage->name, kLongName);
  EXPECT_EQ(stage->equipmentRewardIdArray, (std::vector<int32_t>{4, 3, 2}));
  EXPECT_EQ(stage->shopRefreshIdArray, (std::vector<int32_t>{5, 2, 6, 1}));

  const auto skill = ReadOne<QxSkill>(
      testing::SkillSpec{.skillId = 3, .name = kLongName, .buffers = {{.bufferType = 2, .value = 40}, {}, {.bufferType = 5, .time = 3}}},
      "skill");
  EXPECT_TRUE(skill->name.IsTableView());
  ASSERT_EQ(skill->bufferInfoArray.size(), 2u);
  EXPECT_TRUE(skill->bufferInfoArray.IsTableView());
  EXPECT_EQ(skill->bufferInfoArray[0].value, 40);
  EXPECT_EQ(skill->bufferInfoArray[1].time, 3);
}

TEST_F(Nv1TableFieldsTest, ACopyOfARowOwnsItsValuesAndOutlivesTheTable) {
  std::shared_ptr<QxStage> copy;
  std::string name;
  {
    const auto stage = ReadOne<QxStage>(
        StageSpec{.stageId = 7, .name = kLongName, .equipmentRewardIdArray = {4, 3}, .shopRestock = {{5, 2}}}, "world");
    copy = stage->Clone();
    name = stage->name;  // a caller that keeps the text copies it
  }
  // The table's rows and storage are gone.
  EXPECT_FALSE(copy->name.IsTableView());
  EXPECT_FALSE(copy->equipmentRewardIdArray.IsTableView());
  EXPECT_FALSE(copy->shopRefreshIdArray.IsTableView());
  EXPECT_EQ(copy->name, kLongName);
  EXPECT_EQ(name, kLongName);
  EXPECT_EQ(copy->equipmentRewardIdArray, (std::vector<int32_t>{4, 3}));
  EXPECT_EQ(copy->shopRefreshIdArray, (std::vector<int32_t>{5, 2}));
}

TEST_F(Nv1TableFieldsTest, ChangingAListReadFromTheTableChangesOnlyThatRow) {
  const auto skill = ReadOne<QxSkill>(testing::SkillSpec{.skillId = 3, .buffers = {{.bufferType = 2, .value = 40}}}, "skill");
  QxSkill other = *skill;
  other.bufferInfoArray.push_back({BUFFER_TYPE::BUFFER_TYPE_HURT, 9, 0, BUFFER_OR_DEBUFFER::DEBUFFER});
  ASSERT_EQ(other.bufferInfoArray.size(), 2u);
  EXPECT_EQ(other.bufferInfoArray[0].value, 40);
  ASSERT_EQ(skill->bufferInfoArray.size(), 1u);
  EXPECT_TRUE(skill->bufferInfoArray.IsTableView());
}

// The battle characters' tables, named after their generation: the names, details and default
// talents differ from one generation to the next.
void PutCharacterTables(testing::GameDataTest& test, const std::string& generation) {
  test.Put<HeroSpec>("role", {{.charId = 1, .name = kLongName + " " + generation, .details = "details " + kLongName + " " + generation,
                               .defaultTPArray = {generation == "old" ? 11 : 21, 12}},
                              {.charId = 2}});
  test.PutSummons({{.charId = 9, .name = "summon " + kLongName + " " + generation}});
  test.Put<EnemySpec>("enemy", {{.charId = 5, .name = "enemy " + kLongName + " " + generation}});
}

TEST_F(Nv1TableFieldsTest, BattleCharactersKeepTheirTextsInTheirTablesStorageAndOutliveATableReadAgain) {
  PutCharacterTables(*this, "old");
  auto repository = LoadAll();
  std::vector<std::shared_ptr<QxHero>> heroes = QxDataManager::LoadHeroData().value();
  std::shared_ptr<QxHero> hero = heroes.at(0);
  std::shared_ptr<QxHero> summon = repository->GetSummonById(9);
  std::shared_ptr<QxEnemy> enemy = repository->GetEnemyById(5);
  ASSERT_TRUE(summon && enemy);
  EXPECT_TRUE(hero->name.IsTableView());
  EXPECT_TRUE(hero->details.IsTableView());
  EXPECT_TRUE(hero->defaultTPArray.IsTableView());
  EXPECT_TRUE(summon->name.IsTableView());
  EXPECT_TRUE(repository->enemyDic.Find(5)->get()->name.IsTableView());
  // A character still hands out its own handle, and a battle's enemy is a copy of its own.
  EXPECT_EQ(std::dynamic_pointer_cast<QxHero>(hero->shared_from_this()), hero);
  EXPECT_FALSE(enemy->name.IsTableView());

  // The tables change and are read again, as a new player state and a new repository do; the
  // old ones are let go but for the rows still held.
  PutCharacterTables(*this, "new");
  heroes = QxDataManager::LoadHeroData().value();
  QxDataManager::ResetShareDataManager();
  repository = LoadAll();
  EXPECT_EQ(heroes.at(0)->name, kLongName + " new");
  EXPECT_EQ(repository->GetSummonById(9)->name, "summon " + kLongName + " new");
  EXPECT_EQ(hero->name, kLongName + " old");
  EXPECT_EQ(hero->details, "details " + kLongName + " old");
  EXPECT_EQ(hero->defaultTPArray, (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(summon->name, "summon " + kLongName + " old");
  EXPECT_EQ(enemy->name, "enemy " + kLongName + " old");
  // A battle copy made from the old repository's row after that repository is gone.
  EXPECT_EQ(enemy->Clone()->name, "enemy " + kLongName + " old");
}

TEST_F(Nv1TableFieldsTest, ADamagedBattleCharacterRowIsRefusedWithTheTableAndTheRowNamed) {
  struct Case {
    const char* what;
    std::string table;
    ByteBuffer body;
    std::string type, inner;
  };
  RowBytes tooManyTalents;  // a hero row cut after a default talent count beyond the limit
  tooManyTalents.I(2).I(1).S(kLongName).S("details").I(1).I(0).I(0).I(500).I(20).I(10).I(80).I(0).F(1).I(5).I(0).I(1000001);
  ByteBuffer cutName = TableBody({testing::Row(EnemySpec{.charId = 5, .name = kLongName})});
  cutName.resize(4 + 8 * 4 + 10);  // the count and eight fields, then part of the name
  const Case cases[] = {
      {"a default talent count out of range", "role", TableBody({testing::Row(HeroSpec{.charId = 1}), tooManyTalents}),
       "QxHero", "[Nv1Data] 数组长度越界，value=1000001, maximum=1000000"},
      {"a name cut by the end of the body", "enemy", cutName, "QxEnemy", "Unable to read beyond the end of the data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBody(c.table, c.body);
    try {
      if (c.table == "role") {
        QxDataManager::LoadHeroData();
      } else {
        LoadAll();
      }
      ADD_FAILURE() << "accepted";
    } catch (const InvalidDataError& e) {
      const std::string row = c.table == "role" ? "2" : "1";
      EXPECT_EQ(std::string(e.what()), "[Nv1Data] 顺序 bytes 读取失败，table=" + c.table + ", row=" + row + ", type=" + c.type);
      EXPECT_EQ(NestedMessage(e).rfind(c.inner, 0), 0u) << NestedMessage(e);
    }
  }
}

TEST(Nv1TableText, HandSetTextsKeepTheirOwnCopyThroughCopiesMovesAndSelfAssignment) {
  std::string source = kLongName;
  Nv1TableText text(source);
  source.assign(source.size(), 'x');
  EXPECT_EQ(text, kLongName);
  EXPECT_FALSE(text.IsTableView());

  Nv1TableText copied = text;
  Nv1TableText moved = std::move(copied);
  EXPECT_EQ(moved, kLongName);
  EXPECT_TRUE(copied.empty());

  Nv1TableText shortText = "Bar";
  Nv1TableText movedShort = std::move(shortText);  // kept inline: the view follows the move
  EXPECT_EQ(movedShort, "Bar");

  moved = moved.view().substr(4, 7);  // from its own bytes
  EXPECT_EQ(moved, "Lantern");
  const Nv1TableText& itself = moved;
  moved = itself;
  EXPECT_EQ(moved, "Lantern");
  EXPECT_EQ("The " + moved + " Market", "The Lantern Market");
  moved.clear();
  EXPECT_TRUE(moved.empty());
}

TEST(Nv1TableList, HandSetListsKeepTheirOwnValues) {
  std::vector<int32_t> source = {1, 2, 3};
  Nv1TableList<int32_t> list(source);
  source[0] = 9;
  EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3}));
  Nv1TableList<int32_t> moved = std::move(list);
  moved.push_back(4);
  EXPECT_EQ(moved, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(list.empty());
  const Nv1TableList<int32_t>& itself = moved;
  moved = itself;
  EXPECT_EQ(moved.ToVector(), (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace nv1::game
