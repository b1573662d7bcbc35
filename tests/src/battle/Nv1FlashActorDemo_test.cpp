// The character-animation tryout on the demo package: start-up opens its scene under the
// developer setting, and the hero's five actions play facing right and then left, each for its
// show time, round and round, each logged with its clip key.
#include "src/battle/Nv1FlashActorDemo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/startup/MainController.h"
#include "src/data/GameData.h"
#include "src/data/QxHero.h"
#include "support/BattleDriver.h"

namespace nv1::game {
namespace {

using testing::BattleDriver;

constexpr const char* PlayPrefix = "Nv1FlashActorDemo: 播放 ";
constexpr int FramesPerShow = 120;  // the scene's 2 s at 60 frames a second

class Nv1FlashActorDemoTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv(MainController::FlashActorDemoSetting.data(), "1", 1); }
  void TearDown() override {
    log_.reset();
    unsetenv(MainController::FlashActorDemoSetting.data());
  }

  std::vector<std::string> PlayLines() const {
    std::vector<std::string> lines;
    for (const std::string& m : log_->Messages(LogLevel::Info))
      if (m.rfind(PlayPrefix, 0) == 0) lines.push_back(m);
    return lines;
  }

  // Made after the driver, which puts the log's statics back when it is made.
  std::optional<LogCapture> log_;
};

TEST_F(Nv1FlashActorDemoTest, StartUpOpensTheTryoutWhichCyclesTheHerosActionsBothWaysAndLogsEach) {
  BattleDriver driver(NV1_DEMO_PACKAGE);
  log_.emplace(/*quiet=*/false);
  ASSERT_TRUE(driver.StartUp()) << driver.lastError();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), MainController::FlashActorDemoSceneName);
  const std::shared_ptr<QxHero> hero = MainController::GameData()->GetHeroById(1);
  ASSERT_TRUE(hero);

  // The registration line names the hero, its clip keys and its skin.
  const std::string registered = "Nv1FlashActorDemo: " + hero->name + " 动画注册完成，共 " +
                                 std::to_string(hero->elementList.size()) + " 个动作 key，skinIndex=" +
                                 std::to_string(hero->skinIndex);
  EXPECT_TRUE(log_->Contains(LogLevel::Info, registered)) << registered;
  EXPECT_GE(hero->elementList.size(), 2 * Nv1FlashActorDemo::DemoActions.size());
  ASSERT_TRUE(hero->flashGo);
  EXPECT_EQ(hero->flashGo->TopObject()->name(), "DemoHero_1");

  // Two whole rounds of five actions, each shown right then left.
  const std::vector<std::string> expected = [] {
    const char* names[] = {"ACTION_STAND", "ACTION_MOVE", "ACTION_ATTACK1", "ACTION_BE_HITED", "ACTION_WIN"};
    const int values[] = {1, 0, 2, 5, 19};
    std::vector<std::string> lines;
    for (int round = 0; round < 2; ++round)
      for (int a = 0; a < 5; ++a) {
        lines.push_back(std::string(PlayPrefix) + names[a] + " dir=DIR_RIGHT key=ani_r_" + std::to_string(values[a]));
        lines.push_back(std::string(PlayPrefix) + names[a] + " dir=DIR_LEFT key=ani_" + std::to_string(values[a]));
      }
    return lines;
  }();
  // Each show lasts its time: one line now, a new one every 120 frames.
  for (size_t shown = 1; shown <= expected.size(); ++shown) {
    ASSERT_EQ(PlayLines().size(), shown);
    EXPECT_EQ(PlayLines().back(), expected[shown - 1]);
    EXPECT_EQ(hero->currentAniKey, expected[shown - 1].substr(expected[shown - 1].rfind('=') + 1));
    EXPECT_FALSE(hero->flashGo->IsCurrentActionEndedBySourceRule()) << "an action ended before its show time";
    driver.Frames(FramesPerShow);
  }
  EXPECT_EQ(PlayLines().size(), expected.size() + 1);  // the third round has begun

  // Leaving the scene gives the hero's player and clips back: a battle registers them afresh.
  Task<bool> back = MainController::SwitchToMainSceneAsync();
  for (int i = 0; i < 120 && !back.IsCompleted(); ++i) driver.Frame();
  ASSERT_TRUE(back.IsCompleted() && back.GetResult());
  EXPECT_FALSE(hero->flashGo);
  EXPECT_FALSE(hero->isAnimationLoad);
  EXPECT_TRUE(hero->elementList.empty());
  EXPECT_TRUE(driver.log().Errors().empty());
}

TEST_F(Nv1FlashActorDemoTest, AHeroMissingFromThePlayerStateIsReportedAndNothingPlays) {
  BattleDriver driver(NV1_DEMO_PACKAGE);
  log_.emplace(/*quiet=*/false);
  ASSERT_TRUE(driver.StartUp()) << driver.lastError();
  SceneObject* object = SceneObject::Create("SecondTryout");
  auto* demo = object->AddComponent<Nv1FlashActorDemo>();
  demo->heroCharId = 99;
  driver.Frames(FramesPerShow * 2);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "Nv1FlashActorDemo: 英雄 99 不存在。"));
  EXPECT_FALSE(demo->demoHero);
  EXPECT_EQ(object->transform()->childCount(), 0u);
}

}  // namespace
}  // namespace nv1::game
