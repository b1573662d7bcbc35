/*
 * Runs whole frames through StepFrames and checks what the hooks of the frame phases do. Hooks, a
 * recorder component and a coroutine append to a shared list, and the order of its entries is the
 * result under test. Other hooks throw, remove themselves or start a frame from inside a frame,
 * and the captured log shows how the engine reported it.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Errors.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TaskScheduler.h"
#include "support/EngineFixture.h"
#include "support/LifecycleRecorder.h"

namespace nv1 {
namespace {

class EngineTest : public testing::EngineFixture {};

TEST_F(EngineTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
  auto journal = std::make_shared<testing::Journal>();
  // The pairs are listed out of frame order, so the journal comes out right only if the phase, not
  // the order of registration, decides when a hook runs.
  const std::pair<FramePhase, const char*> phases[] = {
      {FramePhase::UILayout, "layout"},         {FramePhase::PlatformInput, "input"},
      {FramePhase::Render, "render"},           {FramePhase::EventDispatch, "events"},
      {FramePhase::Animation, "animation"},     {FramePhase::EndOfFrame, "end"},
      {FramePhase::TaskContinuations, "tasks"},
  };
  for (auto [phase, name] : phases) {
    std::string n = name;
    Engine::AddFramePhaseHook(phase, [journal, n] { journal->push_back(n); });
  }
  SceneObject::Create("c")->AddComponent<testing::LifecycleRecorder>(journal);
  auto task = [&]() -> Task<> {
    co_await NextFrame();
    journal->push_back("task resumed");
  };
  Task<> t = task();
  // Adding the recorder has already journalled its wake-up; clearing leaves just the entries of
  // one frame.
  journal->clear();
  StepFrames(1);
  EXPECT_EQ(*journal, (testing::Journal{"input", "events", "c:Start", "c:Update", "task resumed", "tasks", "animation",
                                        "c:LateUpdate", "layout", "render", "end"}));
}

TEST_F(EngineTest, HooksCanBeRemovedFromInsideAndAFailingHookDoesNotStopTheFrame) {
  LogCapture log;
  std::vector<std::string> ran;
  Engine::HookId self = 0;
  // The lambda reads self when it runs, after the assignment. Frame one gives "once" and "late",
  // because the hook added meanwhile waits for frame two, which gives "added" and "late".
  self = Engine::AddFramePhaseHook(FramePhase::Update, [&] {
    ran.push_back("once");
    Engine::RemoveFramePhaseHook(self);
    Engine::AddFramePhaseHook(FramePhase::Update, [&] { ran.push_back("added"); });
  });
  Engine::AddFramePhaseHook(FramePhase::Update, [] { throw std::runtime_error("hook blew up"); });
  Engine::AddFramePhaseHook(FramePhase::LateUpdate, [&] { ran.push_back("late"); });
  StepFrames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"once", "late", "added", "late"}));
  EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"hook blew up", "hook blew up"}));

  Engine::AddFramePhaseHook(FramePhase::Update, [] { Engine::RunFrame(0.1); });
  // The throwing hook is still registered, so its error will turn up again beside the one looked
  // for here.
  log.Clear();
  StepFrames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Engine::RunFrame was called during a frame."));
}

TEST_F(EngineTest, AnErrorThatEscapesAHookIsLoggedWithItsCauses) {
  LogCapture log;
  Engine::AddFramePhaseHook(FramePhase::Update, [] {
    try {
      throw std::runtime_error("end of data");
    } catch (...) {
      // The outer error is logged first and its cause follows the arrow.
      std::throw_with_nested(std::runtime_error("row 2 failed"));
    }
  });
  StepFrames(1);
  EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"row 2 failed ---> end of data"}));
}

}  // namespace
}  // namespace nv1
