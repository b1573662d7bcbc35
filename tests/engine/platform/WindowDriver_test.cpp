#include "engine/platform/WindowDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "support/EngineFixture.h"

// SDL keeps a session-bus connection that its D-Bus library never frees; not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace nv1 {
namespace {

// The real window path on SDL's dummy video driver: no display needed.
class WindowDriverTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    WindowDriver::Options options;
    options.screen = {200, 100, 20, 0};
    driver = std::make_unique<WindowDriver>(options);
    driver->SetPacing(false);
  }
  void TearDown() override {
    driver.reset();
    Input::ResetForTests();
    EngineFixture::TearDown();
  }
  static void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  static void PushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  std::unique_ptr<WindowDriver> driver;
};

TEST_F(WindowDriverTest, OpensAWindowThatSetsTheScreen) {
  EXPECT_NE(driver->window(), nullptr);
  EXPECT_EQ(Screen::width(), 200);
  EXPECT_EQ(Screen::height(), 100);
  EXPECT_EQ(Screen::safeArea(), (Rect{20, 0, 180, 100}));
}

TEST_F(WindowDriverTest, MouseBecomesThePointerWithYUpAndAQuickClickKeepsItsRelease) {
  PushMouse(SDL_MOUSEBUTTONDOWN, 30, 10);
  PushMouse(SDL_MOUSEBUTTONUP, 30, 10);
  EXPECT_EQ(driver->Run(1), 1);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::pointerPosition(), (Vector2{30, 90}));
  driver->Run(1);
  EXPECT_TRUE(Input::GetPointerUp());
}

TEST_F(WindowDriverTest, MinimisePausesRestoreResumesAndCloseQuits) {
  std::vector<bool> pauses;
  Application::AddPauseListener([&](bool p) { pauses.push_back(p); });
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  driver->Run(1);  // the frame in which the window was minimised
  EXPECT_TRUE(Application::isPaused());
  int before = Time::frameCount();
  PushWindow(SDL_WINDOWEVENT_RESTORED);
  PushWindow(SDL_WINDOWEVENT_CLOSE);
  driver->Run(100);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_LE(Time::frameCount() - before, 1);
}

// Frames run a few at a time (as a test or a host loop does) last from the previous frame's
// start, so the time between the calls reaches the game; time stands still no longer.
TEST_F(WindowDriverTest, FramesRunInSeparateCallsKeepTheTimeBetweenThem) {
  driver->Run(1);
  const float before = Time::unscaledTime();
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    driver->Run(1);
    EXPECT_GE(Time::unscaledDeltaTime(), 0.019f) << i;
  }
  EXPECT_GE(Time::unscaledTime() - before, 0.059f);
}

}  // namespace
}  // namespace nv1
