#include "src/data/QxAchievement.h"

#include <gtest/gtest.h>

#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"

namespace nv1::game {
namespace {

TEST(QxAchievementTest, ATitleRowIsReadInFileOrder) {
  testing::AchievementSpec spec{.achId = 17,
                                .gcAchiId = "lanternside.fame.17",
                                .conditionType = 10,
                                .conditionValue1 = {1, 3, 2},
                                .conditionValue2 = {25},
                                .bufferTarget = 98,
                                .name = "Arena Champion",
                                .details = "Win 25 times with the first crew.",
                                .bufferDetails = "Enemies -10%"};
  for (int i = 0; i < 18; ++i) spec.values[i] = i + 1;
  spec.values[16] = -10;
  const auto row = testing::ReadOne<QxAchievement>(spec, "ac");
  const QxAchievement& t = *row;
  EXPECT_EQ(t.achId, 17);
  EXPECT_EQ(t.gcAchiId, "lanternside.fame.17");
  EXPECT_EQ(t.conditionType, CONDITION_TYPE::CONDITION_TYPE_TARGET_TEAM_WIN_NUM);
  EXPECT_EQ(t.conditionValue1, (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(t.conditionValue2, (std::vector<int32_t>{25}));
  EXPECT_EQ(t.bufferTarget, JOB::JOB_ENEMY);
  EXPECT_EQ(t.name, "Arena Champion");
  EXPECT_EQ(t.details, "Win 25 times with the first crew.");
  EXPECT_EQ(t.bufferDetails, "Enemies -10%");
  EXPECT_FALSE(t.isOpen);
  const std::vector<float> bonuses = {
      t.addHpPercent,  t.addHp,     t.addApPercent, t.addAp,       t.addDpPercent,     t.addDp,
      t.addCri,        t.addCriDmg, t.addAtkSpd,    t.addCoolDown, t.addRecoverAuto,   t.addRebornSkillCollDown,
      t.addRebornTime, t.addDogAtk, t.addMoney,     t.addCP,       t.addArenaEnemyPro, t.addEnemyPro};
  EXPECT_EQ(bonuses, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, -10, 18}));
}

}  // namespace
}  // namespace nv1::game
