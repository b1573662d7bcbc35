// Skills carried out on the real actor player with the fixture's skill clips: the common start,
// the effect on each collision frame (or once without frames), the player's press with its
// refusals, parking and counts, the rush, the revival, the teleport strike and the AI's pick.
#include <gtest/gtest.h>

#include "src/battle/QxCharAction_Skill.h"
#include "src/battle/QxFieldEffect.h"
#include "src/battle/QxFlyItem.h"
#include "src/battle/SkillFixture.h"
#include "src/data/GameData.h"

namespace nv1::game {
namespace {

// Skills are run here through their real actions: each test sets up fighters on a field, gives one
// of them a skill, starts it and steps frames until the action, an effect or a shot has done its
// work. SetAction_UseSkill starts a skill outright, UseSkill goes through the player's press with
// its checks and counts, and an AI fighter starts one from its attack goal. Fighters begin with
// 100 hit points and the usual skill takes 90, so a full hit leaves 10. The world and controller_
// outlive a single case, so tests that loop empty the field first and reset the controller's
// tallies where they read them.
class QxCharSkillTest : public testing::SkillFixtureTest {
 protected:
  // The revival test installs a link to its own GameData. Undoing it here rather than at the end
  // of that test also covers a run that stops early at a failed assertion, so the link cannot
  // reach the next test.
  void TearDown() override {
    GameData::ResetLinks();
    SkillFixtureTest::TearDown();
  }
  // The hp losses of c, one per frame in which it lost any, until c's user is done.
  std::vector<float> LossesUntilDone(QxChar& user, QxChar& c, int maxFrames) {
    // Steps the world itself, so the caller must start the skill first; if the user is not in its
    // skill action the result is empty. Several hits within one frame add up to a single entry,
    // and maxFrames keeps a skill that never ends from hanging the test.
    std::vector<float> losses;
    float hp = c.hp;
    for (int i = 0; i < maxFrames && IsAction(user, STANDARD_ACTION::ACTION_USE_SKILL); ++i) {
      Frame();
      if (c.hp < hp) losses.push_back(hp - c.hp);
      // The baseline follows hp in both directions. A frame that heals records nothing, and the
      // next loss is then measured from the healed value.
      hp = c.hp;
    }
    return losses;
  }
};

TEST_F(QxCharSkillTest, AnAreaSkillTakesEffectOnEachCollisionFrameOrOnceWithout) {
  struct Case {
    int aniId;
    std::vector<float> losses;
  };
  // HURT 300 of atk 30 is 90: three parts of 30 on mov_skill_1's three frames, one blow on
  // mov_skill_2, which has none.
  for (const Case& c : {Case{1, {30, 30, 30}}, Case{2, {90}}}) {
    ClearField();
    auto hero = StillHero(1, {300, 200});
    // Both enemies stand 100 from the user, one on each side, so only the facing and the reach
    // decide who is hit: 400 lies within the 200 ahead, while 200 is out of reach at the user's
    // back.
    auto near = StillEnemy(20, {400, 200});
    auto behind = StillEnemy(21, {200, 200});
    hero->dir = DIR::DIR_RIGHT;
    auto skill = MakeSkill(SKILL_TYPE::SKILL_TYPE_NO_TARGET, c.aniId);
    SetRange(*skill, 200, 20, 50, 50);
    hero->SetAction_UseSkill(Give(*hero, skill), nullptr);
    // Clip n of a skill plays as action 13 + n, here ani_r_14 and ani_r_15. The r_ goes with a
    // user facing right; the next start test, whose user turns left, expects plain ani_16 for clip
    // 3.
    EXPECT_EQ(hero->currentAniKey, "ani_r_" + std::to_string(13 + c.aniId));
    EXPECT_EQ(LossesUntilDone(*hero, *near, 120), c.losses) << c.aniId;
    EXPECT_FLOAT_EQ(behind->hp, 100);
    EXPECT_TRUE(IsAction(*hero, STANDARD_ACTION::ACTION_STAND));
  }
}

// totalCostHp grows by what heroes lose to a skill, whichever way the blow is divided: three parts
// of 30 and one of 90 both give 90. Who is hit decides whether it counts, so the same skill used
// by a hero leaves it at 0.
TEST_F(QxCharSkillTest, ASkillsBlowOnAHeroCountsAsDamageTheHeroesTook) {
  struct Case {
    bool heroesUseIt;
    int aniId;
    std::vector<float> losses;  // of the one in front of the user
    int cost;
  };
  // HURT 300 of atk 30 against def 0 is 90, in three parts on mov_skill_1, whole on mov_skill_2;
  // a def of 50 brings it down to 60.
  const Case cases[] = {
      {false, 1, {30, 30, 30}, 90},
      {false, 2, {90}, 90},
      {true, 1, {30, 30, 30}, 0},  // an enemy's loss costs the heroes nothing
  };
  for (const Case& c : cases) {
    ClearField();
    // The tally belongs to the controller and not to the fighters, so it is zeroed for each case;
    // otherwise the second case would read 180 instead of 90.
    controller_.totalCostHp = 0;
    std::shared_ptr<QxChar> user, front;
    if (c.heroesUseIt) {
      user = StillHero(1, {300, 200});
      front = StillEnemy(20, {400, 200});
    } else {
      user = StillEnemy(20, {300, 200});
      front = StillHero(1, {400, 200});
    }
    user->dir = DIR::DIR_RIGHT;
    auto skill = MakeSkill(SKILL_TYPE::SKILL_TYPE_NO_TARGET, c.aniId);
    SetRange(*skill, 200, 20, 50, 50);
    user->SetAction_UseSkill(Give(*user, skill), nullptr);
    EXPECT_EQ(LossesUntilDone(*user, *front, 120), c.losses) << c.heroesUseIt << c.aniId;
    EXPECT_EQ(controller_.totalCostHp, c.cost) << c.heroesUseIt << c.aniId;
  }
  // Two heroes in reach, one of them tougher: the cost is what each lost.
  ClearField();
  controller_.totalCostHp = 0;
  auto enemy = StillEnemy(20, {300, 200});
  auto soft = StillHero(1, {400, 200});
  // Stands 150 ahead and 10 to the side, inside the same reach as the other hero, so that one blow
  // hits both.
  auto tough = StillHero(2, {450, 210});
  tough->def = 50;
  enemy->dir = DIR::DIR_RIGHT;
  auto skill = MakeSkill(SKILL_TYPE::SKILL_TYPE_NO_TARGET, 2);
  SetRange(*skill, 200, 20, 50, 50);
  enemy->SetAction_UseSkill(Give(*enemy, skill), nullptr);
  // Called only to run the skill to its end; the returned losses are not needed, because both
  // heroes are checked by what they have left: 100 - 90 = 10 and 100 - 60 = 40.
  LossesUntilDone(*enemy, *soft, 120);
  EXPECT_FLOAT_EQ(soft->hp, 10);
  EXPECT_FLOAT_EQ(tough->hp, 40);
  EXPECT_EQ(controller_.totalCostHp, 90 + 60);
}

// No frame is stepped in this test: cooldown, facing, clip, mark and aggro must all be in place
// when SetAction_UseSkill returns. The target at 100 is left of the user at 300, which turns it
// left.
TEST_F(QxCharSkillTest, TheCommonStartRestartsTheCooldownFacesTheTargetAndMarksIt) {
  auto hero = StillHero(1, {300, 200});
  auto enemy = StillEnemy(20, {100, 200});
  // Not the target, and on the side the user turns away from. It must still receive the 40 aggro,
  // since the skill's aggro range is RANGE_TYPE_ALL.
  auto other = StillEnemy(21, {700, 200});
  auto skill = MakeSkill(SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK, 3);
  skill->effectInTargetAniId = 5;
  skill->aggroInfo = AGGRO_INFO(RANGE_TYPE::RANGE_TYPE_ALL, 40);
  auto info = Give(*hero, skill);
  hero->SetAction_UseSkill(info, enemy);
  EXPECT_FLOAT_EQ(info->cooldownTimeLeft, 10);
  EXPECT_EQ(hero->dir, DIR::DIR_LEFT);
  EXPECT_EQ(hero->currentAniKey, "ani_16");
  const auto marks = ObjectsOf<QxElementObject>();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0]->elementName, "mov_eff_5");
  EXPECT_EQ(marks[0]->currentPos, Vector2(100, 312));
  EXPECT_TRUE(marks[0]->isCantStop);
  for (const auto& e : {enemy, other}) {
    ASSERT_EQ(e->aggroArray.size(), 1u);
    EXPECT_EQ(e->aggroArray[0].aggroValue, 40);
  }
}

// A refused press must leave the running action and the cooldown as they were and keep the skill
// out of the set of different skills used, yet it still raises the user's press count. Each reason
// gets a new hero, so that count is 1 every time.
TEST_F(QxCharSkillTest, APressIsRefusedWhileTheUserCannotUseTheSkill) {
  enum class Why { Dead, Stunned, NotReady, Busy, WorldStop };
  for (Why why : {Why::Dead, Why::Stunned, Why::NotReady, Why::Busy, Why::WorldStop}) {
    ClearField();
    controller_.diffSkillUsedThisBattle.clear();
    auto hero = StillHero(1, {300, 200});
    auto enemy = StillEnemy(20, {500, 200});
    hero->targetActor = enemy;
    auto info = Give(*hero, MakeSkill(SKILL_TYPE::SKILL_TYPE_NO_TARGET));
    // A second skill to be in the middle of for the Busy case. It is started through
    // SetAction_UseSkill, which does not count as a press, so the total stays at 1 there too.
    auto busy = Give(*hero, MakeSkill(SKILL_TYPE::SKILL_TYPE_BONUS_SELF, 2));
    switch (why) {
      case Why::Dead: hero->hp = 0; break;
      case Why::Stunned:
        hero->AddBufferByBufferInfo({BUFFER_TYPE::BUFFER_TYPE_STUNE, 0, 5, BUFFER_OR_DEBUFFER::DEBUFFER}, false);
        break;
      case Why::NotReady: info->cooldownTimeLeft = 0.5f; break;
      case Why::Busy: hero->SetAction_UseSkill(busy, nullptr); break;
      case Why::WorldStop: world_.stopFrameObject = enemy; break;
    }
    // Taken after the case is set up, because stunning the hero or starting the other skill may
    // already have changed the action. Comparing the pointers also catches a restart of the same
    // kind of action.
    const auto before = hero->action;
    const float cooldown = info->cooldownTimeLeft;
    hero->UseSkill(info, enemy);
    EXPECT_EQ(hero->action, before) << static_cast<int>(why);
    EXPECT_FLOAT_EQ(info->cooldownTimeLeft, cooldown);
    EXPECT_EQ(hero->totalUseSkillNum, 1);  // every press counts
    EXPECT_TRUE(controller_.diffSkillUsedThisBattle.empty());
    // The stop is held by the world, so it is released here by hand; a case placed after WorldStop
    // would otherwise depend on ClearField to get a running world again.
    world_.stopFrameObject.reset();
  }
}

// A remote attack needs someone to aim at. Pressed without a target it is kept in
// currentHavntUseSkillInfo, with the press and the skill already counted but the cooldown
// untouched; DoAttack then supplies the target and empties the slot.
TEST_F(QxCharSkillTest, APressWithoutALivingTargetParksTheSkillUntilTheNextAttackOrder) {
  auto hero = StillHero(1, {300, 200});
  auto enemy = StillEnemy(20, {500, 200});
  auto skill = MakeSkill(SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK, 3);
  skill->flyItemInfo = FLY_ITEM_INFO(1, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 5, -1, false);
  auto info = Give(*hero, skill);
  hero->UseSkill(info, nullptr);
  EXPECT_EQ(hero->currentHavntUseSkillInfo, info);
  EXPECT_EQ(hero->totalUseSkillNum, 1);
  EXPECT_EQ(controller_.diffSkillUsedThisBattle.count(skill), 1u);
  EXPECT_FLOAT_EQ(info->cooldownTimeLeft, 0);  // nothing started yet
  EXPECT_FALSE(IsAction(*hero, STANDARD_ACTION::ACTION_USE_SKILL));

  hero->DoAttack(enemy);  // the order fires the parked skill at once
  EXPECT_EQ(hero->currentHavntUseSkillInfo, nullptr);
  // Firing the parked skill goes through the count once more, so one press and one order make 2.
  // The set of different skills is keyed by the skill itself and therefore stays at one entry.
  EXPECT_EQ(hero->totalUseSkillNum, 2);
  EXPECT_EQ(controller_.diffSkillUsedThisBattle.size(), 1u);
  EXPECT_TRUE(IsAction(*hero, STANDARD_ACTION::ACTION_USE_SKILL));
  EXPECT_FLOAT_EQ(info->cooldownTimeLeft, 10);
  ASSERT_GT(FramesUntil([&] { return !ObjectsOf<QxFlyItem>().empty(); }, 60), 0);  // its collision frame
  EXPECT_EQ(ObjectsOf<QxFlyItem>()[0]->target, enemy);
}

// The press starts a rush instead of the skill when the target is out of touch. The skill action,
// and with it the cooldown, begins when the user touches the target or when the target dies on the
// way.
TEST_F(QxCharSkillTest, AMeleeSkillRushesAtThreeTimesTheSpeedAndStartsWhereTheRushEnds) {
  for (bool targetDies : {false, true}) {
    ClearField();
    auto hero = StillHero(1, {300, 200});
    hero->moveSpeed = 120;
    auto enemy = StillEnemy(20, {500, 200});
    hero->targetActor = enemy;
    auto info = Give(*hero, MakeSkill(SKILL_TYPE::SKILL_TYPE_MELEE_ATTACK));
    hero->UseSkill(info, enemy);
    ASSERT_TRUE(IsAction(*hero, STANDARD_ACTION::ACTION_RUSH_WITH_SKILL));
    EXPECT_FLOAT_EQ(info->cooldownTimeLeft, 0);  // the cooldown waits for the skill itself
    Frame();
    // One frame is 1/60 s, so three times a speed of 120 moves the user 6 units, from 300 to 306.
    EXPECT_NEAR(hero->currentPos.x, 300 + 3 * 120 / 60.0f, 1e-3);
    if (targetDies) {
      enemy->hp = 0;
      Frame();
      EXPECT_TRUE(IsAction(*hero, STANDARD_ACTION::ACTION_USE_SKILL));
      EXPECT_NEAR(hero->currentPos.x, 306, 1e-3);  // starts where it stands
      continue;
    }
    // The way to the target is 440 - 306 = 134 units at 6 a frame, about 23 frames, so 120 leaves
    // ample room. The cast to int in the position check lets the user stop a fraction past 440.
    const int frames = FramesUntil([&] { return IsAction(*hero, STANDARD_ACTION::ACTION_USE_SKILL); }, 120);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(static_cast<int>(hero->currentPos.x), 440);  // touching: 500 - (30 + 30)
    EXPECT_FLOAT_EQ(info->cooldownTimeLeft, 10);
    EXPECT_EQ(LossesUntilDone(*hero, *enemy, 120), (std::vector<float>{30, 30, 30}));
  }
}

TEST_F(QxCharSkillTest, ARevivalRaisesTheFirstDeadHeroToOneHitPointAndCountsIt) {
  // The revival is counted in the GameData that the link's current function returns. The lambda
  // shares ownership of it, so the object stays alive for as long as the link is set.
  auto state = std::make_shared<GameData>();
  GameData::SetLinks({.current = [state] { return state; }});
  auto healer = StillHero(3, {300, 200});
  // Wounded but alive at 40 hit points: the revival must pass over it and pick the dead one.
  auto hurt = StillHero(1, {200, 200});
  auto fallen = StillHero(2, {250, 200});
  hurt->hp = 40;
  fallen->hp = 0;
  fallen->SetAction_Dead();
  auto info = Give(*healer, MakeSkill(SKILL_TYPE::SKILL_TYPE_REBORN, 3, 0));
  // Unlike a remote attack, a revival pressed without a target is not parked. It starts at once
  // and finds its own target, which is read back from the action.
  healer->UseSkill(info, nullptr);
  EXPECT_EQ(std::static_pointer_cast<QxCharUseSkillAction>(healer->action)->target.lock(), fallen);
  FramesUntil([&] { return !IsAction(*healer, STANDARD_ACTION::ACTION_USE_SKILL); }, 120);
  EXPECT_FLOAT_EQ(fallen->hp, 1);
  EXPECT_EQ(state->totalRebornTime, 1);
  EXPECT_FALSE(fallen->IsDead());
}

// The target handed to a team skill is the opponent the caster is fighting, and the skill has to
// replace it with its own side. Three skill types are each tried three ways: a hero's press, a
// hero under AI and an enemy under AI. Nobody is dead here, so the revival case also shows that
// its buffer goes to a living mate.
TEST_F(QxCharSkillTest, TeamSkillsStartedAtAnOpponentStrengthenOnlyTheCastersSide) {
  enum class Start { PlayerPress, AiAttackGoal };
  struct Case {
    SKILL_TYPE type;
    bool heroCasts;
    Start start;
  };
  std::vector<Case> cases;
  for (SKILL_TYPE type : {SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE, SKILL_TYPE::SKILL_TYPE_BONUS_ALL, SKILL_TYPE::SKILL_TYPE_REBORN}) {
    cases.push_back({type, true, Start::PlayerPress});
    cases.push_back({type, true, Start::AiAttackGoal});
    cases.push_back({type, false, Start::AiAttackGoal});
  }
  const BUFFER_INFO guard{BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, 40, 10, BUFFER_OR_DEBUFFER::BUFFER};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << (c.heroCasts ? " by a hero" : " by an enemy")
                                      << (c.start == Start::PlayerPress ? ", pressed" : ", by the AI"));
    ClearField();
    std::shared_ptr<QxChar> caster, mate, foe, foe2;
    if (c.heroCasts) {
      caster = StillHero(1, {300, 200});
      mate = StillHero(2, {250, 300});
      foe = StillEnemy(20, {500, 200});
      foe2 = StillEnemy(21, {500, 300});
    } else {
      caster = StillEnemy(20, {500, 200});
      mate = StillEnemy(21, {550, 300});
      foe = StillHero(1, {300, 200});
      foe2 = StillHero(2, {300, 300});
    }
    // The opponents are the more hurt: a pick over the whole field would choose them.
    mate->hp = 60;
    foe->hp = foe2->hp = 30;
    auto skill = MakeSkill(c.type, 3, 0);
    skill->bufferInfoArray = {guard};
    auto info = Give(*caster, skill);
    caster->targetActor = foe;
    if (c.start == Start::PlayerPress) {
      caster->UseSkill(info, foe);
    } else {
      // The AI gets no direct order to use the skill. It has a goal and a ready skill, and the
      // single frame that follows must be enough for it to start.
      caster->isAIControl = true;
      caster->SetAttackGoal(foe, ATTACK_POS::ATTACK_POS_RIGHT);
      Frame();
    }
    ASSERT_TRUE(IsAction(*caster, STANDARD_ACTION::ACTION_USE_SKILL));
    FramesUntil([&] { return !IsAction(*caster, STANDARD_ACTION::ACTION_USE_SKILL); }, 120);
    EXPECT_GT(info->cooldownTimeLeft, 0);
    EXPECT_TRUE(mate->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF));
    // Only SKILL_TYPE_BONUS_ALL includes the caster; with the teammate bonus and the revival the
    // caster goes without while its mate is strengthened.
    EXPECT_EQ(caster->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF), c.type == SKILL_TYPE::SKILL_TYPE_BONUS_ALL);
    for (const auto& opponent : {foe, foe2}) {
      EXPECT_FALSE(opponent->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF)) << opponent->charId;
      EXPECT_FLOAT_EQ(opponent->hp, 30) << opponent->charId;
    }
  }
}

// The user jumps to 60 from the target, the same touching distance as after a rush: 500 + 60 = 560
// behind, 500 - 60 = 440 before. The effect lies where the user lands, except for the middle
// strike, whose effect lies on the target at 500.
TEST_F(QxCharSkillTest, ATeleportStrikeHidesTheUserBesideTheTargetUntilItsEffectEnds) {
  struct Case {
    SKILL_TYPE type;
    float userX, effectX;
  };
  // The user starts left of the target at 500: behind is its right side, before its left.
  const Case cases[] = {
      {SKILL_TYPE::SKILL_TYPE_ATK_BEHIND, 560, 560},
      {SKILL_TYPE::SKILL_TYPE_ATK_MID, 560, 500},
      {SKILL_TYPE::SKILL_TYPE_ATK_BEFORE, 440, 440},
  };
  for (const Case& c : cases) {
    ClearField();
    auto hero = StillHero(1, {300, 200});
    auto enemy = StillEnemy(20, {500, 200});
    auto skill = MakeSkill(c.type, 3);
    skill->flyItemInfo = FLY_ITEM_INFO(9, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 5, -1, false);
    hero->SetAction_UseSkill(Give(*hero, skill), enemy);
    ASSERT_GT(FramesUntil([&] { return hero->isHide; }, 60), 0);
    EXPECT_EQ(hero->currentPos, Vector2(c.userX, 200));
    const auto effects = ObjectsOf<QxFieldEffect>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->currentPos.x, c.effectX);
    EXPECT_EQ(effects[0]->isCantStop, c.type == SKILL_TYPE::SKILL_TYPE_ATK_BEFORE);
    // The action must outlast the user's own clip, because the field effect is what deals the
    // damage. Ending the action with the clip would show the user again and let it stand up while
    // the strike still runs.
    Frames(3);
    EXPECT_TRUE(IsAction(*hero, STANDARD_ACTION::ACTION_USE_SKILL));  // the clip is gone, the strike runs
    ASSERT_GT(FramesUntil([&] { return !IsAction(*hero, STANDARD_ACTION::ACTION_USE_SKILL); }, 120), 0);
    EXPECT_FALSE(hero->isHide);
    EXPECT_TRUE(IsAction(*hero, STANDARD_ACTION::ACTION_STAND));
    EXPECT_EQ(hero->dir, c.userX > 500 ? DIR::DIR_RIGHT : DIR::DIR_LEFT);  // facing away
    EXPECT_FLOAT_EQ(enemy->hp, 10);  // two parts of 45 on the strike's two frames
  }
}

// The end of a strike normally shows the user again and puts it into its stand, as the teleport
// test expects. For a user that died meanwhile only the first may happen: standing up would
// replace its death, and the battle would not be won.
TEST_F(QxCharSkillTest, ATeleporterKilledWhileHiddenStaysDeadAndABossStillEndsTheBattle) {
  auto hero = StillHero(1, {700, 200});
  hero->atk = 100000;
  auto boss = StillEnemy(20, {300, 200});
  // Matches the charId given to the enemy above, which makes its death the one that wins the
  // stage.
  controller_.currentStage->bossId = 20;
  auto skill = MakeSkill(SKILL_TYPE::SKILL_TYPE_ATK_BEHIND, 3);
  skill->flyItemInfo = FLY_ITEM_INFO(9, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 5, -1, false);
  boss->SetAction_UseSkill(Give(*boss, skill), hero);
  ASSERT_GT(FramesUntil([&] { return boss->isHide; }, 60), 0);
  boss->BeAttacked(*hero, 1);
  ASSERT_TRUE(boss->IsDead());
  ASSERT_GT(FramesUntil([&] { return ObjectsOf<QxFieldEffect>().empty(); }, 120), 0);
  EXPECT_FALSE(boss->isHide);
  EXPECT_FALSE(IsAction(*boss, STANDARD_ACTION::ACTION_STAND));
  ASSERT_GT(FramesUntil([&] { return controller_.battleResut == BATTLE_RESULT::BATTLE_RESULT_WIN; }, 60 * 4), 0);
  EXPECT_TRUE(boss->IsDead());
}

// The reach is 150 ahead, so the ally at 50 and the enemy at 100 are inside and the enemy at 600
// is not. Of the two buffers, the one marked BUFFER goes to the caster's side and the one marked
// DEBUFFER to its opponents, never both to one fighter.
TEST_F(QxCharSkillTest, AHaloCastLaysOneHaloAndBuffsItsSideAndDebuffsTheOpponentsInside) {
  auto hero = StillHero(1, {300, 200});
  auto ally = StillHero(2, {350, 200});
  auto inside = StillEnemy(20, {400, 200});
  auto outside = StillEnemy(21, {900, 200});
  hero->dir = DIR::DIR_RIGHT;
  // mov_skill_1_char7 hits on three frames: still one halo, one round of buffers.
  auto skill = MakeSkill(SKILL_TYPE::SKILL_TYPE_HALO, 1, 0);
  skill->lastTime = 5;
  skill->flyItemInfo = FLY_ITEM_INFO(30, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 5, -1, false);
  SetRange(*skill, 150, 100, 50, 50);
  skill->bufferInfoArray = {{BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 30, 4, BUFFER_OR_DEBUFFER::BUFFER},
                            {BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, -20, 4, BUFFER_OR_DEBUFFER::DEBUFFER}};
  hero->SetAction_UseSkill(Give(*hero, skill), nullptr);
  FramesUntil([&] { return !IsAction(*hero, STANDARD_ACTION::ACTION_USE_SKILL); }, 120);
  EXPECT_EQ(hero->haloArray.size(), 1u);
  EXPECT_TRUE(hero->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));  // the user stands in its own halo
  EXPECT_TRUE(ally->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  EXPECT_FALSE(ally->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF));
  EXPECT_TRUE(inside->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF));
  EXPECT_FALSE(inside->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  EXPECT_FALSE(outside->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF));
  EXPECT_EQ(hero->currentAniKey, "ani_r_18");  // it stands in its halo pose
}

// Starting the skill drops the 500 aggro, the strategy and the goal, all of which pointed at one
// hero. What remains is a single entry with the default 15; whose it is goes unchecked, since the
// hero is picked at random.
TEST_F(QxCharSkillTest, AnEnemyThatStartsASkillForgetsItsAggroAndTurnsToARandomHero) {
  auto enemy = StillEnemy(20, {300, 200});
  auto hero = StillHero(1, {500, 200});
  auto other = StillHero(2, {600, 200});
  enemy->defaultAggro = 15;
  enemy->enemyStratey = ENENMY_STRATEGY::STRATEGY_HP_LESS_FIRST;
  enemy->AddAggro(other, 500);
  enemy->SetAttackGoal(other, ATTACK_POS::ATTACK_POS_LEFT);
  auto info = Give(*enemy, MakeSkill(SKILL_TYPE::SKILL_TYPE_NO_TARGET, 1));
  enemy->SetAction_UseSkill(info, hero);
  EXPECT_FLOAT_EQ(info->cooldownTimeLeft, 10);
  EXPECT_EQ(enemy->enemyStratey, ENENMY_STRATEGY::STRATEGY_RANDOM);
  ASSERT_EQ(enemy->aggroArray.size(), 1u);
  EXPECT_EQ(enemy->aggroArray[0].aggroValue, 15);
  EXPECT_EQ(enemy->currentGoal, nullptr);
  // No frame has been stepped since the start, so index 1 comes from SetAction_UseSkill itself.
  EXPECT_EQ(enemy->flashGo->CurrentActionFrameIndex(), 1);  // moved on one source frame at once
}

// Skills are tried in the order they were given. The first is cooling down, the second reaches 50
// ahead while the hero stands at 200, and so the third is taken: a melee skill is usable from
// afar.
TEST_F(QxCharSkillTest, TheAiTakesTheFirstReadySkillInRange) {
  auto enemy = StillEnemy(20, {300, 200});
  auto hero = StillHero(1, {500, 200});
  enemy->dir = DIR::DIR_RIGHT;
  auto cooling = Give(*enemy, MakeSkill(SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK));
  cooling->cooldownTimeLeft = 3;
  auto outOfRange = MakeSkill(SKILL_TYPE::SKILL_TYPE_NO_TARGET, 2);
  outOfRange->skillId = 90;
  SetRange(*outOfRange, 50, 0, 50, 50);
  Give(*enemy, outOfRange);
  auto melee = Give(*enemy, MakeSkill(SKILL_TYPE::SKILL_TYPE_MELEE_ATTACK, 3));
  EXPECT_EQ(enemy->HaveAnySkillToUse(), melee);
  hero->hp = 0;
  EXPECT_EQ(enemy->HaveAnySkillToUse(), nullptr);  // nobody left to use it on
}

// For this type lastTime holds the number of strikes, not a duration: 3 lays three effects and 0
// lays none. The places are random, so only the field's limits can be checked.
TEST_F(QxCharSkillTest, ARainLaysItsStrikesOnTheWalkablePartOfTheField) {
  for (int strikes : {3, 0}) {
    world_.ClearAllObjects();
    auto hero = StillHero(1, {300, 200});
    auto skill = MakeSkill(SKILL_TYPE::SKILL_TYPE_CALL_RANDOM_ATK, 3);
    skill->flyItemInfo = FLY_ITEM_INFO(9, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 5, -1, false);
    skill->lastTime = static_cast<float>(strikes);
    hero->SetAction_UseSkill(Give(*hero, skill), nullptr);
    // Waits for either outcome, as a rain of 0 strikes never puts an effect on the field and is
    // over when the skill action ends.
    FramesUntil([&] { return !IsAction(*hero, STANDARD_ACTION::ACTION_USE_SKILL) || !ObjectsOf<QxFieldEffect>().empty(); }, 60);
    const auto effects = ObjectsOf<QxFieldEffect>();
    EXPECT_EQ(effects.size(), static_cast<size_t>(strikes));
    for (const auto& e : effects) {
      EXPECT_LT(e->currentPos.x, 1136);
      EXPECT_LT(e->currentPos.y, 440);
      EXPECT_EQ(e->target, nullptr);
    }
  }
}

// One shot leaves for each opponent with hit points left, so the one at 0 gets none and two fly.
// Each shot carries the full 90 rather than a share, which leaves both targets at 10.
TEST_F(QxCharSkillTest, AVolleyShootsEveryLivingOpponentAndKeepsAllShotsFlying) {
  auto hero = StillHero(1, {300, 200});
  auto a = StillEnemy(20, {600, 200});
  auto b = StillEnemy(21, {700, 250});
  auto dead = StillEnemy(22, {800, 250});
  dead->hp = 0;
  auto skill = MakeSkill(SKILL_TYPE::SKILL_TYPE_REMOTE_ATK_ALL, 3);
  skill->flyItemInfo = FLY_ITEM_INFO(1, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 5, -1, false);
  hero->SetAction_UseSkill(Give(*hero, skill), nullptr);
  ASSERT_GT(FramesUntil([&] { return !ObjectsOf<QxFlyItem>().empty(); }, 60), 0);
  const auto shots = ObjectsOf<QxFlyItem>();
  ASSERT_EQ(shots.size(), 2u);
  for (const auto& shot : shots) {
    EXPECT_TRUE(shot->isCantStop);
    EXPECT_TRUE(shot->IsLetWorldStop());
  }
  FramesUntil([&] { return ObjectsOf<QxFlyItem>().empty(); }, 120);
  EXPECT_FLOAT_EQ(a->hp, 10);
  EXPECT_FLOAT_EQ(b->hp, 10);
}

}  // namespace
}  // namespace nv1::game
