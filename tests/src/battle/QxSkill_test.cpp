/*
 * Turns single skill specs into QxSkill objects and compares the parsed members with the columns
 * that went in. ReadSkill carries a spec through the test package's reader for the "skill" table.
 * The first test fills a full row and follows the columns into plain members, enums and nested
 * structs, while the second feeds buffer entries that the reader has to filter. The tests share no
 * state, so they can run in either order.
 */
#include "src/data/QxSkill.h"

#include <gtest/gtest.h>

#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"

namespace nv1::game {
namespace {

std::shared_ptr<QxSkill> ReadSkill(const testing::SkillSpec& spec) { return testing::ReadOne<QxSkill>(spec, "skill"); }

TEST(QxSkillTest, ASkillRowIsReadInFileOrder) {
  // Neighbouring id columns hold different numbers, such as sounds 501, 502 and 503, so a reader
  // that skips or swaps a column fails on a specific member.
  const auto skill = ReadSkill({.skillId = 301,
                                .belongSkillId = 201,
                                .iconId = 31,
                                .aniId = 2,
                                .deadType = 1,
                                .flyItemGenAniId = 42,
                                .isGenAniInTop = true,
                                .flyItemAniId = 7,
                                .flyItemMoveType = 2,
                                .flyItemHitAniId = 11,
                                .effectInTargetAniId = 12,
                                .activeSoundId = 501,
                                .castSoundId = 502,
                                .hitSoundId = 503,
                                .name = "Molotov",
                                .skillDetails = "Sets the street on fire.",
                                .coolDownTime = 14,
                                .skillType = 10,
                                .lastTime = 3,
                                .rangeAll = true,
                                .rangeUp = 40,
                                .rangeDown = 30,
                                .rangeFront = 200,
                                .rangeBehind = 20,
                                .buffers = {{.bufferType = 0, .value = 150, .bufferOrDebuffer = 1, .time = 0},
                                            {.bufferType = 11, .value = 30, .bufferOrDebuffer = 1, .time = 3},
                                            {.bufferType = 7, .value = -20, .bufferOrDebuffer = 2, .time = 4}},
                                .aggro = 60,
                                .aggroRange = 1});
  EXPECT_EQ(skill->skillId, 301);
  EXPECT_EQ(skill->belongSkillId, 201);
  EXPECT_EQ(skill->iconId, 31);
  EXPECT_EQ(skill->aniId, 2);
  EXPECT_EQ(skill->deadType, DEAD_TYPE::DEAD_TYPE_HEAD_SHOT);
  // Five columns are gathered into one struct whose argument order differs from the row: the row
  // gives 42 and true before 7, 2 and 11, while the constructor takes 7, the move type for 2, 11,
  // 42, true.
  EXPECT_EQ(skill->flyItemInfo, FLY_ITEM_INFO(7, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_PARABOLA_CENTER, 11, 42, true));
  EXPECT_EQ(skill->effectInTargetAniId, 12);
  EXPECT_EQ(skill->activeSoundId, 501);
  EXPECT_EQ(skill->castSoundId, 502);
  EXPECT_EQ(skill->hitSoundId, 503);
  EXPECT_EQ(skill->name, "Molotov");
  EXPECT_EQ(skill->skillDetails, "Sets the street on fire.");
  EXPECT_EQ(skill->coolDownTime, 14.0f);
  EXPECT_EQ(skill->skillType, SKILL_TYPE::SKILL_TYPE_REMOTE_ATK_ALL);
  EXPECT_EQ(skill->lastTime, 3.0f);
  EXPECT_EQ(skill->rangeType, RANGE_TYPE::RANGE_TYPE_ALL);
  EXPECT_EQ((std::vector<int32_t>{skill->rangeUp, skill->rangeDown, skill->rangeFront, skill->rangeBehind}),
            (std::vector<int32_t>{40, 30, 200, 20}));
  using T = BUFFER_TYPE;
  using S = BUFFER_OR_DEBUFFER;
  // The entries keep their row order. The last column selects the kind: 1 becomes DEBUFFER and 2
  // becomes BUFFER_AND_DEBUFFER. A negative value such as -20 is legal; a negative type is what
  // gets an entry dropped.
  EXPECT_EQ(skill->bufferInfoArray,
            (std::vector<BUFFER_INFO>{{T::BUFFER_TYPE_HURT, 150, 0, S::DEBUFFER},
                                      {T::BUFFER_TYPE_POISON, 30, 3, S::DEBUFFER},
                                      {T::BUFFER_TYPE_CHANGE_MOV_SPD, -20, 4, S::BUFFER_AND_DEBUFFER}}));
  // The range flag 1 and the amount 60 end up together, with the range first.
  EXPECT_EQ(skill->aggroInfo, AGGRO_INFO(RANGE_TYPE::RANGE_TYPE_ALL, 60));
  EXPECT_TRUE(skill->IsHaveBuffer(T::BUFFER_TYPE_POISON));
  EXPECT_FALSE(skill->IsHaveBuffer(T::BUFFER_TYPE_STUNE));
  // The answer follows the skill type: 10 counts as remote here, while type 1 in the next test
  // does not.
  EXPECT_TRUE(skill->IsRemoteSkill());
}

TEST(QxSkillTest, NegativeBufferEntriesAndEmptyTextsAreReplacedOrDropped) {
  const auto skill = ReadSkill({.skillId = 5,
                                .name = "",
                                .skillDetails = "",
                                .skillType = 1,
                                .rangeAll = false,
                                .buffers = {{.bufferType = 8, .value = 1, .time = 2},
                                            {.bufferType = -1, .value = 99, .time = 99},
                                            {.bufferType = 0, .value = 80}}});
  EXPECT_EQ(skill->name, "name");
  EXPECT_EQ(skill->skillDetails, "details");
  EXPECT_EQ(skill->rangeType, RANGE_TYPE::RANGE_TYPE_SINGLE);
  // The entry of type -1 is skipped and the rest close up, so index 1 now holds the third entry
  // with its value of 80. A type of 0 is valid and must survive the filter.
  ASSERT_EQ(skill->bufferInfoArray.size(), 2u);
  EXPECT_EQ(skill->bufferInfoArray[0].bufferType, BUFFER_TYPE::BUFFER_TYPE_STUNE);
  EXPECT_EQ(skill->bufferInfoArray[1].value, 80.0f);
  EXPECT_FALSE(skill->IsRemoteSkill());
}

}  // namespace
}  // namespace nv1::game
