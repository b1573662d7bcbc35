// Projectiles on the real actor player with the fixture's templates: the 0.5 s arcs, the
// homing line, the centre blasts that act on a collision frame or at their end, the refusal of
// aimed shots without a target, and how a shot is drawn.
#include "src/battle/QxFlyItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/battle/SkillFixture.h"

namespace nv1::game {
namespace {

using Move = FLY_ITEM_MOVE_TYPE;

class QxFlyItemTest : public testing::SkillFixtureTest {
 protected:
  // A skill that launches fixture projectile flyItemAniId and deals HURT 100 (the attacker's atk).
  static std::shared_ptr<QxSkillInfo> ShotSkill(int flyItemAniId, Move move,
                                                SKILL_TYPE type = SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK) {
    auto skill = std::make_shared<QxSkill>();
    skill->skillId = 50;
    skill->skillType = type;
    skill->flyItemInfo = FLY_ITEM_INFO(flyItemAniId, move, 5, -1, false);
    skill->bufferInfoArray.push_back({BUFFER_TYPE::BUFFER_TYPE_HURT, 100, 0, BUFFER_OR_DEBUFFER::DEBUFFER});
    return std::make_shared<QxSkillInfo>(skill);
  }
  std::shared_ptr<QxFlyItem> Launch(Vector2 from, const std::shared_ptr<QxChar>& attacker,
                                    const std::shared_ptr<QxChar>& target, const std::shared_ptr<QxSkillInfo>& skill) {
    auto shot = std::make_shared<QxFlyItem>(skill->skill->flyItemInfo.flyItemAniId, from, attacker, target, skill, 1, false);
    world_.AddObjectToWorld(shot);
    return shot;
  }
  // Frames until the shot has acted; -1 when it has not within maxFrames.
  int FramesUntilArrival(const QxFlyItem& shot, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
      Frame();
      if (shot.isAlreadyHitTarget) return i;
    }
    return -1;
  }
  std::vector<Vector2> EffectPositions(const std::string& name) const {
    std::vector<Vector2> at;
    for (const auto& object : world_.objectArray) {
      if (const auto* effect = dynamic_cast<const QxElementObject*>(object.get()); effect && effect->elementName == name) {
        at.push_back(effect->currentPos);
      }
    }
    return at;
  }
};

TEST_F(QxFlyItemTest, ALevelArcPeaksAHundredPixelsUpAtAQuarterSecondAndLandsAtHalfASecond) {
  auto hero = StillHero(1, {100, 200});
  auto enemy = StillEnemy(20, {500, 200});
  auto shot = Launch({100, 200}, hero, enemy, ShotSkill(1, Move::FLY_ITEM_MOVE_TYPE_PARABOLA));
  EXPECT_FLOAT_EQ(shot->speedY, 800);  // 2 x 100 / 0.25
  EXPECT_FLOAT_EQ(shot->ay, -3200);
  EXPECT_FLOAT_EQ(shot->speedX, 800);  // 400 pixels in 0.5 s
  Frames(15);  // 0.25 s
  EXPECT_NEAR(shot->currentPos.y, 300, 0.01);
  EXPECT_NEAR(shot->currentPos.x, 300, 0.01);
  EXPECT_FALSE(shot->isAlreadyHitTarget);
  const int more = FramesUntilArrival(*shot, 20);
  // Thirty frames of 1/60 s reach 0.5 s up to the last float digit: the landing step is the
  // thirtieth or, when the sum falls short by a rounding, the next.
  EXPECT_TRUE(more == 15 || more == 16) << more;
  EXPECT_NEAR(shot->currentPos.y, 200, 0.5);
  EXPECT_NEAR(shot->currentPos.x, 500, 15);
  EXPECT_FLOAT_EQ(enemy->hp, 70);  // one skill hit of HURT 100 with atk 30
  EXPECT_EQ(EffectPositions("mov_eff_5"), std::vector<Vector2>{Vector2(500, 200)});
  Frame();
  EXPECT_FALSE(InWorld(shot));  // gone the step after
}

TEST_F(QxFlyItemTest, AnArcFromBelowRisesToAHundredAboveTheHigherEnd) {
  auto hero = StillHero(1, {100, 140});
  auto enemy = StillEnemy(20, {500, 200});
  auto shot = Launch({100, 140}, hero, enemy, ShotSkill(1, Move::FLY_ITEM_MOVE_TYPE_PARABOLA));
  float highest = shot->currentPos.y;
  while (!shot->isAlreadyHitTarget && highest < 1000) {
    Frame();
    highest = std::max(highest, shot->currentPos.y);
  }
  EXPECT_NEAR(highest, 300, 0.5);  // rises 160, falls 100
  EXPECT_NEAR(shot->currentPos.y, 200, 0.5);
}

TEST_F(QxFlyItemTest, AStraightShotHomesOnTheBodyAndItsEffectStaysAtTheLaunchPoint) {
  auto hero = StillHero(1, {100, 200});
  auto enemy = StillEnemy(20, {400, 200});
  auto shot = Launch({100, 200}, hero, enemy, ShotSkill(1, Move::FLY_ITEM_MOVE_TYPE_LINE));
  const Vector2 aimedAt = shot->targetPos;
  EXPECT_EQ(aimedAt, Vector2(400 - 0.2f * 60, 200 + 0.5f * 150));  // the near side of the body
  Frame();
  const Vector2 moved(shot->currentPos.x - 100, shot->currentPos.y - 200);
  EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.y * moved.y), 25, 0.01);  // 50 per 1/30 s
  for (int i = 0; i < 4; ++i) {
    enemy->currentPos.x += 10;  // walks away while the shot flies
    Frame();
  }
  const int frames = FramesUntilArrival(*shot, 60);
  ASSERT_GT(frames, 0);
  EXPECT_NEAR(shot->currentPos.x, enemy->currentPos.x - 0.2f * 60, 0.01);
  EXPECT_FLOAT_EQ(enemy->hp, 70);
  EXPECT_EQ(EffectPositions("mov_eff_5"), std::vector<Vector2>{aimedAt});
}

TEST_F(QxFlyItemTest, ACentreBlastActsOnItsCollisionFrameOrElseAtItsEnd) {
  struct Case {
    int flyItemAniId;
    int earliest, latest;  // frames of 1/60 s
  };
  // mov_flyitem_2: collision at source frame 4 (0.2 s) of 10; mov_flyitem_3: 6 frames (0.3 s), none.
  for (const Case& c : {Case{2, 12, 14}, Case{3, 18, 20}}) {
    ClearField();
    auto hero = StillHero(1, {100, 200});
    auto enemy = StillEnemy(20, {568, 320});
    auto skill = ShotSkill(c.flyItemAniId, Move::FLY_ITEM_MOVE_TYPE_PLAY_IN_CENTER, SKILL_TYPE::SKILL_TYPE_NO_TARGET);
    skill->skill->rangeType = RANGE_TYPE::RANGE_TYPE_ALL;
    skill->skill->rangeFront = skill->skill->rangeBehind = 600;
    skill->skill->rangeUp = skill->skill->rangeDown = 320;
    auto shot = hero->CastFlyItem(nullptr, skill, world_, true, 1, false);
    ASSERT_TRUE(shot);
    world_.SyncRender();
    const Vector3 drawn = shot->flashGo->TopObject()->transform()->localPosition();
    EXPECT_EQ(drawn.x, 568);
    EXPECT_EQ(drawn.y, 320);
    const int frames = FramesUntilArrival(*shot, 60);
    EXPECT_GE(frames, c.earliest) << c.flyItemAniId;
    EXPECT_LE(frames, c.latest) << c.flyItemAniId;
    EXPECT_FLOAT_EQ(enemy->hp, 70) << c.flyItemAniId;  // everyone in the blast's rectangle
  }
}

TEST_F(QxFlyItemTest, AShotAfterAnotherOfItsKindReusesItsPlayerAndActsAsIfNew) {
  auto hero = StillHero(1, {100, 200});
  auto enemy = StillEnemy(20, {568, 320}, 1000);
  auto blast = ShotSkill(2, Move::FLY_ITEM_MOVE_TYPE_PLAY_IN_CENTER, SKILL_TYPE::SKILL_TYPE_NO_TARGET);
  blast->skill->rangeType = RANGE_TYPE::RANGE_TYPE_ALL;
  blast->skill->rangeFront = blast->skill->rangeBehind = 600;
  blast->skill->rangeUp = blast->skill->rangeDown = 320;
  // A centre blast acts on its clip's collision frame: the second one's clock starts over.
  std::vector<const SceneObject*> tops;
  std::vector<int> frames;
  for (int i = 0; i < 2; ++i) {
    auto shot = hero->CastFlyItem(nullptr, blast, world_, true, 1, false);
    ASSERT_TRUE(shot && shot->flashGo);
    tops.push_back(shot->flashGo->TopObject());
    frames.push_back(FramesUntilArrival(*shot, 60));
    Frames(2);  // it leaves the world and its player waits for the next blast
    EXPECT_EQ(shot->flashGo, nullptr);
    EXPECT_EQ(controller_.effectActorPool.IdleCount("mov_flyitem_2"), 1u);
  }
  EXPECT_EQ(tops[1], tops[0]) << "the second blast copied the template again";
  EXPECT_GE(frames[0], 12);
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_FLOAT_EQ(enemy->hp, 1000 - 2 * 30);
  // A straight shot turned toward its first target is drawn turned toward the second one's.
  auto first = Launch({100, 200}, hero, enemy, ShotSkill(1, Move::FLY_ITEM_MOVE_TYPE_LINE));
  world_.SyncRender();
  const float firstTurn = first->flashGo->TopObject()->transform()->localRotation();
  ASSERT_GT(FramesUntilArrival(*first, 60), 0);
  Frames(2);
  auto level = StillEnemy(21, {400, 200 - 0.5f * 150});
  auto second = Launch({100, 200}, hero, level, ShotSkill(1, Move::FLY_ITEM_MOVE_TYPE_LINE));
  world_.SyncRender();
  const Transform* drawn = second->flashGo->TopObject()->transform();
  EXPECT_NE(firstTurn, 0);
  EXPECT_NEAR(drawn->localRotation(), 0, 1e-3);  // level: the aim is the body's middle height
  EXPECT_EQ(drawn->localPosition().x, 100);
}

TEST_F(QxFlyItemTest, AnAimedShotWithoutATargetIsRefusedAndCentreShotsFlyWithout) {
  struct Case {
    Move move;
    bool launched;
  };
  const Case cases[] = {
      {Move::FLY_ITEM_MOVE_TYPE_LINE, false},
      {Move::FLY_ITEM_MOVE_TYPE_PARABOLA, false},
      {Move::FLY_ITEM_MOVE_TYPE_LINE_CENTER, true},
      {Move::FLY_ITEM_MOVE_TYPE_PARABOLA_CENTER, true},
      {Move::FLY_ITEM_MOVE_TYPE_PLAY_IN_CENTER, true},
  };
  auto hero = StillHero(1, {100, 200});
  for (const Case& c : cases) {
    const size_t before = world_.objectArray.size();
    auto shot = hero->CastFlyItem(nullptr, ShotSkill(1, c.move, SKILL_TYPE::SKILL_TYPE_NO_TARGET), world_, true, 1, false);
    EXPECT_EQ(shot != nullptr, c.launched) << static_cast<int>(c.move);
    EXPECT_EQ(world_.objectArray.size(), before + (c.launched ? 1 : 0));
  }
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "CastFlyItem"));
  // A centre arc flies to the centre as a plain arc.
  auto arc = hero->CastFlyItem(nullptr, ShotSkill(1, Move::FLY_ITEM_MOVE_TYPE_PARABOLA_CENTER), world_, 1, false);
  EXPECT_EQ(arc->flyMoveType, Move::FLY_ITEM_MOVE_TYPE_PARABOLA);
  EXPECT_EQ(arc->targetPos, Vector2(568, 320));
}

TEST_F(QxFlyItemTest, ALaunchStartsAtTheHandOnTheTargetsSideAndATamerSkillAtItsFeet) {
  auto hero = StillHero(1, {300, 200});
  auto left = StillEnemy(20, {100, 200});
  auto shot = hero->CastFlyItem(left, ShotSkill(1, Move::FLY_ITEM_MOVE_TYPE_LINE), world_, 1, false);
  EXPECT_EQ(shot->currentPos, Vector2(300 - 0.7f * 60, 200 + 0.73f * 150));
  EXPECT_EQ(hero->dir, DIR::DIR_LEFT);  // the launch does not turn the character
  world_.SyncRender();
  EXPECT_FLOAT_EQ(shot->flashGo->TopObject()->transform()->localRotation(),
                  QxFlyItem::RotationDegreesToward(shot->GetTargetPoint().x - shot->currentPos.x,
                                                   shot->GetTargetPoint().y - shot->currentPos.y));
  hero->job = JOB::JOB_TAMER;
  auto tamerShot = hero->CastFlyItem(left, ShotSkill(1, Move::FLY_ITEM_MOVE_TYPE_LINE), world_, 1, false);
  EXPECT_EQ(tamerShot->currentPos, Vector2(300, 200));
  EXPECT_EQ(tamerShot->targetPos, Vector2(100, 200));  // a tamer's skill shot aims at the feet
  world_.SyncRender();
  EXPECT_EQ(tamerShot->flashGo->TopObject()->transform()->localScale().x, -1);  // mirrored, not turned
  EXPECT_EQ(tamerShot->flashGo->TopObject()->transform()->localRotation(), 0);
}

TEST_F(QxFlyItemTest, ARangedSwingShootsItsOwnProjectileAndTheShotDealsTheNormalBlow) {
  auto hero = StillHero(1, {100, 200});
  hero->attackType = ATTACK_TYPE::ATTACK_TYPE_FAR;
  hero->flyItemInfo = FLY_ITEM_INFO(1, Move::FLY_ITEM_MOVE_TYPE_LINE, 5, -1, false);
  auto enemy = StillEnemy(20, {600, 200});
  hero->SetAction_Attack(enemy);
  ASSERT_GT(FramesUntil([&] { return !ObjectsOf<QxFlyItem>().empty(); }, 60), 0);  // the swing's first collision
  const auto shot = ObjectsOf<QxFlyItem>()[0];
  EXPECT_EQ(shot->skillInfo, nullptr);
  EXPECT_FALSE(shot->IsLetWorldStop());
  EXPECT_EQ(shot->hitNum, 3);  // mov_atk_1_char7 has three collision frames
  ASSERT_GT(FramesUntilArrival(*shot, 120), 0);
  EXPECT_FLOAT_EQ(enemy->hp, 90);  // 30 split in three
}

TEST(QxFlyItemRotationTest, AShotTurnsByTheAngleOfWhereItFlies) {
  struct Case {
    float dx, dy, degrees;
  };
  const Case cases[] = {{1, 0, 0}, {0, 5, 90}, {0, -5, -90}, {0, 0, -90}, {-1, 0, 180}, {1, 1, 45}, {-1, -1, -135}};
  for (const Case& c : cases) EXPECT_NEAR(QxFlyItem::RotationDegreesToward(c.dx, c.dy), c.degrees, 1e-4) << c.dx << "," << c.dy;
}

}  // namespace
}  // namespace nv1::game
