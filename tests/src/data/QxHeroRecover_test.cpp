// A hero prepared for a battle: the timed buffers of the last battle go, the forever buffers of
// its items and worn title come back once each (a revival from the necklace and one from the
// title make two, battle after battle), and it starts at full hit points with its skills ready.
#include <gtest/gtest.h>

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

class QxHeroRecoverTest : public testing::GameDataTest {};

TEST_F(QxHeroRecoverTest, ForeverBuffersComeBackOnceAndTimedOnesGo) {
  // Title values: addRecoverAuto (index 10) 2 and addRebornTime (index 12) 1, for every job.
  Put<AchievementSpec>("ac", {{.achId = 1, .bufferTarget = 99, .values = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1}}});
  Put<ItemSpec>("i", {{.itemId = 2, .equipPos = 2, .itemBuffer = 3, .itemBufferValue = 1},
                      {.itemId = 3, .equipPos = 3, .itemBuffer = 0, .itemBufferValue = 3}});
  auto repository = LoadAll();
  Put<HeroSpec>("role", {{.charId = 1, .job = 1, .baseHp = 400, .baseAtk = 50, .baseAtkInterval = 1.0f}});
  auto heroes = QxDataManager::LoadHeroData();
  ASSERT_TRUE(heroes && !heroes->empty());
  auto hero = heroes->front();

  auto state = std::make_shared<GameData>();
  state->currentAchievement = repository->GetAchievemntById(1);
  GameData::SetLinks({.current = [state] { return state; }});
  hero->SetItemForPos(EQUIP_POS::EQUIP_POS_NECKLACE, repository->GetItemInfoById(2));
  hero->SetItemForPos(EQUIP_POS::EQUIP_POS_RING, repository->GetItemInfoById(3));

  for (int battle = 0; battle < 3; ++battle) {
    hero->AddBufferByBufferInfo({BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, -50, 5, BUFFER_OR_DEBUFFER::DEBUFFER}, false);
    hero->ChangeHp(-300);
    hero->rebornTime = 1;
    hero->Recover();
    EXPECT_FLOAT_EQ(hero->hp, 400);
    EXPECT_EQ(hero->rebornTime, 0);
    EXPECT_EQ(hero->GetAtk(), 50);
    const auto reborn = hero->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_REBORN);
    ASSERT_TRUE(reborn);
    EXPECT_EQ(reborn->bufferInfo.value, 2);
    EXPECT_TRUE(reborn->IsForever());
    // The ring's regeneration of 3 with the title's 2 stacked on it.
    EXPECT_EQ(hero->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS)->bufferInfo.value, 5);
    EXPECT_EQ(hero->GetOwnBuffers().size(), 2u);
  }
  GameData::ResetLinks();
}

}  // namespace
}  // namespace nv1::game
