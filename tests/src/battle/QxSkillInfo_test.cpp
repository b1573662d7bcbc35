/*
 * Checks how a skill's cooldown is worked out and run down, and how its clip key, halo time and
 * attack area follow from the skill's row. A QxSkillInfo pairs that row with bonuses of its own,
 * while the owner is passed in again on each cooldown query, so reductions, buffers and job are
 * read from it at that time. The player's worn title comes in from outside, through the links of
 * GameData, which is global state that the fixture clears after each test. Resetting fills the
 * time left, updating lowers it, and the percent compares it with the full time.
 */
#include "src/battle/QxSkillInfo.h"

#include <gtest/gtest.h>

#include "src/battle/QxChar.h"
#include "src/data/GameData.h"
#include "src/data/QxAchievement.h"

namespace nv1::game {
namespace {

// The default type is not a revival, so a test that doesn't name a type is untouched by the
// title's cut.
std::shared_ptr<QxSkill> CooldownSkill(float coolDownTime, SKILL_TYPE type = SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK) {
  auto skill = std::make_shared<QxSkill>();
  skill->skillId = 1;
  skill->skillType = type;
  skill->coolDownTime = coolDownTime;
  return skill;
}

class QxSkillInfoTest : public ::testing::Test {
 protected:
  void TearDown() override { GameData::ResetLinks(); }
  // A player state wearing a title that cuts revival cooldowns for one job (or all).
  void WearRevivalTitle(float cutPercent, JOB target) {
    auto title = std::make_shared<QxAchievement>();
    title->addRebornSkillCollDown = cutPercent;
    title->bufferTarget = target;
    state_ = std::make_shared<GameData>();
    state_->currentAchievement = title;
    // The lambda holds its own shared pointer to the state, which lives until the links are reset.
    // Both pointers share one object, so a test can still alter the title through state_.
    GameData::SetLinks({.current = [state = state_] { return state; }});
  }
  std::shared_ptr<GameData> state_;
};

TEST_F(QxSkillInfoTest, TheFullCooldownTakesTheBonusTheReductionAndTheResetBuffer) {
  struct Case {
    float coolDownTime, cooldownBonus, reduce, resetBuffer, expected;
  };
  // The bonus is added to the row's time first, then the percentages are summed and taken off:
  // with 20 and a buffer of 30, 10 x (1 - 0.5) = 5.
  const Case cases[] = {
      {10, -2, 20, 0, 6.4f},  // (10 - 2) x 0.8
      {10, 0, 0, 0, 10},
      {10, 0, 20, 30, 5},    // a SKILL_RESET buffer adds its value to the reduction
      {10, 0, 100, 0, 0},    // all of it: ready at once
      {10, 0, 150, 0, 0},    // more than all of it: still 0, never negative
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    QxChar owner;
    owner.cooldownReduceValue = c.reduce;
    if (c.resetBuffer != 0) {
      owner.AddBufferByBufferInfo({BUFFER_TYPE::BUFFER_SKILL_RESET, c.resetBuffer, 0, BUFFER_OR_DEBUFFER::BUFFER}, true);
    }
    QxSkillInfo info(&owner, CooldownSkill(c.coolDownTime));
    info.cooldownBonus = c.cooldownBonus;
    EXPECT_FLOAT_EQ(info.GetCoolDownTime(owner), c.expected) << c.coolDownTime << " " << c.reduce;
    info.ResetCooldownTimeLeft(owner);
    EXPECT_EQ(info.IsCoolDownFinish(), c.expected == 0);
    // Right after a reset the percent is 0. A full time of 0 would mean dividing by zero, so it
    // counts as finished, 1.
    EXPECT_FLOAT_EQ(info.GetCoolDownPercent(owner), c.expected == 0 ? 1.0f : 0.0f);
  }
}

TEST_F(QxSkillInfoTest, ThePercentRisesAsTheCooldownRunsDown) {
  QxChar owner;
  QxSkillInfo info(&owner, CooldownSkill(8));
  info.ResetCooldownTimeLeft(owner);
  info.UpdateCooldownTime(2);
  // 6 of 8 seconds are left, so (8 - 6) / 8 = 0.25.
  EXPECT_FLOAT_EQ(info.GetCoolDownPercent(owner), 0.25f);
  // Unclamped, the percent would be 8.5 / 8, above 1.
  info.UpdateCooldownTime(6.5f);  // runs slightly below 0: ready, the percent clamped
  EXPECT_TRUE(info.IsCoolDownFinish());
  EXPECT_FLOAT_EQ(info.cooldownTimeLeft, -0.5f);
  EXPECT_FLOAT_EQ(info.GetCoolDownPercent(owner), 1.0f);
  info.UpdateCooldownTime(1);  // a ready skill no longer counts
  EXPECT_FLOAT_EQ(info.cooldownTimeLeft, -0.5f);
}

TEST_F(QxSkillInfoTest, TheWornTitleCutsOnlyRevivalCooldownsOfTheJobsItCovers) {
  struct Case {
    JOB titleTarget;
    JOB ownerJob;
    SKILL_TYPE type;
    float expected;
  };
  const Case cases[] = {
      {JOB::JOB_ALL, JOB::JOB_HEALER, SKILL_TYPE::SKILL_TYPE_REBORN, 30},      // 60 x 0.5
      {JOB::JOB_HEALER, JOB::JOB_HEALER, SKILL_TYPE::SKILL_TYPE_REBORN, 30},
      {JOB::JOB_BOXER, JOB::JOB_HEALER, SKILL_TYPE::SKILL_TYPE_REBORN, 60},    // another job
      {JOB::JOB_ALL, JOB::JOB_HEALER, SKILL_TYPE::SKILL_TYPE_BONUS_ALL, 60},  // not a revival
  };
  WearRevivalTitle(50, JOB::JOB_ALL);
  for (const Case& c : cases) {
    // Changes the title already linked, so the next query sees the new job without setting the
    // links again.
    state_->currentAchievement->bufferTarget = c.titleTarget;
    QxChar owner;
    owner.job = c.ownerJob;
    QxSkillInfo info(&owner, CooldownSkill(60, c.type));
    EXPECT_FLOAT_EQ(info.GetCoolDownTime(owner), c.expected);
  }
  // The cut comes after the owner's own reduction.
  QxChar healer;
  healer.job = JOB::JOB_HEALER;
  healer.cooldownReduceValue = 10;
  state_->currentAchievement->bufferTarget = JOB::JOB_ALL;
  // The two cuts multiply: 60 x 0.9 = 54, then 54 x 0.5 = 27. Adding the percentages would give
  // 24.
  EXPECT_FLOAT_EQ(QxSkillInfo(&healer, CooldownSkill(60, SKILL_TYPE::SKILL_TYPE_REBORN)).GetCoolDownTime(healer), 27);
}

TEST_F(QxSkillInfoTest, TheClipKeyAndTheHaloTimeComeFromTheRow) {
  auto skill = CooldownSkill(5, SKILL_TYPE::SKILL_TYPE_HALO);
  skill->aniId = 3;
  skill->lastTime = 8;
  // Built without an owner, which is enough here: neither the clip key nor the halo time asks for
  // one.
  QxSkillInfo info(skill);
  info.haloLastTimeBonus = 2;
  EXPECT_EQ(info.GetSkillAniKey(DIR::DIR_LEFT), "ani_16");
  EXPECT_EQ(info.GetSkillAniKey(DIR::DIR_RIGHT), "ani_r_16");
  // The row's 8 seconds plus the bonus of 2.
  EXPECT_FLOAT_EQ(info.GetLastTime(), 10);
}

// x and y are the low corner of the area. Facing left it starts at 500 - 200 = 300, facing right
// at 500 - 40 = 460, and the width is 200 + 40 either way. Down is towards smaller y, so y is 200
// - 30 = 170 and the height 70 + 30.
TEST(QxSkillAttackRectTest, TheFrontExtentLiesOnTheFacedSide) {
  QxSkill skill;
  skill.rangeFront = 200;
  skill.rangeBehind = 40;
  skill.rangeUp = 70;
  skill.rangeDown = 30;
  const Rect left = skill.GetAttackRect(Vector2(500, 200), DIR::DIR_LEFT);
  EXPECT_EQ(left.x, 300);
  EXPECT_EQ(left.y, 170);
  EXPECT_EQ(left.width, 240);
  EXPECT_EQ(left.height, 100);
  EXPECT_EQ(skill.GetAttackRect(Vector2(500, 200), DIR::DIR_RIGHT).x, 460);
}

}  // namespace
}  // namespace nv1::game
