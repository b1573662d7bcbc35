// A hero's record side: its stats from base values, talents, equipment and the worn title, the
// talent pages and their costs, the slots, and the save object.
#include <gtest/gtest.h>

#include "engine/assets/PackageManager.h"
#include "engine/core/Errors.h"
#include "src/data/GameData.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/data/RepositoryFixturePackage.h"

namespace nv1::game {
namespace {

using testing::AchievementSpec;
using testing::HeroSpec;
using testing::ItemSpec;
using testing::SkillSpec;
using testing::TalentSpec;
using Json = nlohmann::ordered_json;

std::vector<int32_t> SkillIds(const QxChar& c) {
  std::vector<int32_t> ids;
  for (const auto& info : c.skillInfoArray) ids.push_back(info->skill->skillId);
  return ids;
}

std::vector<int32_t> PassiveIds(const QxChar& c) {
  std::vector<int32_t> ids;
  for (const auto& skill : c.passiveSkillArray) ids.push_back(skill->skillId);
  return ids;
}

// A worn title reaches the heroes through the current player state.
class WornTitle {
 public:
  explicit WornTitle(std::shared_ptr<QxAchievement> title) : state_(std::make_shared<GameData>()) {
    state_->currentAchievement = std::move(title);
    GameData::SetLinks({.current = [state = state_] { return state; }});
  }
  ~WornTitle() { GameData::ResetLinks(); }

 private:
  std::shared_ptr<GameData> state_;
};

class QxHeroTest : public testing::GameDataTest {
 protected:
  std::shared_ptr<QxHero> LoadHero(const HeroSpec& spec) {
    Put<HeroSpec>("role", {spec});
    auto heroes = QxDataManager::LoadHeroData();
    EXPECT_TRUE(heroes.has_value());
    return heroes && !heroes->empty() ? heroes->front() : nullptr;
  }
  void Learn(QxHero& hero, std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) hero.GetTPById(id)->isLearn = true;
    hero.RefreshProperties();
  }
};

TEST_F(QxHeroTest, StatsAddTalentsAndEquipmentToTheBaseValues) {
  Put<ItemSpec>("i", {{.itemId = 1, .equipPos = 1, .avatarId = 7, .ap = 4, .atkSpeed = 20, .cri = 3, .cridmg = 15},
                      {.itemId = 2, .equipPos = 2, .ap = 5, .hp = 40, .itemBuffer = 2, .itemBufferValue = 12},
                      {.itemId = 3, .equipPos = 3, .dp = 6, .itemBuffer = 4, .itemBufferValue = 2}});
  Put<TalentSpec>("t1", {{.talentId = 11, .bufferType = 1, .bufferValue = 3},
                         {.talentId = 12, .bufferType = 1, .bufferValue = 4},
                         {.talentId = 13, .bufferType = 0, .bufferValue = 25},
                         {.talentId = 14, .bufferType = 2, .bufferValue = 2},
                         {.talentId = 15, .bufferType = 3, .bufferValue = 1}});
  LoadAll();
  auto hero = LoadHero({.charId = 1, .baseHp = 500, .baseAtk = 10, .baseDef = 10, .baseMoveSpeed = 80,
                        .baseAtkInterval = 1.0f, .baseCri = 5, .defaultEquipId = 1});
  ASSERT_NE(hero, nullptr);
  // The hand item alone: attack speed 20 takes a fifth off the interval.
  EXPECT_FLOAT_EQ(hero->atkInterval, 0.8f);
  EXPECT_EQ(hero->atk, 14);
  EXPECT_EQ(hero->skinIndex, 7);
  EXPECT_EQ(hero->hp, 500);  // the row's hit points; a battle fills them

  hero->SetItemForPos(EQUIP_POS::EQUIP_POS_NECKLACE, QxDataManager::ShareDataManager()->GetItemInfoById(2));
  hero->SetItemForPos(EQUIP_POS::EQUIP_POS_RING, QxDataManager::ShareDataManager()->GetItemInfoById(3, false));
  Learn(*hero, {11, 12, 13, 14, 15});
  // 10 + talents 3 + 4 + items 4 + 5 + 2 (the ring's ADD_AP effect counts in the attack).
  EXPECT_EQ(hero->atk, 28);
  EXPECT_FLOAT_EQ(hero->maxHp, 565);
  EXPECT_EQ(hero->def, 18);
  EXPECT_EQ(hero->cri, 9);
  EXPECT_EQ(hero->criDmg, 15);
  EXPECT_FLOAT_EQ(hero->cooldownReduceValue, 12);
  EXPECT_FLOAT_EQ(hero->moveSpeed, 80);

  // Taking the hand item off undoes its part and its skin.
  hero->SetItemForPos(EQUIP_POS::EQUIP_POS_HAND, nullptr);
  EXPECT_EQ(hero->atk, 24);
  EXPECT_FLOAT_EQ(hero->atkInterval, 1.0f);
  EXPECT_EQ(hero->skinIndex, 0);
}

TEST_F(QxHeroTest, LearnedSkillPointsGiveSkillsInPageOrderWithUpgradesAttached) {
  Put<SkillSpec>("skill", {{.skillId = 301}, {.skillId = 302, .skillType = 6}, {.skillId = 303, .belongSkillId = 301}});
  Put<TalentSpec>("t1", {{.talentId = 21, .pageIndex = 2, .bufferType = 4, .bufferValue = 303},
                         {.talentId = 11, .pageIndex = 1, .bufferType = 4, .bufferValue = 301},
                         {.talentId = 12, .pageIndex = 1, .bufferType = 4, .bufferValue = 302},
                         {.talentId = 13, .pageIndex = 1, .bufferType = 4, .bufferValue = 999}});
  LoadAll();
  auto hero = LoadHero({.charId = 1, .defaultTPArray = {11, 12, 21, 13, 77}});
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(SkillIds(*hero), std::vector<int32_t>{301});
  EXPECT_EQ(PassiveIds(*hero), std::vector<int32_t>{302});
  ASSERT_EQ(hero->skillInfoArray[0]->belongSkillArray.size(), 1u);
  // Recomputing starts the skill lists afresh: nothing is given twice.
  hero->RefreshProperties();
  EXPECT_EQ(SkillIds(*hero), std::vector<int32_t>{301});
  EXPECT_EQ(hero->skillInfoArray[0]->belongSkillArray.size(), 1u);
  // Without the skill it upgrades, an upgrade point gives a skill of its own.
  hero->GetTPById(11)->isLearn = false;
  hero->RefreshProperties();
  EXPECT_EQ(SkillIds(*hero), std::vector<int32_t>{303});
}

TEST_F(QxHeroTest, PagesCostsAndLearnAllFollowThePages) {
  Put<TalentSpec>("t1", {{.talentId = 11, .pageIndex = 1, .price = 100},
                         {.talentId = 12, .pageIndex = 1, .price = 200},
                         {.talentId = 31, .pageIndex = 3, .price = 300},
                         {.talentId = 40, .pageIndex = 0, .price = 5},
                         {.talentId = 60, .pageIndex = 6, .price = 5},
                         {.talentId = 13, .pageIndex = 1, .bufferType = 4, .bufferValue = 1, .price = 50},
                         {.talentId = 21, .pageIndex = 2, .price = 70}});
  LoadAll();
  auto hero = LoadHero({.charId = 1, .defaultTPArray = {11, 12, 31}});
  ASSERT_NE(hero, nullptr);
  ASSERT_EQ(hero->talentPageArray.size(), 5u);
  EXPECT_EQ(hero->talentPageArray[0].size(), 3u);
  EXPECT_EQ(hero->talentPageArray[2].size(), 1u);
  EXPECT_EQ(hero->GetTPById(40), nullptr);
  EXPECT_EQ(hero->GetTPById(60), nullptr);
  // Page 2 has no learned point, so page 3 is not counted.
  EXPECT_EQ(hero->GetCostCP(), 300);
  EXPECT_FALSE(hero->IsLearnAllSkill());
  EXPECT_FALSE(hero->IsLearnAllTP());
  Learn(*hero, {13});
  EXPECT_EQ(hero->GetCostCP(), 350);
  EXPECT_EQ(hero->GetCostCPWithoutSkill(), 300);
  EXPECT_TRUE(hero->IsLearnAllSkill());
  Learn(*hero, {21});
  EXPECT_EQ(hero->GetCostCP(), 720);
  EXPECT_TRUE(hero->IsLearnAllTP());

  // A page whose only learned point is a skill point ends the count without skills.
  for (const auto& tp : hero->talentPageArray[0]) tp->isLearn = tp->talentId == 13;
  EXPECT_EQ(hero->GetCostCP(), 420);
  EXPECT_EQ(hero->GetCostCPWithoutSkill(), 0);

  // No talent table: no pages, nothing spent, everything learned.
  auto other = LoadHero({.charId = 2});
  EXPECT_TRUE(other->talentPageArray.empty());
  EXPECT_EQ(other->GetCostCP(), 0);
  EXPECT_TRUE(other->IsLearnAllTP());
  EXPECT_TRUE(other->IsLearnAllSkill());
}

TEST_F(QxHeroTest, ThePreviewAppliesAndTakesBackOnePoint) {
  Put<TalentSpec>("t1", {{.talentId = 1, .bufferType = 0, .bufferValue = 20},
                         {.talentId = 2, .bufferType = 1, .bufferValue = 3},
                         {.talentId = 3, .bufferType = 2, .bufferValue = 4},
                         {.talentId = 4, .bufferType = 3, .bufferValue = 1},
                         {.talentId = 5, .bufferType = 4, .bufferValue = 301}});
  LoadAll();
  auto hero = LoadHero({.charId = 1, .baseHp = 100, .baseAtk = 10, .baseDef = 5, .baseCri = 2});
  for (int32_t id = 1; id <= 5; ++id) hero->ChangeProByTP(hero->GetTPById(id), true);
  EXPECT_FLOAT_EQ(hero->maxHp, 120);
  EXPECT_EQ(hero->atk, 13);
  EXPECT_EQ(hero->def, 9);
  EXPECT_EQ(hero->cri, 3);
  for (int32_t id = 1; id <= 5; ++id) hero->ChangeProByTP(hero->GetTPById(id), false);
  hero->ChangeProByTP(nullptr, true);
  EXPECT_FLOAT_EQ(hero->maxHp, 100);
  EXPECT_EQ(hero->atk, 10);
  EXPECT_EQ(hero->def, 5);
  EXPECT_EQ(hero->cri, 2);
}

TEST_F(QxHeroTest, SlotsHoldTheirOwnObjects) {
  Put<ItemSpec>("i", {{.itemId = 1, .equipPos = 1, .avatarId = 7}, {.itemId = 3, .equipPos = 3}});
  LoadAll();
  auto hero = LoadHero({.charId = 1});
  auto repository = QxDataManager::ShareDataManager();
  auto ring = repository->GetItemInfoById(3);
  auto sameItemOtherCopy = repository->GetItemInfoById(3);
  hero->SetItem(ring);
  hero->SetItem(nullptr);
  EXPECT_EQ(hero->GetPosByItem(ring), 3);
  EXPECT_TRUE(hero->IsEquipThisItem(ring));
  EXPECT_FALSE(hero->IsEquipThisItem(sameItemOtherCopy));
  EXPECT_EQ(hero->GetPosByItem(sameItemOtherCopy), -1);
  EXPECT_FALSE(hero->IsEquipThisItem(nullptr));
  // A slot value outside the three changes nothing.
  hero->SetItemForPos(static_cast<EQUIP_POS>(4), repository->GetItemInfoById(1));
  EXPECT_EQ(hero->handItem, nullptr);
  auto hand = repository->GetItemInfoById(1);
  hero->SetItem(hand);
  EXPECT_EQ(hero->GetPosByItem(hand), 1);
  EXPECT_EQ(hero->skinIndex, 7);
}

TEST_F(QxHeroTest, AWornTitleAddsItsBonusesToTheHeroesItIsFor) {
  Put<AchievementSpec>("ac", {{.achId = 1, .bufferTarget = 99, .values = {10, 100, 10, 5, 0, 3, 2, 4, 20, 10}},
                              {.achId = 2, .bufferTarget = 2, .values = {0, 0, 0, 50}}});
  Put<ItemSpec>("i", {{.itemId = 2, .equipPos = 2, .itemBuffer = 2, .itemBufferValue = 15}});
  auto repository = LoadAll();
  auto hero = LoadHero({.charId = 1, .job = 1, .baseHp = 900, .baseAtk = 100, .baseDef = 20,
                        .baseAtkInterval = 1.0f, .baseCri = 5, .defaultEquipId = 2});
  {
    WornTitle worn(repository->GetAchievemntById(1));
    hero->RefreshProperties();
    EXPECT_EQ(hero->atk, 115);              // (100 + 5) x 1.1
    EXPECT_FLOAT_EQ(hero->maxHp, 1100);     // (900 + 100) x 1.1
    EXPECT_EQ(hero->def, 23);               // 20 + 3
    EXPECT_EQ(hero->cri, 7);
    EXPECT_EQ(hero->criDmg, 4);
    EXPECT_FLOAT_EQ(hero->atkInterval, 0.8f);
    EXPECT_FLOAT_EQ(hero->cooldownReduceValue, 25);  // the necklace's 15 and the title's 10
  }
  {
    WornTitle worn(repository->GetAchievemntById(2));  // for gunners only
    EXPECT_FALSE(repository->GetAchievemntById(2)->IsForHero(hero.get()));
    hero->RefreshProperties();
    EXPECT_EQ(hero->atk, 100);
  }
  // Without a player state nothing is added; taking the title off takes effect at the next computation.
  hero->RefreshProperties();
  EXPECT_FLOAT_EQ(hero->maxHp, 900);
  EXPECT_FLOAT_EQ(hero->cooldownReduceValue, 15);
}

TEST_F(QxHeroTest, TheSaveObjectRoundTripsAndMissingKeysReadAsEmpty) {
  Put<ItemSpec>("i", {{.itemId = 1, .equipPos = 1, .avatarId = 7, .ap = 4},
                      {.itemId = 2, .equipPos = 2, .hp = 30},
                      {.itemId = 3, .equipPos = 3, .dp = 2}});
  Put<TalentSpec>("t1", {{.talentId = 11, .bufferType = 1, .bufferValue = 3},
                         {.talentId = 12, .bufferType = 0, .bufferValue = 20},
                         {.talentId = 21, .pageIndex = 2, .bufferType = 2, .bufferValue = 1}});
  LoadAll();
  const HeroSpec spec{.charId = 1, .joinStageId = 5, .joinPrice = 300, .defaultEquipId = 1, .defaultTPArray = {11}};
  auto hero = LoadHero(spec);
  hero->isJoin = hero->isPaid = true;
  hero->lastTPPageIndex = 2;
  hero->totalUseSkillNum = 41;
  hero->SetItemForPos(EQUIP_POS::EQUIP_POS_RING, QxDataManager::ShareDataManager()->GetItemInfoById(3, false));
  Learn(*hero, {21});
  const Json saved = hero->ToJson();
  EXPECT_EQ(saved.dump(), R"({"isJoin":true,"isInBattle":false,"isPaid":true,"tp_page_index":2,"handItem":1,)"
                          R"("ringItem":3,"leaned_tp":[11,21],"total_use_skill_num":41})");

  auto loaded = LoadHero(spec);
  loaded->FromJson(&saved);
  EXPECT_EQ(loaded->ToJson(), saved);
  EXPECT_EQ(loaded->atk, hero->atk);
  EXPECT_EQ(loaded->def, hero->def);
  EXPECT_FLOAT_EQ(loaded->maxHp, hero->maxHp);
  EXPECT_EQ(loaded->skinIndex, 7);
  EXPECT_TRUE(loaded->ringItem->isIdentify);  // equipped items come back identified

  // No "handItem": the hand stays empty even though the row's default item was in it; the
  // default talents stay learned.
  auto bare = LoadHero(spec);
  const Json empty = Json::object();
  bare->FromJson(&empty);
  EXPECT_EQ(bare->handItem, nullptr);
  EXPECT_EQ(bare->skinIndex, 0);
  EXPECT_FALSE(bare->isJoin);
  EXPECT_TRUE(bare->GetTPById(11)->isLearn);
  // Ids the tables lack are skipped.
  const Json unknown = Json::parse(R"({"handItem":404,"ringItem":1,"leaned_tp":[99]})");
  bare->FromJson(&unknown);
  EXPECT_EQ(bare->handItem, nullptr);
  EXPECT_EQ(bare->ringItem->item->itemId, 1);  // the slot the key names

  for (const char* damaged : {R"({"isJoin":1})", R"({"tp_page_index":2.5})", R"({"handItem":"1"})",
                              R"({"leaned_tp":[11,"21"]})", R"({"leaned_tp":{}})", R"({"total_use_skill_num":4294967296})",
                              R"([])"}) {
    SCOPED_TRACE(damaged);
    const Json obj = Json::parse(damaged);
    EXPECT_THROW(LoadHero(spec)->FromJson(&obj), InvalidDataError);
  }
}

// The game's own heroes from the demo package, with numbers worked out by hand from
// content/tables (role, t1, t2, i, ac).
class QxHeroDemoTest : public testing::RepositoryFixturePackageTest {
 protected:
  std::string PackageFolder() const override { return NV1_DEMO_PACKAGE; }
  // Another package may be up from an earlier test of this program.
  void SetUp() override {
    PackageManager::ResetForTests();
    RepositoryFixturePackageTest::SetUp();
    WatchTableLoads();
    repository = LoadAll();
  }
  // Rocco (1) and Dex (2) as a save would leave them.
  std::vector<std::shared_ptr<QxHero>> Heroes() {
    auto heroes = QxDataManager::LoadHeroData();
    EXPECT_TRUE(heroes.has_value());
    std::vector<std::shared_ptr<QxHero>> picked(2);
    for (const auto& hero : *heroes) {
      if (hero->charId == 1) picked[0] = hero;
      if (hero->charId == 2) picked[1] = hero;
    }
    const Json rocco = Json::parse(R"({"isJoin":true,"isInBattle":true,"isPaid":true,"handItem":312101,)"
                                   R"("neckItem":322101,"ringItem":333101,"leaned_tp":[102,105,107,108,204,205]})");
    const Json dex = Json::parse(R"({"isJoin":true,"isInBattle":true,"isPaid":true,"handItem":313102,)"
                                 R"("ringItem":331102,"leaned_tp":[101,103,105,108]})");
    picked[0]->FromJson(&rocco);
    picked[1]->FromJson(&dex);
    return picked;
  }
  void TearDown() override {
    repository.reset();
    RepositoryFixturePackageTest::TearDown();
    PackageManager::ResetForTests();
  }
  std::shared_ptr<QxDataManager> repository;
};

TEST_F(QxHeroDemoTest, TwoHeroesUnderATitleForEveryone) {
  // "Master of the Street" (17): +10 % hit points, attack and defence for every hero.
  WornTitle worn(repository->GetAchievemntById(17));
  auto heroes = Heroes();
  const QxHero& rocco = *heroes[0];
  // atk 30 + talents 3 + 7 + items 12 + 10 = 62, x 1.1 = 68.2; hp 460 + 20 + 30 + 90 = 600, x 1.1;
  // def 15 + 6 + 16 = 37, x 1.1 = 40.7; interval 1.1 x 0.95; cri 5 + 1.
  EXPECT_EQ(rocco.atk, 68);
  EXPECT_NEAR(rocco.maxHp, 660, 1e-3);
  EXPECT_EQ(rocco.def, 40);
  EXPECT_NEAR(rocco.atkInterval, 1.045, 1e-5);
  EXPECT_EQ(rocco.cri, 6);
  EXPECT_EQ(rocco.criDmg, 0);
  EXPECT_FLOAT_EQ(rocco.moveSpeed, 140);
  EXPECT_EQ(SkillIds(rocco), (std::vector<int32_t>{101, 102}));  // the default Haymaker and Bar Brawl
  // Page 1: 40 + 10 + 12 + 14 + 15; page 2: 60 + 200; page 3 has nothing learned.
  EXPECT_EQ(rocco.GetCostCP(), 351);
  EXPECT_EQ(rocco.GetCostCPWithoutSkill(), 111);
  // Ring (25) then necklace (10) both defend against ranged hits: the necklace's comes last and
  // takes the kind's place.
  ASSERT_EQ(rocco.GetOwnBuffers().size(), 1u);
  EXPECT_EQ(rocco.GetOwnBuffers()[0]->bufferInfo.bufferType, BUFFER_TYPE::BUFFER_TYPE_DEF_REMOTE_ATK);
  EXPECT_FLOAT_EQ(rocco.GetOwnBuffers()[0]->bufferInfo.value, 10);
  EXPECT_TRUE(rocco.GetOwnBuffers()[0]->IsForever());

  const QxHero& dex = *heroes[1];
  // atk 34 + 3 + items 30 + 2 = 69, x 1.1 = 75.9; hp 280 x 1.1; def 6 x 1.1 = 6.6;
  // interval 1.4 x (1 - 0.13); cri 8 + talents 1 + 1 + the gun's 8.
  EXPECT_EQ(dex.atk, 75);
  EXPECT_NEAR(dex.maxHp, 308, 1e-3);
  EXPECT_EQ(dex.def, 6);
  EXPECT_NEAR(dex.atkInterval, 1.218, 1e-5);
  EXPECT_EQ(dex.cri, 18);
  EXPECT_EQ(SkillIds(dex), (std::vector<int32_t>{201}));
  EXPECT_EQ(dex.GetCostCP(), 87);
  EXPECT_EQ(dex.skinIndex, 1);
}

TEST_F(QxHeroDemoTest, ATitleForBoxersLeavesTheGunnerAlone) {
  // "Tavern Champion" (1): +50 hit points and +5 attack for boxers.
  WornTitle worn(repository->GetAchievemntById(1));
  auto heroes = Heroes();
  EXPECT_EQ(heroes[0]->atk, 67);
  EXPECT_NEAR(heroes[0]->maxHp, 650, 1e-3);
  EXPECT_EQ(heroes[0]->def, 37);
  EXPECT_EQ(heroes[1]->atk, 69);
  EXPECT_NEAR(heroes[1]->maxHp, 280, 1e-3);
}

TEST_F(QxHeroDemoTest, TheSaveObjectsReadBackIdentically) {
  WornTitle worn(repository->GetAchievemntById(17));
  auto heroes = Heroes();
  auto fresh = QxDataManager::LoadHeroData();
  for (const auto& hero : heroes) {
    SCOPED_TRACE(hero->name);
    const Json saved = hero->ToJson();
    std::shared_ptr<QxHero> copy;
    for (const auto& h : *fresh) {
      if (h->charId == hero->charId) copy = h;
    }
    copy->FromJson(&saved);
    EXPECT_EQ(copy->ToJson(), saved);
    EXPECT_EQ(copy->atk, hero->atk);
    EXPECT_EQ(copy->def, hero->def);
    EXPECT_EQ(copy->cri, hero->cri);
    EXPECT_EQ(copy->maxHp, hero->maxHp);
    EXPECT_EQ(copy->atkInterval, hero->atkInterval);
    EXPECT_EQ(SkillIds(*copy), SkillIds(*hero));
  }
}

}  // namespace
}  // namespace nv1::game
