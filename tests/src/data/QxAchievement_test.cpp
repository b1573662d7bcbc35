/*
 * Checks how a title row is parsed, when a title counts as reached, which bonuses and target text
 * it shows, and what it adds to a hero. The row and bonus tests build their objects by hand, while
 * the demo tests load a package and craft player states against it. Progress lives in two places:
 * records, counters and heroes belong to a GameData, but the best result of a stage sits on the
 * repository's shared stage objects. A crafted state therefore starts from FreshState, which wipes
 * those results, before helpers such as WinStages, AllS and LearnAllBut are applied.
 */
#include "src/data/QxAchievement.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/assets/PackageManager.h"
#include "src/data/GameData.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/data/RepositoryFixturePackage.h"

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
  // The other bonuses keep the distinct values 1 to 18, so two swapped fields show up below. Index
  // 16 holds -10 instead of 17, so the arena enemy bonus also proves that a negative number
  // survives the read.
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

// The demo's own titles (content/tables/EN/ac.json) on crafted player states over the demo's
// roster, streets and arenas.
class QxAchievementDemoTest : public testing::RepositoryFixturePackageTest {
 protected:
  std::string PackageFolder() const override { return NV1_DEMO_PACKAGE; }
  void SetUp() override {
    PackageManager::ResetForTests();
    RepositoryFixturePackageTest::SetUp();
    repository = LoadAll();
  }
  void TearDown() override {
    // Links go first because a test may have set one whose lambda owns a player state. The rest
    // undoes SetUp in reverse, with the repository released before the base fixture is torn down.
    GameData::ResetLinks();
    repository.reset();
    RepositoryFixturePackageTest::TearDown();
    PackageManager::ResetForTests();
  }
  // The table's roster, nobody joined, nothing learned, no stage passed.
  std::shared_ptr<GameData> FreshState() {
    // Best results outlive a GameData because they sit on the repository's stages. Without this
    // wipe, the S grades set for title 8 would still be there when later titles are checked.
    for (const auto& [streetId, street] : repository->streetDic) {
      for (const auto& [stageId, stage] : street->stageDic) stage->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE;
    }
    auto state = std::make_shared<GameData>();
    auto heroes = QxDataManager::LoadHeroData();
    // ASSERT needs a void function, so a failed load does not stop here and the if below has to
    // guard the dereference.
    EXPECT_TRUE(heroes.has_value());
    if (heroes) state->heroArray = *heroes;
    return state;
  }
  static void Learn(QxHero& hero, std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) {
      // A missing id ends Learn before RefreshProperties, but the calling test carries on, since
      // ASSERT returns just from the function it stands in.
      ASSERT_NE(hero.GetTPById(id), nullptr) << id;
      hero.GetTPById(id)->isLearn = true;
    }
    hero.RefreshProperties();
  }
  // Every talent, or every talent of the kind, learned but the last one found.
  static void LearnAllBut(QxHero& hero, int leaveOut, bool skillsOnly = false) {
    std::vector<std::shared_ptr<TalentPoint>> points;
    for (const auto& page : hero.talentPageArray) {
      for (const auto& tp : page) {
        if (!skillsOnly || tp->bufferType == TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL) points.push_back(tp);
      }
    }
    // Adding leaveOut to i, rather than subtracting it from the size, avoids unsigned wraparound
    // when there are fewer points than leaveOut. With 5 points and leaveOut 1, indexes 0 to 3 are
    // learned and the fifth is left.
    for (size_t i = 0; i + static_cast<size_t>(leaveOut) < points.size(); ++i) points[i]->isLearn = true;
    hero.RefreshProperties();
  }
  // One win of each of the first n stages that are not arenas, by the team.
  void WinStages(GameData& state, int n, std::vector<int32_t> team) {
    // Counting restarts at the first stage on each call, so two calls overlap on the same stages.
    // If the streets run out before n reaches 0, fewer records are added without a failure.
    for (const auto& [streetId, street] : repository->streetDic) {
      for (const auto& [stageId, stage] : street->stageDic) {
        if (n <= 0) return;
        if (stage->IsArena()) continue;
        auto record = std::make_shared<BattleRecord>();
        record->stageId = stageId;
        record->battleHeroIdArray = team;
        state.AddBattleRecord(record);
        --n;
      }
    }
  }
  void AllS(int32_t onlyStreet, bool leaveOneA) {
    for (const auto& [streetId, street] : repository->streetDic) {
      // Zero stands for the whole repository rather than for a street.
      if (onlyStreet != 0 && streetId != onlyStreet) continue;
      for (const auto& [stageId, stage] : street->stageDic) {
        if (!stage->IsArena()) stage->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S;
      }
    }
    // This must follow the loop, which would otherwise overwrite the A with an S. Street 1 gives
    // stage 1 * 100 + 4 = 104; with no street chosen, stage 804 is held back.
    if (leaveOneA) repository->GetStageById(onlyStreet != 0 ? onlyStreet * 100 + 4 : 804)->bestResult =
        BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A;
  }
  std::shared_ptr<QxDataManager> repository;
};

TEST_F(QxAchievementDemoTest, EveryTitleIsReachedExactlyAtItsCondition) {
  // Each case crafts a state just at the title's condition (reach) or one short of it.
  using Craft = std::function<void(GameData&, bool reach)>;
  auto hero = [](GameData& s, int32_t id) { return s.GetHeroById(id); };
  const std::vector<std::pair<int32_t, Craft>> cases = {
      {1, [&](GameData& s, bool r) { WinStages(s, r ? 10 : 9, {1, 2}); }},
      {2, [&](GameData& s, bool r) {
         Learn(*hero(s, 3), {105});  // Last Round (301)
         if (r) Learn(*hero(s, 3), {305});  // Back on Your Feet (304)
       }},
      {3, [&](GameData& s, bool r) { LearnAllBut(*hero(s, 1), r ? 0 : 1, true); }},
      {4, [&](GameData& s, bool r) { hero(s, 2)->isJoin = r; }},  // no join price: unpaid will do
      {5, [&](GameData& s, bool r) { hero(s, 2)->lastBattleCriNum = r ? 15 : 14; }},
      {6, [&](GameData& s, bool r) {
         // Both calls walk the same leading stages, giving 30 records against 29. The deciding
         // tenth win by hero 3 repeats a stage hero 1 has already won, so repeats have to count.
         WinStages(s, 20, {1});
         WinStages(s, r ? 10 : 9, {3});
       }},
      {7, [&](GameData& s, bool r) {
         for (int i = 0; i < (r ? 5 : 4); ++i) {
           auto record = std::make_shared<BattleRecord>();
           record->stageId = 204;
           record->battleHeroIdArray = {1};
           s.AddBattleRecord(record);
         }
       }},
      {8, [&](GameData&, bool r) { AllS(1, !r); }},
      {9, [&](GameData& s, bool r) {
         WinStages(s, r ? 3 : 2, {2});
         // These wins are decoys. In the short state hero 2 has taken part in 2 + 8 = 10 wins, yet
         // the title stays unreached because wins by a pair do not count towards it.
         WinStages(s, 8, {1, 2});
       }},
      {10, [&](GameData& s, bool r) { WinStages(s, r ? 10 : 9, {2, 1, 3, 4}); }},
      {11, [&](GameData& s, bool r) { s.totalRebornTime = r ? 10 : 9; }},
      {12, [&](GameData& s, bool r) { s.lastBattleUseDiffSkillNum = r ? 6 : 5; }},
      {13, [&](GameData& s, bool r) { s.totalSellMoneyNum = r ? 5000 : 4999; }},
      {14, [&](GameData& s, bool r) { s.identifyNum = r ? 20 : 19; }},
      {15, [&](GameData& s, bool r) { s.totalBuyMoneyNum = r ? 20000 : 19999; }},
      {16, [&](GameData& s, bool r) { s.iapCostCashNum = r ? 1 : 0; }},
      {17, [&](GameData& s, bool r) {
         for (const auto& h : s.heroArray) LearnAllBut(*h, 0);
         // One unlearned point on a single hero is enough to hold back this title, which looks at
         // the whole roster.
         if (!r) hero(s, 8)->talentPageArray.back().back()->isLearn = false;
       }},
      {18, [&](GameData&, bool r) {
         const auto arena = repository->GetStageById(505);
         // For an arena, bestResult carries a number of enemies rather than a grade, hence the
         // cast. The full total reaches the title and one fewer does not.
         arena->bestResult = static_cast<BATTLE_RESULT_LEVEL>(arena->GetTotalEnemyNum() - (r ? 0 : 1));
       }},
      {19, [&](GameData&, bool r) { AllS(0, !r); }},
      {20, [&](GameData& s, bool r) { hero(s, 7)->totalUseSkillNum = r ? 200 : 199; }},
      {21, [&](GameData& s, bool r) {  // Bram has a join price: joined is not enough
         hero(s, 6)->isJoin = true;
         hero(s, 6)->isPaid = r;
       }},
      {22, [&](GameData& s, bool r) { WinStages(s, r ? 20 : 19, {3}); }},
  };
  // A title added to the table without a case here stops the test.
  ASSERT_EQ(repository->achievementArray.size(), cases.size());
  for (const auto& [achId, craft] : cases) {
    SCOPED_TRACE(achId);
    const auto title = repository->GetAchievemntById(achId);
    ASSERT_NE(title, nullptr);
    for (bool reach : {true, false}) {
      auto state = FreshState();
      craft(*state, reach);
      EXPECT_EQ(title->IsReached(*state), reach) << (reach ? "at" : "short of") << " its condition";
    }
    // Nobody has joined or learned anything, nothing was won or played.
    EXPECT_FALSE(title->IsReached(*FreshState()));
  }
}

TEST_F(QxAchievementDemoTest, OnlyTitlesThatNameAHeroNeedItInTheRoster) {
  // A state with every counter and record far past the demo's thresholds but no roster.
  auto state = FreshState();
  // Records still carry hero ids after this, but looking those heroes up finds nothing. Hero 3
  // takes part in more wins below than the 20 title 22 asks for, and that title still stays
  // unreached.
  state->heroArray.clear();
  WinStages(*state, 33, {1, 2, 3, 6, 7});
  WinStages(*state, 33, {1});
  for (int i = 0; i < 5; ++i) {
    auto record = std::make_shared<BattleRecord>();
    record->stageId = 204;
    state->AddBattleRecord(record);
  }
  state->totalRebornTime = state->lastBattleUseDiffSkillNum = state->totalSellMoneyNum = state->identifyNum =
      state->totalBuyMoneyNum = state->iapCostCashNum = 1000000;
  AllS(0, false);
  // AllS skips arenas, so title 18 needs a result of its own. Stage 205 serves here where the
  // previous test used 505, so the title is not tied to one arena.
  const auto arena = repository->GetStageById(205);
  arena->bestResult = static_cast<BATTLE_RESULT_LEVEL>(arena->GetTotalEnemyNum());
  std::vector<int32_t> reached;
  for (const auto& title : repository->achievementArray) {
    if (title->IsReached(*state)) reached.push_back(title->achId);
  }
  // 1, 2, 3, 4, 5, 20, 21 and 22 name a hero; every other title is reached (17 holds for an
  // empty roster).
  EXPECT_EQ(reached, (std::vector<int32_t>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(QxAchievementDemoTest, TheFameScreenListsTheTargetAndTheBonusesAboveZero) {
  using P = HERO_PRO_TYPE;
  QxAchievement crafted;
  crafted.addHp = 50;
  crafted.addCri = 0;
  crafted.addApPercent = 5.9f;
  crafted.addCoolDown = 10;  // never listed
  // The fraction is cut off, so 5.9 is listed as 5, and the last member of an entry tells a
  // percentage from a flat amount.
  EXPECT_EQ(crafted.GetBufferEntries(),
            (std::vector<QxAchievementBufferEntry>{{P::HERO_PRO_HP, 50, false}, {P::HERO_PRO_AP_PERCENT, 5, true}}));
  EXPECT_EQ(repository->GetAchievemntById(1)->GetBufferEntries(),
            (std::vector<QxAchievementBufferEntry>{{P::HERO_PRO_HP, 50, false}, {P::HERO_PRO_AP, 5, false}}));
  EXPECT_EQ(repository->GetAchievemntById(17)->GetBufferEntries(),
            (std::vector<QxAchievementBufferEntry>{
                {P::HERO_PRO_HP_PERCENT, 10, true}, {P::HERO_PRO_AP_PERCENT, 10, true}, {P::HERO_PRO_DP_PERCENT, 10, true}}));
  EXPECT_TRUE(repository->GetAchievemntById(18)->GetBufferEntries().empty());  // negative values are not listed

  EXPECT_EQ(repository->GetAchievemntById(21)->GetBufferTargetString(), "Dog");
  EXPECT_EQ(repository->GetAchievemntById(18)->GetBufferTargetString(), "Enemies");
  EXPECT_EQ(repository->GetAchievemntById(6)->GetBufferTargetString(), "Whole gang");
  const auto healers = repository->GetAchievemntById(2);
  EXPECT_EQ(healers->GetBufferTargetString(), "-");  // no player state
  auto state = FreshState();
  // The lambda shares ownership of the same state the test edits below. Removing the healer
  // changes the next answer, so the name is looked up on request and not kept in the title.
  GameData::SetLinks({.current = [state] { return state; }});
  EXPECT_EQ(healers->GetBufferTargetString(), "Mabel");
  std::erase_if(state->heroArray, [](const auto& h) { return h->job == JOB::JOB_HEALER; });
  EXPECT_EQ(healers->GetBufferTargetString(), "-");
}

TEST(QxAchievementBonusTest, AHeroTitleAddsAmountsThenPercentsAndOnlyForItsTarget) {
  QxAchievement title;
  title.bufferTarget = JOB::JOB_ALL;
  title.addAp = 5;
  title.addApPercent = 10;
  title.addHp = 100;
  title.addHpPercent = 10;
  auto hero = std::make_shared<QxHero>();
  hero->job = JOB::JOB_BOXER;
  hero->atk = 100;
  hero->maxHp = 1000;
  // Attack goes 100 + 5 = 105, then 105 * 1.1 = 115.5, cut to 115. Health goes 1000 + 100 = 1100,
  // then 1100 * 1.1 = 1210. Taking the percentage first would give 1200 health but still 115
  // attack, so health is what pins the order.
  title.AddValue(hero.get());
  EXPECT_EQ(hero->atk, 115);
  EXPECT_FLOAT_EQ(hero->maxHp, 1210);
  for (JOB other : {JOB::JOB_GUNNER, JOB::JOB_ENEMY}) {
    title.bufferTarget = other;
    EXPECT_FALSE(title.IsForHero(hero.get()));
    // AddValue checks the target itself, so attack stays at 115 even if a caller does not ask
    // IsForHero first.
    title.AddValue(hero.get());
    EXPECT_EQ(hero->atk, 115);
  }
  EXPECT_FALSE(title.IsForHero(nullptr));
  title.AddValue(nullptr);
}

}  // namespace
}  // namespace nv1::game
