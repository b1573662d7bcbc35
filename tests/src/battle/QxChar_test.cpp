/*
 * Checks how a character sorts the skills it is given and how upgrades change the bonuses of the
 * skill they belong to. The characters are plain local objects without a world or a battle, so the
 * results come from construction, AddSkill and RemoveBelongSkill alone. A new skill becomes an
 * active entry, an attachment to an entry already owned, or a passive. The bonuses live on the
 * active entry and must return to zero when the upgrade is removed.
 */
#include "src/battle/QxChar.h"

#include <gtest/gtest.h>

#include <functional>

namespace nv1::game {
namespace {

// A belongSkillId of -1 marks a skill that upgrades nothing. The buffers are what an upgrade adds
// to its parent, so they matter only together with a belongSkillId.
std::shared_ptr<QxSkill> MakeSkill(int32_t id, int32_t belongSkillId = -1,
                                   SKILL_TYPE type = SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK,
                                   std::vector<BUFFER_INFO> buffers = {}) {
  auto skill = std::make_shared<QxSkill>();
  skill->skillId = id;
  skill->belongSkillId = belongSkillId;
  skill->skillType = type;
  skill->bufferInfoArray = std::move(buffers);
  return skill;
}

// Lists the ids in the order of the entries, so a comparison also catches a wrong order. Passives
// and attached upgrades do not appear.
std::vector<int32_t> ActiveIds(const QxChar& c) {
  std::vector<int32_t> ids;
  for (const auto& info : c.skillInfoArray) ids.push_back(info->skill->skillId);
  return ids;
}

TEST(QxCharTest, ANewCharacterHasTheBattleDefaults) {
  const QxChar c;
  EXPECT_TRUE(c.isAIControl);
  EXPECT_EQ(c.hitSoundId, -1);
  EXPECT_EQ(c.hitSoundId2, -1);
  EXPECT_EQ(c.criHitSoundId, 0);
  EXPECT_EQ(c.flyItemInfo, FLY_ITEM_INFO(1, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 3, -1, false));
  EXPECT_EQ(c.moveSpeed, 8.0f);
}

// Of the eight calls two create active entries, 204 at index 0 and 101 at index 1. One attaches
// 104 to 101, one stores the passive 103, and the null and the three repeats change nothing.
TEST(QxCharTest, SkillsAreAddedAsInstancesUpgradesOrPassives) {
  QxChar c;
  const auto haymaker = MakeSkill(101);
  const auto plus = MakeSkill(104, 101, SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK,
                              {{BUFFER_TYPE::BUFFER_TYPE_HURT, 20, 0, BUFFER_OR_DEBUFFER::DEBUFFER}});
  const auto grit = MakeSkill(103, -1, SKILL_TYPE::SKILL_TYPE_PASSIVE);
  const auto orphanUpgrade = MakeSkill(204, 201);

  c.AddSkill(nullptr);
  c.AddSkill(orphanUpgrade);  // upgrades a skill not owned: a skill of its own
  c.AddSkill(haymaker);
  c.AddSkill(MakeSkill(101));  // same id: nothing
  c.AddSkill(plus);
  c.AddSkill(plus);  // attached once
  c.AddSkill(grit);
  c.AddSkill(MakeSkill(103, -1, SKILL_TYPE::SKILL_TYPE_PASSIVE));

  EXPECT_EQ(ActiveIds(c), (std::vector<int32_t>{204, 101}));
  EXPECT_EQ(c.skillInfoArray[1]->skillIndex, 1);
  // The entry keeps the first object added for id 101, not the equal one offered later.
  EXPECT_EQ(c.skillInfoArray[1]->skill, haymaker);
  EXPECT_EQ(c.skillInfoArray[1]->actor, &c);
  EXPECT_EQ(c.skillInfoArray[1]->belongSkillArray, (std::vector<std::shared_ptr<QxSkill>>{plus}));
  // The value is 20 and not 40, so the repeated upgrade was not counted twice.
  EXPECT_EQ(c.skillInfoArray[1]->hurtBonus, 20.0f);
  EXPECT_EQ(c.passiveSkillArray, (std::vector<std::shared_ptr<QxSkill>>{grit}));
  EXPECT_EQ(c.GetSkillInfoBySkillId(101), c.skillInfoArray[1]);
  // An attached upgrade is not found as a skill of its own, and -1, used for no parent, matches no
  // entry.
  EXPECT_EQ(c.GetSkillInfoBySkillId(104), nullptr);
  EXPECT_EQ(c.GetSkillInfoBySkillId(-1), nullptr);
  EXPECT_EQ(c.GetPassiveSkillBySkillId(103), grit);

  c.skillInfoArray[1]->RemoveBelongSkill(plus);
  EXPECT_TRUE(c.skillInfoArray[1]->belongSkillArray.empty());
  EXPECT_EQ(c.skillInfoArray[1]->hurtBonus, 0.0f);
}

TEST(QxCharTest, EachUpgradeEntryTypeRaisesItsOwnBonus) {
  using T = BUFFER_TYPE;
  // The getter converts every bonus to float, so that whole number and fractional fields can share
  // one table.
  struct Case {
    T type;
    float value;
    std::function<float(const QxSkillInfo&)> bonus;
    float expected;
  };
  // The two last time rows expect truncation toward zero: 2.75 counts as 2 and -1.5 as -1. The
  // stun row adds up three bonuses and expects 0, because that type raises none of them.
  const Case cases[] = {
      {T::BUFFER_TYPE_HURT, 20, [](const QxSkillInfo& s) { return s.hurtBonus; }, 20},
      {T::BUFFER_TYPE_ADD_HP, 15, [](const QxSkillInfo& s) { return s.healBonus; }, 15},
      {T::BUFFER_TYPE_CHANGE_ATK, 10, [](const QxSkillInfo& s) { return s.atkBonus; }, 10},
      {T::BUFFER_TYPE_CHANGE_DEF, 12, [](const QxSkillInfo& s) { return s.defBonus; }, 12},
      {T::BUFFER_TYPE_CHANGE_CRISTAL, 5, [](const QxSkillInfo& s) { return s.criBonus; }, 5},
      {T::BUFFER_TYPE_CHANGE_ATK_SPD, 25, [](const QxSkillInfo& s) { return s.atkIntervalBonus; }, 25},
      {T::BUFFER_TYPE_CHANGE_MOV_SPD, 30, [](const QxSkillInfo& s) { return s.moveSpeedBonus; }, 30},
      {T::BUFFER_TYPE_COOLDOWN, -2, [](const QxSkillInfo& s) { return s.cooldownBonus; }, -2},
      {T::BUFFER_TYPE_LAST_TIME, 2.75f, [](const QxSkillInfo& s) { return static_cast<float>(s.lastTimeBonus); }, 2},
      {T::BUFFER_BLOOD_SUCKING, 8, [](const QxSkillInfo& s) { return s.bloodSuckBonus; }, 8},
      {T::BUFFER_TYPE_ADD_POISON_BONUS, 6, [](const QxSkillInfo& s) { return s.poisonBonus; }, 6},
      {T::BUFFER_HALO_RANGE_BIG, 40, [](const QxSkillInfo& s) { return s.haloRangeBonus; }, 40},
      {T::BUFFER_HALO_LAST_TIME, -1.5f, [](const QxSkillInfo& s) { return static_cast<float>(s.haloLastTimeBonus); },
       -1},
      {T::BUFFER_TYPE_STUNE, 3, [](const QxSkillInfo& s) { return s.hurtBonus + s.atkBonus + s.cooldownBonus; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // A new owner for each row keeps the bonus of one type from hiding in the sum of the next.
    QxChar owner;
    owner.AddSkill(MakeSkill(1));
    const auto upgrade =
        MakeSkill(2, 1, SKILL_TYPE::SKILL_TYPE_REMOTE_ATTACK, {{c.type, c.value, 0, BUFFER_OR_DEBUFFER::BUFFER}});
    owner.AddSkill(upgrade);
    EXPECT_EQ(c.bonus(*owner.skillInfoArray[0]), c.expected);
    owner.skillInfoArray[0]->RemoveBelongSkill(upgrade);
    // Removal must take off the same truncated amount that was added. Subtracting 2.75 from a
    // stored 2 would not come back to zero.
    EXPECT_EQ(c.bonus(*owner.skillInfoArray[0]), 0.0f);
  }
}

}  // namespace
}  // namespace nv1::game
