// Hero, summon, talent and enemy rows, and the enemy copy every spawn is made from.
#include <gtest/gtest.h>

#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/data/QxSummonHero.h"
#include "src/data/TalentPoint.h"

namespace nv1::game {
namespace {

using testing::EnemySpec;
using testing::HeroSpec;
using testing::ItemSpec;
using testing::SkillSpec;
using testing::TalentSpec;

// Adds nothing to its base. Put fills a named table and LoadAll builds the repository, in which
// rows read afterwards look up the items and skills they refer to.
class QxCharacterRecordsTest : public testing::GameDataTest {};

using testing::ReadOne;

TEST_F(QxCharacterRecordsTest, AHeroStartsInTheGangTeamAndPaidAsItsJoinStageAndPriceSay) {
  struct Case {
    int32_t joinStageId;
    int32_t joinPrice;
    bool isJoin;
    bool isPaid;
  };
  // The two columns work independently. Join stage 0 puts the hero in the gang at once, and a
  // price of 0 or less counts as paid, as the -1 case shows. Stage 0 with price 500 is therefore
  // joined but unpaid, while stage 12 with price 0 is paid but not joined.
  for (const Case& c : {Case{0, 0, true, true}, Case{12, 500, false, false}, Case{0, 500, true, false},
                        Case{12, 0, false, true}, Case{0, -1, true, true}}) {
    // The leading :: reaches GoogleTest's own namespace, since plain testing here names the one
    // that holds the row specs.
    SCOPED_TRACE(::testing::Message() << "join stage " << c.joinStageId << " price " << c.joinPrice);
    const auto hero =
        ReadOne<QxHero>(HeroSpec{.charId = 1, .joinStageId = c.joinStageId, .joinPrice = c.joinPrice}, "role");
    EXPECT_EQ(hero->isJoin, c.isJoin);
    // Being in the battle team follows the join stage too, so an unpaid hero with join stage 0
    // still starts in it.
    EXPECT_EQ(hero->isInBattle, c.isJoin);
    EXPECT_EQ(hero->isPaid, c.isPaid);
  }
}

TEST_F(QxCharacterRecordsTest, AHeroRowIsReadInFileOrder) {
  const auto hero = ReadOne<QxHero>(HeroSpec{.charId = 3,
                                             .aniId = 13,
                                             .name = "Mabel",
                                             .details = "",
                                             .job = 3,
                                             .joinStageId = 0,
                                             .joinPrice = 0,
                                             .baseHp = 420,
                                             .baseAtk = 18,
                                             .baseDef = 6,
                                             .baseMoveSpeed = 75,
                                             .attackType = 2,
                                             .baseAtkInterval = 1.25f,
                                             .baseCri = 4,
                                             .defaultEquipId = 0,
                                             .defaultTPArray = {301, 305},
                                             .attackDeadType = 2,
                                             .aggroValue = 14,
                                             .aggroRange = 1,
                                             .flyItemAniId = 6,
                                             .flyItemMoveType = 1,
                                             .flyItemHitAniId = 9,
                                             .hitSoundId = 411,
                                             .hitSoundId2 = 412,
                                             .criHitSoundId = 413,
                                             .deadSoundId = 414},
                                    "role");
  EXPECT_EQ(hero->charId, 3);
  EXPECT_EQ(hero->aniId, 13);
  // The sprite name is built from aniId 13 and not from charId 3. The row gives the two different
  // values so that a mix-up fails.
  EXPECT_EQ(hero->GetHeaderSpriteName(), "head_icon_13");
  EXPECT_EQ(hero->name, "Mabel");
  EXPECT_EQ(hero->details, "details");
  EXPECT_EQ(hero->job, JOB::JOB_HEALER);
  EXPECT_EQ((std::vector<int32_t>{hero->baseHp, hero->baseAtk, hero->baseDef, hero->baseMoveSpeed, hero->baseCri}),
            (std::vector<int32_t>{420, 18, 6, 75, 4}));
  // The row holds just a whole-number base health. Reading it sets both the maximum and the
  // current value to 420, so a hero starts at full health.
  EXPECT_EQ(hero->maxHp, 420.0f);
  EXPECT_EQ(hero->hp, 420.0f);
  EXPECT_EQ(hero->attackType, ATTACK_TYPE::ATTACK_TYPE_HEAL);
  EXPECT_EQ(hero->baseAtkInterval, 1.25f);
  EXPECT_EQ(hero->defaultTPArray, (std::vector<int32_t>{301, 305}));
  EXPECT_EQ(hero->attackDeadType, DEAD_TYPE::DEAD_TYPE_FALL_BACK);
  EXPECT_EQ(hero->aggroValue, 14);
  EXPECT_EQ(hero->aggroRange, RANGE_TYPE::RANGE_TYPE_ALL);
  // The row supplies the first three values, with move type 1 meaning the parabola. The -1 and
  // false are what a hero row leaves in the remaining two.
  EXPECT_EQ(hero->flyItemInfo, FLY_ITEM_INFO(6, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_PARABOLA, 9, -1, false));
  EXPECT_EQ((std::vector<int32_t>{hero->hitSoundId, hero->hitSoundId2, hero->criHitSoundId, hero->deadSoundId}),
            (std::vector<int32_t>{411, 412, 413, 414}));
  // A hero follows the player's rules and has no skin before its hand is filled.
  EXPECT_FALSE(hero->isAIControl);
  // An empty hand is what leaves the skin at -1, since the skin is taken from the item held there.
  EXPECT_EQ(hero->skinIndex, -1);
  EXPECT_EQ(hero->GetItemByPos(EQUIP_POS::EQUIP_POS_HAND), nullptr);
  // The row names talents 301 and 305, but reading it builds no talent pages. The ids stay plain
  // numbers in defaultTPArray until the pages are filled elsewhere.
  EXPECT_TRUE(hero->talentPageArray.empty());
}

TEST_F(QxCharacterRecordsTest, TheDefaultItemGoesIdentifiedIntoItsOwnSlot) {
  // Slot numbers 1, 2 and 3 are hand, necklace and ring, and 4 matches none of them. The ring item
  // has an avatarId of 5 on purpose: the hero's skin must stay -1 with it, which shows that the
  // hand item alone sets the skin.
  Put<ItemSpec>("i", {{.itemId = 311101, .equipPos = 1, .avatarId = 7},
                      {.itemId = 331101, .equipPos = 3, .avatarId = 5},
                      {.itemId = 321101, .equipPos = 2},
                      {.itemId = 399, .equipPos = 4}});
  // This has to run before the hero rows are read, because reading a row looks up its
  // defaultEquipId among the loaded items.
  auto repository = LoadAll();
  struct Case {
    int32_t defaultEquipId;
    EQUIP_POS slot;
    int32_t skinIndex;
  };
  for (const Case& c : {Case{311101, EQUIP_POS::EQUIP_POS_HAND, 7}, Case{331101, EQUIP_POS::EQUIP_POS_RING, -1},
                        Case{321101, EQUIP_POS::EQUIP_POS_NECKLACE, -1}}) {
    SCOPED_TRACE(c.defaultEquipId);
    const auto hero = ReadOne<QxHero>(HeroSpec{.charId = 1, .defaultEquipId = c.defaultEquipId}, "role");
    const auto owned = hero->GetItemByPos(c.slot);
    ASSERT_NE(owned, nullptr);
    // The owned item refers to the repository's definition, while the identified flag belongs to
    // the hero's own entry.
    EXPECT_EQ(owned->item, repository->GetItemById(c.defaultEquipId));
    EXPECT_TRUE(owned->isIdentify);
    EXPECT_EQ(hero->skinIndex, c.skinIndex);
    // Counting the filled slots catches an item that lands in its own slot and in a second one as
    // well. Each comparison adds 1 or 0.
    int filled = 0;
    for (auto pos : {EQUIP_POS::EQUIP_POS_HAND, EQUIP_POS::EQUIP_POS_NECKLACE, EQUIP_POS::EQUIP_POS_RING}) {
      filled += hero->GetItemByPos(pos) != nullptr;
    }
    EXPECT_EQ(filled, 1);
  }
  // An item the repository lacks, and one of no slot, equip nothing.
  for (int32_t id : {0, 404, 399}) {
    // The three ids fail in different ways: 0 and 404 have no item row, while 399 exists but its
    // slot number 4 fits nowhere. In each case the hero is still read, with empty slots, instead
    // of the load failing.
    const auto hero = ReadOne<QxHero>(HeroSpec{.charId = 1, .defaultEquipId = id}, "role");
    EXPECT_EQ(hero->handItem, nullptr);
    EXPECT_EQ(hero->necklaceItem, nullptr);
    EXPECT_EQ(hero->ringItem, nullptr);
    EXPECT_EQ(hero->GetItemByPos(static_cast<EQUIP_POS>(4)), nullptr);
  }
}

TEST_F(QxCharacterRecordsTest, ASummonRowHasNoDeathTypeField) {
  const HeroSpec spec{
      .charId = 9, .job = 9, .defaultTPArray = {1, 2}, .attackDeadType = 3, .aggroValue = 21, .deadSoundId = 499};
  // Passing true makes Row leave out the death type, so the 3 in the spec is not written and the
  // summon keeps the normal death. The reader has to skip the field as well. If it expected one,
  // the fields after it would shift, which the checks on aggroValue 21 and deadSoundId 499 would
  // reveal.
  const auto summons = Nv1BinaryTable::Read<QxSummonHero>(testing::TableBody({testing::Row(spec, true)}), "summon");
  const auto& summon = *summons.at(0);
  EXPECT_EQ(summon.job, JOB::JOB_DOG);
  EXPECT_EQ(summon.defaultTPArray, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(summon.attackDeadType, DEAD_TYPE::DEAD_TYPE_NORMAL);
  EXPECT_EQ(summon.aggroValue, 21);
  EXPECT_EQ(summon.deadSoundId, 499);
  // A hero row read as a summon is one field too long.
  EXPECT_THROW(Nv1BinaryTable::Read<QxSummonHero>(testing::TableBody({testing::Row(spec)}), "summon"),
               InvalidDataError);
}

TEST_F(QxCharacterRecordsTest, ASkillTalentKeepsItsSkillAndOtherPointsNone) {
  Put<SkillSpec>("skill", {{.skillId = 101}});
  auto repository = LoadAll();
  // The buffer type decides what bufferValue means. With type 4 it is a skill id, so 101 is
  // resolved against the skill table loaded above, which must therefore be in place first.
  const auto skillPoint = ReadOne<TalentPoint>(TalentSpec{.talentId = 104,
                                                          .pageIndex = 2,
                                                          .iconId = 11,
                                                          .bufferType = 4,
                                                          .bufferValue = 101,
                                                          .price = 200,
                                                          .posX = 4,
                                                          .posY = 2,
                                                          .isLinkDown = true,
                                                          .isLinkRight = false,
                                                          .talentType = 2},
                                               "t1");
  EXPECT_EQ(skillPoint->talentId, 104);
  EXPECT_EQ(skillPoint->pageIndex, 2);
  EXPECT_EQ(skillPoint->iconId, 11);
  EXPECT_EQ(skillPoint->bufferType, TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL);
  EXPECT_EQ(skillPoint->price, 200);
  EXPECT_EQ(skillPoint->pos, Vector2(4.0f, 2.0f));
  EXPECT_TRUE(skillPoint->isLinkDown);
  EXPECT_FALSE(skillPoint->isLinkRight);
  EXPECT_EQ(skillPoint->talentType, 2);
  // This is the repository's own skill and not a copy, so talents and other users of skill 101
  // share one definition.
  EXPECT_EQ(skillPoint->skill, repository->GetSkillById(101));
  EXPECT_FALSE(skillPoint->isLearn);

  // Skill 999 has no row. The talent is still read and simply has no skill, so code that uses a
  // skill talent must allow for null.
  EXPECT_EQ(ReadOne<TalentPoint>(TalentSpec{.talentId = 105, .bufferType = 4, .bufferValue = 999}, "t1")->skill,
            nullptr);
  // Skill 101 does exist, so the null here comes from buffer type 1 alone.
  EXPECT_EQ(ReadOne<TalentPoint>(TalentSpec{.talentId = 106, .bufferType = 1, .bufferValue = 101}, "t1")->skill,
            nullptr);
}

TEST_F(QxCharacterRecordsTest, AnEnemyRowIsReadInFileOrder) {
  const auto enemy = ReadOne<QxEnemy>(EnemySpec{.charId = 124,
                                                .aniId = 112,
                                                .skinIndex = 2,
                                                .flyItemAniId = 5,
                                                .flyItemMoveType = 3,
                                                .flyItemHitAniId = 8,
                                                .hitSoundId = 433,
                                                .doHitSoundId = 434,
                                                .name = "Captain Brine",
                                                .maxHp = 1000,
                                                .atk = 45,
                                                .def = 20,
                                                .moveSpeed = 55,
                                                .attackType = 1,
                                                .atkInterval = 1.75f,
                                                .strategy = 4,
                                                .defaultAggro = 30,
                                                .resistances = {1, 2, 3, 4, 5}},
                                      "enemy");
  EXPECT_EQ(enemy->charId, 124);
  EXPECT_EQ(enemy->aniId, 112);
  EXPECT_EQ(enemy->skinIndex, 2);
  EXPECT_EQ(enemy->flyItemInfo, FLY_ITEM_INFO(5, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE_CENTER, 8, -1, false));
  EXPECT_EQ(enemy->hitSoundId, 433);
  EXPECT_EQ(enemy->doHitSoundId, 434);
  EXPECT_EQ(enemy->name, "Captain Brine");
  EXPECT_EQ(enemy->maxHp, 1000.0f);
  EXPECT_EQ(enemy->hp, 1000.0f);
  EXPECT_EQ(enemy->atk, 45);
  EXPECT_EQ(enemy->def, 20);
  EXPECT_EQ(enemy->moveSpeed, 55.0f);
  EXPECT_EQ(enemy->attackType, ATTACK_TYPE::ATTACK_TYPE_FAR);
  EXPECT_EQ(enemy->atkInterval, 1.75f);
  // The single strategy column fills two fields, so the strategy from the row stays on record
  // beside the one in use.
  EXPECT_EQ(enemy->enemyStratey, ENENMY_STRATEGY::STRATEGY_HP_LESS_FIRST);
  EXPECT_EQ(enemy->sourceEnemyStratey, ENENMY_STRATEGY::STRATEGY_HP_LESS_FIRST);
  EXPECT_EQ(enemy->defaultAggro, 30);
  // Five different numbers tie each resistance to its position: stun first, then hurt, thump,
  // attack down and defence down.
  EXPECT_EQ((std::vector<int32_t>{enemy->stumResistance, enemy->hurtResistance, enemy->thumpResistance,
                                  enemy->apDownResistance, enemy->defDownResistance}),
            (std::vector<int32_t>{1, 2, 3, 4, 5}));
  // Attack type 1 does not heal, so the enemy picks random targets. Unlike a hero it is under AI
  // control from the start, and strategy 4 gives it no patrol route.
  EXPECT_EQ(enemy->currentStragety, CHAR_STRAGETY::STRAGETY_ATTACK_RANDOM);
  EXPECT_TRUE(enemy->isAIControl);
  EXPECT_TRUE(enemy->movePos.empty());
}

TEST_F(QxCharacterRecordsTest, HealersHealAndStrategySixPatrols) {
  struct Case {
    int32_t attackType;
    int32_t strategy;
    CHAR_STRAGETY stragety;
    size_t patrolPoints;
  };
  // Attack type and strategy act separately. Type 2 chooses healing whatever the strategy, and
  // strategy 6 adds the patrol points whatever the attack type, so the last case has both.
  // Strategy 5 sits just below the patrolling one and gets no points.
  for (const Case& c :
       {Case{2, 0, CHAR_STRAGETY::STRAGETY_HEAL, 0}, Case{0, 6, CHAR_STRAGETY::STRAGETY_ATTACK_RANDOM, 4},
        Case{1, 5, CHAR_STRAGETY::STRAGETY_ATTACK_RANDOM, 0}, Case{2, 6, CHAR_STRAGETY::STRAGETY_HEAL, 4}}) {
    SCOPED_TRACE(::testing::Message() << "attack type " << c.attackType << " strategy " << c.strategy);
    const auto enemy =
        ReadOne<QxEnemy>(EnemySpec{.charId = 144, .attackType = c.attackType, .strategy = c.strategy}, "enemy");
    EXPECT_EQ(enemy->currentStragety, c.stragety);
    EXPECT_EQ(static_cast<int32_t>(enemy->enemyStratey), c.strategy);
    // The size is asserted before the points are compared; a mismatch ends the whole test and not
    // just this case.
    ASSERT_EQ(enemy->movePos.size(), c.patrolPoints);
    if (c.patrolPoints > 0) {
      // The order matters because movePosIndex walks this list. The points are the corners of a
      // rectangle, left then right at y 352, then left and right at y 88, so the step from the
      // second to the third crosses it diagonally.
      EXPECT_EQ(enemy->movePos, (std::vector<Vector2>{{227.2f, 352}, {908.8f, 352}, {227.2f, 88}, {908.8f, 88}}));
      EXPECT_EQ(enemy->movePosIndex, 0);
    }
  }
}

TEST_F(QxCharacterRecordsTest, AnEnemyCopyHasItsOwnSkillStatesOverTheSharedSkills) {
  // Four skills produce two skill states. Skill 902 belongs to 901 and is attached to it as an
  // upgrade, and 903 with type 6 gets no state of its own, which leaves 901 and 904.
  Put<SkillSpec>(
      "skill",
      {{.skillId = 901}, {.skillId = 902, .belongSkillId = 901}, {.skillId = 903, .skillType = 6}, {.skillId = 904}});
  Put<EnemySpec>("enemy", {{.charId = 144,
                            .name = "The Market Baron",
                            .maxHp = 2400,
                            .strategy = 6,
                            .defaultAggro = 12,
                            .skillIds = {901, 902, 903, 904},
                            .resistances = {5, 4, 3, 2, 1}}});
  auto repository = LoadAll();
  // Find gives a pointer to the stored smart pointer, hence two dereferences. The reference points
  // into the repository, so the repository has to stay alive for the rest of the test.
  const auto& definition = **repository->enemyDic.Find(144);
  ASSERT_EQ(definition.skillInfoArray.size(), 2u);
  ASSERT_EQ(definition.skillInfoArray[0]->belongSkillArray.size(), 1u);

  const auto copy = definition.Clone();
  EXPECT_EQ(copy->charId, 144);
  EXPECT_EQ(copy->name, "The Market Baron");
  EXPECT_EQ(copy->maxHp, 2400.0f);
  EXPECT_EQ(copy->hp, 2400.0f);
  EXPECT_EQ(copy->defaultAggro, 12);
  EXPECT_EQ(static_cast<int32_t>(copy->sourceEnemyStratey), 6);
  EXPECT_EQ(copy->movePos, definition.movePos);
  EXPECT_EQ(copy->flyItemInfo, definition.flyItemInfo);
  EXPECT_EQ(copy->stumResistance, 5);
  EXPECT_EQ(copy->defDownResistance, 1);
  ASSERT_EQ(copy->skillInfoArray.size(), 2u);
  // The copy gets new state objects that share the skill definitions. The actor must be the copy
  // itself, or a spawned enemy's skills would act for another character. The index counts states
  // and not row entries: 904 is fourth in the row but has index 1.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(copy->skillInfoArray[i], definition.skillInfoArray[i]);
    EXPECT_EQ(copy->skillInfoArray[i]->skill, definition.skillInfoArray[i]->skill);
    EXPECT_EQ(copy->skillInfoArray[i]->actor, copy.get());
    EXPECT_EQ(copy->skillInfoArray[i]->skillIndex, static_cast<int32_t>(i));
  }
  // The upgrade the row attached to skill 901 is not carried over.
  EXPECT_TRUE(copy->skillInfoArray[0]->belongSkillArray.empty());
  EXPECT_EQ(copy->passiveSkillArray, definition.passiveSkillArray);

  // One spawn's damage and cooldown must not reach the definition, or later spawns made from it
  // would start wounded or with skills still cooling down. After the copy is set to 1 health and a
  // cooldown of 4, the definition still has 2400 and 0.
  copy->hp = 1;
  copy->skillInfoArray[0]->cooldownTimeLeft = 4;
  EXPECT_EQ(definition.hp, 2400.0f);
  EXPECT_EQ(definition.skillInfoArray[0]->cooldownTimeLeft, 0.0f);
}

}  // namespace
}  // namespace nv1::game
