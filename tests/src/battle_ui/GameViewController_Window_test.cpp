// The battle in a real window: a virtual X display started for the test (the test is skipped
// where none can start), the game's start-up and the street map's switch to stage 102 with the
// window's own frame loop, and the mouse moved and pressed through the display server, as a
// player's mouse would be.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "BattleSceneFixture.h"
#include "engine/core/Screen.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SdlRenderDevice.h"
#include "src/data/QxStage.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "support/VirtualDisplay.h"

namespace nv1::game {
namespace {

class GameViewControllerWindowTest : public testing::BattleSceneTest {
 protected:
  void SetUp() override {
    BattleSceneTest::SetUp();
    display_ = std::make_unique<nv1::testing::VirtualDisplay>(1600, 900);
    if (display_->name().empty()) GTEST_SKIP() << "no virtual display (Xvfb) could start here";
    if (!display_->HasMouse()) GTEST_SKIP() << "the virtual display cannot fake a mouse";
    setenv("DISPLAY", display_->name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    WindowDriver::Options options;
    options.screen.width = 1334;
    options.screen.height = 750;
    try {
      window_ = std::make_unique<WindowDriver>(options);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no window on the virtual display: " << e.what();
    }
    device_ = SdlRenderDevice::CreateForWindow(window_->window());
    RenderDevice::SetCurrent(device_.get());
  }
  void TearDown() override {
    RenderDevice::SetCurrent(nullptr);
    // The scene's objects and the loaded art go before the device they were drawn with.
    ResetGame();
    Engine::ResetForTests();
    device_.reset();
    window_.reset();
    BattleSceneTest::TearDown();
    display_.reset();
  }

  // The window's own paced frames until done() or maxSeconds of real time.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      window_->Run(1);
    }
    return true;
  }

  // The mouse through the display server, at a screen point (pixels, y up) of the window.
  void MoveMouseTo(Vector2 screenPoint) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_->window(), &x, &y);
    display_->MoveMouse(x + static_cast<int>(screenPoint.x), y + Screen::height() - static_cast<int>(screenPoint.y));
    window_->Run(3);
  }
  void Button(bool down) {
    display_->PressLeftButton(down);
    window_->Run(3);
  }

  std::unique_ptr<nv1::testing::VirtualDisplay> display_;
  std::unique_ptr<WindowDriver> window_;
  std::unique_ptr<RenderDevice> device_;
};

// Pressing the mouse on a hero, dragging it onto an enemy and letting go there makes the hero
// attack that enemy.
TEST_F(GameViewControllerWindowTest, AMouseDragFromAHeroToAnEnemyMakesItAttack) {
  ASSERT_TRUE(SceneManager::LoadSceneNow(Nv1GameModules::kStartupScene));
  using State = MainController::StartupState;
  ASSERT_TRUE(RunUntil([] { return MainController::StartupOutcome() != State::Running &&
                                   MainController::StartupOutcome() != State::NotBegun; },
                       60));
  ASSERT_EQ(MainController::StartupOutcome(), State::Completed) << MainController::StartupFailure();

  Task<bool> switched = MainController::SwitchToGameSceneAsync(102, false);
  ASSERT_TRUE(RunUntil([&] { return switched.IsCompleted(); }, 30));
  ASSERT_TRUE(switched.GetResult());
  GameViewController* c = GameViewController::ShareGameViewController();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(RunUntil([&] { return c->gameState == GameViewController::GAME_STATE::GAME_STATE_NORMAL; }, 30))
      << "the battle left its loading view";

  std::shared_ptr<QxEnemy> enemy;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const std::shared_ptr<QxEnemy>& e : c->GetUndeadEnemyArray())
          if (!e->isHide && !e->isCantBeAttack && e->currentPos.x > 100 && e->currentPos.x < 1036) enemy = e;
        return enemy != nullptr;
      },
      60))
      << "an enemy came onto the field";
  const std::shared_ptr<QxHero> hero = c->battleHeroArray.front();
  Hold(*hero, {400, 200});
  Hold(*enemy, {850, 250});
  window_->Run(2);

  MoveMouseTo(ScreenPointOf(*c, hero->currentPos + Vector2(0, hero->height / 2)));
  Button(true);
  EXPECT_EQ(c->selectedHero, hero);
  MoveMouseTo(ScreenPointOf(*c, {620, 230}));
  MoveMouseTo(ScreenPointOf(*c, enemy->currentPos + Vector2(0, enemy->height / 2)));
  Button(false);
  EXPECT_EQ(AttackTarget(*hero), enemy);
}

}  // namespace
}  // namespace nv1::game
