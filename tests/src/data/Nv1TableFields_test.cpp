// Texts and lists of the game's rows: views into their table's storage when read, values of
// their own when copied out or set by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"
#include "src/data/Nv1TableList.h"
#include "src/data/Nv1TableText.h"
#include "src/data/QxSkill.h"
#include "src/data/QxStage.h"

namespace nv1::game {
namespace {

using testing::ReadOne;
using testing::StageSpec;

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
