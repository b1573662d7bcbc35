// Field effects on the real actor player: they hit on the collision frames of their own
// clips, split by the clip's frame count, reach the target alone or everyone in the skill's
// rectangle, and bring a teleport strike's attacker back once.
#include "src/battle/QxFieldEffect.h"

#include <gtest/gtest.h>

#include "src/battle/SkillFixture.h"

namespace nv1::game {
namespace {

class QxFieldEffectTest : public testing::SkillFixtureTest {
 protected:
  // HURT 300 of atk 30: 90 damage split by the hit count.
  static std::shared_ptr<QxSkillInfo> StrikeSkill(SKILL_TYPE type, RANGE_TYPE range) {
    auto skill = std::make_shared<QxSkill>();
    skill->skillId = 60;
    skill->skillType = type;
    skill->rangeType = range;
    skill->rangeFront = skill->rangeBehind = 100;
    skill->rangeUp = skill->rangeDown = 50;
    skill->flyItemInfo = FLY_ITEM_INFO(9, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 5, -1, false);
    skill->bufferInfoArray.push_back({BUFFER_TYPE::BUFFER_TYPE_HURT, 300, 0, BUFFER_OR_DEBUFFER::DEBUFFER});
    return std::make_shared<QxSkillInfo>(skill);
  }
  std::shared_ptr<QxFieldEffect> Lay(const std::shared_ptr<QxChar>& attacker, const std::shared_ptr<QxChar>& target,
                                     const std::shared_ptr<QxSkillInfo>& skill, Vector2 at, const std::string& name) {
    auto effect = std::make_shared<QxFieldEffect>(attacker, target, skill, at, name, 0, -1.0f, false);
    world_.AddObjectToWorld(effect);
    return effect;
  }
  void FramesUntilGone(const std::shared_ptr<QxFieldEffect>& effect, int maxFrames) {
    FramesUntil([&] { return !InWorld(effect); }, maxFrames);
  }
};

TEST_F(QxFieldEffectTest, EachCollisionFrameOfItsClipDealsOnePartOfTheBlow) {
  struct Case {
    RANGE_TYPE range;
    bool withTarget;
    float targetHp, bystanderHp;
  };
  // mov_skill_9_char7 has collisions at 3 and 6: two hits of 90 / 2.
  const Case cases[] = {
      {RANGE_TYPE::RANGE_TYPE_SINGLE, true, 10, 100},   // the target alone
      {RANGE_TYPE::RANGE_TYPE_ALL, true, 10, 10},       // everyone in the rectangle
      {RANGE_TYPE::RANGE_TYPE_ALL, false, 10, 10},
      {RANGE_TYPE::RANGE_TYPE_SINGLE, false, 100, 100},  // nobody
  };
  for (const Case& c : cases) {
    ClearField();
    auto hero = StillHero(1, {300, 200});
    auto target = StillEnemy(20, {500, 200});
    auto bystander = StillEnemy(21, {560, 210});
    auto far = StillEnemy(22, {900, 200});
    auto effect = Lay(hero, c.withTarget ? target : nullptr, StrikeSkill(SKILL_TYPE::SKILL_TYPE_NO_TARGET, c.range),
                      {500, 200}, "mov_skill_9_char7");
    FramesUntilGone(effect, 120);
    EXPECT_FLOAT_EQ(target->hp, c.targetHp) << static_cast<int>(c.range) << c.withTarget;
    EXPECT_FLOAT_EQ(bystander->hp, c.bystanderHp) << static_cast<int>(c.range) << c.withTarget;
    EXPECT_FLOAT_EQ(far->hp, 100);
  }
}

TEST_F(QxFieldEffectTest, ATeleportStrikeBringsItsAttackerBackOnceFacingAwayFromTheTarget) {
  auto hero = StillHero(1, {560, 200});
  auto target = StillEnemy(20, {500, 200});
  hero->isHide = true;
  auto effect = Lay(hero, target, StrikeSkill(SKILL_TYPE::SKILL_TYPE_ATK_BEHIND, RANGE_TYPE::RANGE_TYPE_SINGLE),
                    {560, 200}, "mov_skill_9_char7");
  Frame();
  EXPECT_TRUE(hero->isHide);
  FramesUntilGone(effect, 120);
  EXPECT_FALSE(hero->isHide);
  EXPECT_EQ(hero->dir, DIR::DIR_RIGHT);  // it stands right of the target
  ASSERT_TRUE(hero->action);
  EXPECT_EQ(hero->action->actionType, STANDARD_ACTION::ACTION_STAND);
  EXPECT_FLOAT_EQ(target->hp, 10);
  // Once only: a later hide stays.
  hero->isHide = true;
  effect->RestoreTeleportAttackerAfterEffect();
  effect->OnRemovedFromWorld();
  EXPECT_TRUE(hero->isHide);
}

TEST_F(QxFieldEffectTest, ATeleportStrikeRemovedEarlyStillShowsItsAttacker) {
  auto hero = StillHero(1, {400, 200});
  auto target = StillEnemy(20, {500, 200});
  hero->isHide = true;
  auto effect = Lay(hero, target, StrikeSkill(SKILL_TYPE::SKILL_TYPE_ATK_MID, RANGE_TYPE::RANGE_TYPE_SINGLE),
                    {500, 200}, "mov_skill_9_char7");
  Frame();
  world_.RemoveActorFromWorld(effect);
  EXPECT_FALSE(hero->isHide);
  EXPECT_EQ(hero->dir, DIR::DIR_LEFT);
  EXPECT_FLOAT_EQ(target->hp, 100);  // removed before its first collision frame
}

TEST_F(QxFieldEffectTest, AMissingClipIsReportedAndTheEffectLeavesWithoutHitting) {
  auto hero = StillHero(1, {400, 200});
  auto target = StillEnemy(20, {500, 200});
  auto effect = Lay(hero, target, StrikeSkill(SKILL_TYPE::SKILL_TYPE_NO_TARGET, RANGE_TYPE::RANGE_TYPE_SINGLE),
                    {500, 200}, "mov_skill_404_char7");
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "QxFieldEffect: 特效缺失 mov_skill_404_char7"));
  Frame();
  EXPECT_FALSE(InWorld(effect));
  EXPECT_FLOAT_EQ(target->hp, 100);
}

}  // namespace
}  // namespace nv1::game
