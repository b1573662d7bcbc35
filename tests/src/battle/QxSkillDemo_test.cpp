// Every active skill of the demo, fired once in a headless battle on the built package: its
// user, an ally and two opponents from the demo's tables on the demo's animations, the skill
// started as the game starts it (a hero's by the skill button's press, an enemy's by the AI's
// start), and its effect asserted by its kind once its clip, shots and field effects are done.
#include <gtest/gtest.h>

#include <algorithm>

#include "src/battle/QxCharAction_Skill.h"
#include "src/battle/QxFieldEffect.h"
#include "src/battle/QxFlyItem.h"
#include "src/battle/QxSkillInfo.h"
#include "src/data/GameData.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"
#include "support/BattleHost.h"
#include "support/DemoPackageFixture.h"
#include "support/PackageTables.h"

namespace nv1::game {
namespace {

// A plain fighter of the first street (the Alley Rat), the dummy of every fight.
constexpr int DummyEnemyId = 111;
// Who uses each enemy skill (the first enemy of the tables that owns it).
const std::map<int, int> EnemyUserOf = {{901, 113}, {902, 114}, {903, 122}, {904, 124}, {905, 131}, {906, 132},
                                        {908, 134}, {909, 141}, {910, 144}, {911, 151}, {912, 152}, {913, 153},
                                        {914, 154}, {915, 164}, {916, 164}, {917, 171}, {918, 172}, {919, 174},
                                        {920, 184}};

bool IsImmediateKind(BUFFER_TYPE kind) {
  switch (kind) {
    case BUFFER_TYPE::BUFFER_TYPE_HURT:
    case BUFFER_TYPE::BUFFER_TYPE_ADD_HP:
    case BUFFER_TYPE::BUFFER_TYPE_RECOVER:
    case BUFFER_TYPE::BUFFER_TYPE_BLOW:
    case BUFFER_TYPE::BUFFER_TYPE_FALL_DOWN:
    case BUFFER_TYPE::BUFFER_ATK_AND_HEAL_ALL:
    case BUFFER_TYPE::BUFFER_ATK_AND_HEAL_LESS_HP:
      return true;
    default:
      return false;
  }
}

class QxSkillDemoTest : public nv1::testing::DemoPackageFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    QxDataManager::ResetShareDataManager();
    testing::InstallTableKeysFromSettings();
    testing::ReadTablesFromDefaultPackage();
    repository_ = QxDataManager::ShareDataManager();
    repository_->InitAllData();
    heroes_ = *QxDataManager::LoadHeroData();
    state_ = std::make_shared<GameData>();
    GameData::SetLinks({.current = [state = state_] { return state; }});
    host_ = std::make_unique<testing::BattleHost>(wallClock());
  }
  void TearDown() override {
    host_.reset();
    GameData::ResetLinks();
    QxDataManager::ResetShareDataManager();
    Nv1DataFile::ResetForTests();
    Nv1DataCodec::ResetForTests();
    DemoPackageFixture::TearDown();
  }
  std::shared_ptr<QxHero> Hero(int charId) const {
    for (const auto& hero : heroes_) {
      if (hero->charId == charId) return hero;
    }
    return nullptr;
  }
  // Only the skill under test acts: nobody swings on its own, and the user holds that skill alone.
  static void Calm(QxChar& c) { c.atkInterval = -1; }

  std::shared_ptr<QxDataManager> repository_;
  std::vector<std::shared_ptr<QxHero>> heroes_;
  std::shared_ptr<GameData> state_;
  std::unique_ptr<testing::BattleHost> host_;
};

TEST_P(QxSkillDemoTest, TheSkillTakesEffectOnce) {
  const int skillId = GetParam();
  const std::shared_ptr<QxSkill> skill = repository_->GetSkillById(skillId);
  ASSERT_TRUE(skill);
  const SKILL_TYPE type = skill->skillType;
  const bool byEnemy = EnemyUserOf.count(skillId) > 0;

  // The user at (400, 220) facing right, an ally behind it, two opponents in front.
  std::shared_ptr<QxChar> user, ally, foe, foe2;
  if (byEnemy) {
    auto enemy = repository_->GetEnemyById(EnemyUserOf.at(skillId));
    ASSERT_TRUE(enemy);
    user = host_->AddEnemy(enemy, {400, 220});
    ally = host_->AddEnemy(repository_->GetEnemyById(DummyEnemyId), {340, 230});
    foe = host_->AddHero(Hero(1), {480, 220});
    foe2 = host_->AddHero(Hero(2), {560, 240});
  } else {
    user = host_->AddHero(Hero(skillId / 100), {400, 220});
    ally = host_->AddHero(Hero(skillId / 100 == 1 ? 2 : 1), {340, 230});
    foe = host_->AddEnemy(repository_->GetEnemyById(DummyEnemyId), {480, 220});
    foe2 = host_->AddEnemy(repository_->GetEnemyById(DummyEnemyId + 1), {560, 240});
  }
  for (const auto& c : {user, ally, foe, foe2}) {
    ASSERT_TRUE(c);
    Calm(*c);
  }
  user->dir = DIR::DIR_RIGHT;
  user->skillInfoArray.clear();
  user->AddSkill(skill);
  const std::shared_ptr<QxSkillInfo> info = user->GetSkillInfoBySkillId(skillId);
  ASSERT_TRUE(info);
  // Hurt (or fallen, for a revival) so that heals show.
  user->hp = user->maxHp / 2;
  ally->hp = type == SKILL_TYPE::SKILL_TYPE_REBORN ? 0 : ally->maxHp / 2;
  if (ally->IsDead()) ally->SetAction_Dead();
  const float userHp = user->hp, allyHp = ally->hp, foeHp = foe->hp;

  // Started at the user's current target, an opponent, as the skill button and the AI's attack
  // goal start it: a team skill turns to the user's own side.
  const std::shared_ptr<QxChar> target = foe;
  user->targetActor = target;
  if (byEnemy) {
    user->SetAction_UseSkill(info, user->GetSkillTarget(*info, target));
  } else {
    user->UseSkill(info, target);
  }
  ASSERT_TRUE(user->action) << skillId;

  auto busy = [&] {
    if (user->action && (user->action->actionType == STANDARD_ACTION::ACTION_USE_SKILL ||
                         user->action->actionType == STANDARD_ACTION::ACTION_RUSH_WITH_SKILL)) {
      return true;
    }
    for (const auto& object : host_->controller().world.objectArray) {
      if (dynamic_cast<QxFlyItem*>(object.get()) || dynamic_cast<QxFieldEffect*>(object.get())) return true;
    }
    return false;
  };
  bool placed = false;
  int frames = 0;
  for (; frames < 60 * 10 && busy(); ++frames) {
    host_->Frame();
    // A rain falls where it falls: the opponents step under its first strikes.
    if (type == SKILL_TYPE::SKILL_TYPE_CALL_RANDOM_ATK && !placed) {
      std::vector<Vector2> strikes;
      for (const auto& object : host_->controller().world.objectArray) {
        if (auto* effect = dynamic_cast<QxFieldEffect*>(object.get())) strikes.push_back(effect->currentPos);
      }
      if (strikes.size() >= 2) {
        foe->currentPos = strikes[0];
        foe2->currentPos = strikes[1];
        placed = true;
      }
    }
  }
  ASSERT_LT(frames, 60 * 10) << skillId << " never finished";
  EXPECT_FALSE(user->isHide) << skillId;
  EXPECT_GT(info->cooldownTimeLeft, 0) << skillId;
  EXPECT_EQ(host_->controller().diffSkillUsedThisBattle.count(skill), byEnemy ? 0u : 1u) << skillId;

  auto holdsBuffers = [&](const QxChar& who, BUFFER_OR_DEBUFFER side) {
    for (const BUFFER_INFO& entry : skill->bufferInfoArray) {
      if (IsImmediateKind(entry.bufferType) || entry.bufferOrDebuffer != side) continue;
      EXPECT_TRUE(who.IsHaveBuffer(entry.bufferType))
          << skillId << " gives kind " << static_cast<int>(entry.bufferType) << " to charId " << who.charId;
    }
  };
  const bool teamSkill = type == SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE || type == SKILL_TYPE::SKILL_TYPE_BONUS_ALL ||
                         type == SKILL_TYPE::SKILL_TYPE_REBORN;
  if (teamSkill) {
    for (const auto& opponent : {foe, foe2}) {
      for (const BUFFER_INFO& entry : skill->bufferInfoArray) {
        if (IsImmediateKind(entry.bufferType)) continue;
        EXPECT_FALSE(opponent->IsHaveBuffer(entry.bufferType)) << skillId << " strengthened charId " << opponent->charId;
      }
      EXPECT_FLOAT_EQ(opponent->hp, opponent->maxHp) << skillId;
    }
  }
  switch (type) {
    case SKILL_TYPE::SKILL_TYPE_BONUS_TEAMMATE:
      holdsBuffers(*ally, BUFFER_OR_DEBUFFER::BUFFER);
      break;
    case SKILL_TYPE::SKILL_TYPE_BONUS_SELF:
      holdsBuffers(*user, BUFFER_OR_DEBUFFER::BUFFER);
      if (skill->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_ADD_HP)) EXPECT_GT(user->hp, userHp) << skillId;
      break;
    case SKILL_TYPE::SKILL_TYPE_BONUS_ALL:
      EXPECT_GT(ally->hp, allyHp) << skillId;
      EXPECT_GT(user->hp, userHp) << skillId;
      break;
    case SKILL_TYPE::SKILL_TYPE_REBORN:
      EXPECT_FALSE(ally->IsDead()) << skillId;
      EXPECT_GT(ally->hp, 1) << skillId;  // back at 1, then healed
      EXPECT_EQ(state_->totalRebornTime, 1);
      break;
    case SKILL_TYPE::SKILL_TYPE_HALO:
      EXPECT_EQ(user->haloArray.size(), 1u) << skillId;
      holdsBuffers(*foe, BUFFER_OR_DEBUFFER::DEBUFFER);
      for (const BUFFER_INFO& entry : skill->bufferInfoArray) {
        if (entry.bufferOrDebuffer == BUFFER_OR_DEBUFFER::BUFFER) {
          EXPECT_TRUE(ally->GetBufferByBufferTypeInHaloBufferArray(entry.bufferType)) << skillId << " lends to its side";
        }
      }
      break;
    default:
      ASSERT_TRUE(skill->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_HURT)) << skillId;
      EXPECT_LT(foe->hp, foeHp) << skillId << " did not hurt the opponent in front";
      EXPECT_GE(ally->hp, allyHp) << skillId << " hurt its own side";  // some also heal it
      break;
  }
}

// The punk's forever passive is of a kind no timed effect of the demo gives him: the barmaid's
// brew and the gear grinder's debuff land on him, end, and leave it as it was.
TEST_F(QxSkillDemoTest, APassiveOutlastsTheTimedBuffersThatLandOnItsHolder) {
  constexpr int PunkId = 8, BarmaidId = 3, GrinderId = 171;
  constexpr int PassiveId = 804, BrewId = 302, GrindId = 917;
  auto punk = host_->AddHero(Hero(PunkId), {400, 220});
  auto barmaid = host_->AddHero(Hero(BarmaidId), {340, 230});
  auto grinder = host_->AddEnemy(repository_->GetEnemyById(GrinderId), {480, 220});
  for (const std::shared_ptr<QxChar>& c : std::vector<std::shared_ptr<QxChar>>{punk, barmaid, grinder}) {
    ASSERT_TRUE(c);
    Calm(*c);
  }
  punk->maxHp = punk->hp = 100000;  // the grind's blow must not end the test
  const std::shared_ptr<QxSkill> passive = repository_->GetSkillById(PassiveId);
  ASSERT_TRUE(passive);
  punk->AddSkill(passive);
  auto passiveHeld = [&] {
    for (const BUFFER_INFO& entry : passive->bufferInfoArray) {
      const auto held = punk->GetBufferByBufferType(entry.bufferType);
      if (!held || !held->IsForever() || held->bufferInfo.value != entry.value) return false;
    }
    return true;
  };
  ASSERT_TRUE(passiveHeld());
  const float atkBonus = punk->atkBonus, criDmgBonus = punk->criDmgBonus;
  for (const auto& [userOf, skillId] : {std::pair<QxChar*, int>{barmaid.get(), BrewId}, {grinder.get(), GrindId}}) {
    const auto info = std::make_shared<QxSkillInfo>(userOf, repository_->GetSkillById(skillId));
    ASSERT_TRUE(info->skill) << skillId;
    info->DoBuffer(*userOf, *punk, userOf, 1);
  }
  EXPECT_TRUE(punk->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));  // the grind's, over the brew's
  host_->Frames(60 * 11);  // both last at most 10 s
  EXPECT_FALSE(punk->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK));
  EXPECT_FALSE(punk->IsHaveBuffer(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD));
  EXPECT_TRUE(passiveHeld());
  EXPECT_FLOAT_EQ(punk->atkBonus, atkBonus);
  EXPECT_FLOAT_EQ(punk->criDmgBonus, criDmgBonus);
}

// The active skills of the demo's heroes and enemies (the passive ones give forever buffers).
INSTANTIATE_TEST_SUITE_P(DemoSkills, QxSkillDemoTest,
                         ::testing::Values(101, 102, 103, 301, 302, 303, 304, 201, 202, 203, 401, 402, 403, 501, 502, 503,
                                           602, 603, 604, 701, 702, 703, 801, 802, 803, 901, 902, 903, 904, 905, 906,
                                           908, 909, 910, 911, 912, 913, 914, 915, 916, 917, 918, 919, 920),
                         [](const ::testing::TestParamInfo<int>& info) { return "Skill" + std::to_string(info.param); });

}  // namespace
}  // namespace nv1::game
