/*
 * Checks coroutine tasks by stepping frames by hand and comparing the exact frame in which each
 * wait resumes. A task runs at once up to its first real wait; after that StepFrames drives it, so
 * the number of steps before each check matters. The coroutines report through references to
 * variables of the test, which therefore have to outlive them. The same pattern covers timed
 * waits, cancellation, completion sources, posts from other threads, routines bound to a scene
 * object, and WhenAll.
 */
#include "engine/core/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TaskCompletionSource.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/WhenAll.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

class TaskTest : public testing::EngineFixture {
 protected:
  std::vector<std::string> trail;
};

// The trail is held by reference across the waits, so it must live until the task ends. The result
// is ten times the frame count, 20 for two frames, so the awaiter's entry shows that the value was
// passed on.
Task<int> FramesLater(int frames, std::vector<std::string>& trail) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  trail.push_back("inner done at " + std::to_string(Time::frameCount()));
  co_return frames * 10;
}

Task<> AwaitInner(std::vector<std::string>& trail) {
  int v = co_await FramesLater(2, trail);
  trail.push_back("outer got " + std::to_string(v) + " at " + std::to_string(Time::frameCount()));
}

// The tasks start in frame 1, and the two inner waits end in frames 2 and 3. Both entries name
// frame 3 because the awaiter goes on as soon as the inner task returns; resuming it through the
// frame loop would put it in frame 4.
TEST_F(TaskTest, RunsEagerlyAndAnAwaitedTaskResumesItsAwaiterInline) {
  StepFrames(1);
  Task<> outer = AwaitInner(trail);
  EXPECT_FALSE(outer.IsCompleted());
  StepFrames(1);
  EXPECT_TRUE(trail.empty());
  StepFrames(1);
  EXPECT_EQ(trail, (std::vector<std::string>{"inner done at 3", "outer got 20 at 3"}));
  EXPECT_TRUE(outer.IsCompletedSuccessfully());
}

enum class Clock { Scaled, Unscaled, Real };

Task<> WaitOn(Clock clock, double seconds, int& resumedAt) {
  if (clock == Clock::Scaled) co_await WaitForSeconds(seconds);
  if (clock == Clock::Unscaled) co_await WaitForUnscaledSeconds(seconds);
  if (clock == Clock::Real) co_await WaitForRealtimeSeconds(seconds);
  resumedAt = Time::frameCount();
}

// Frames advance the clocks by a sixtieth of a second: one scaled second takes 60 frames, or 120
// at half speed, and never ends at scale 0. The other two clocks ignore the scale. A wait of zero
// seconds does not suspend at all, so it is over in frame 0.
TEST_F(TaskTest, TimedWaitsCountTheirOwnClock) {
  struct Case {
    Clock clock;
    double seconds;
    float timeScale;
    int resumedAt;  // frame; -1: still waiting after 200 frames
  } const cases[] = {
      {Clock::Scaled, 1.0, 1.0f, 60},   {Clock::Scaled, 1.0, 0.5f, 120}, {Clock::Scaled, 1.0, 0.0f, -1},
      {Clock::Unscaled, 1.0, 0.0f, 60}, {Clock::Real, 0.5, 0.0f, 30},    {Clock::Scaled, 0.0, 0.0f, 0},
  };
  for (const Case& c : cases) {
    // The expected frames are absolute, so the frame count has to start from 0 again for each
    // case.
    Engine::ResetForTests();
    Time::SetTimeScale(c.timeScale);
    int resumedAt = -1;
    Task<> t = WaitOn(c.clock, c.seconds, resumedAt);
    StepFrames(200);
    EXPECT_EQ(resumedAt, c.resumedAt) << static_cast<int>(c.clock) << " " << c.seconds << " x" << c.timeScale;
  }
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrameAndNotAtAllWhenAlreadyTrue) {
  int checks = 0;
  bool open = false;
  int resumedAt = -1;
  // The captures live in the lambda object and not in the coroutine, which only refers back to it.
  // The lambda therefore needs a name that stays in scope while the task runs; calling a temporary
  // one would leave the captures dangling after the first wait.
  auto body = [&]() -> Task<> {
    co_await WaitUntil([&] {
      ++checks;
      return open;
    });
    resumedAt = Time::frameCount();
  };
  Task<> t = body();
  // The condition is false at the wait and in frames 1 to 3, which makes four checks. The fifth,
  // in frame 4, finds it true, and frame 5 must not check again.
  StepFrames(3);
  open = true;
  StepFrames(2);
  EXPECT_EQ(resumedAt, 4);
  EXPECT_EQ(checks, 5);  // once at the wait, then frames 1 to 4
}

// The token is taken by value so that the coroutine keeps its own across the wait. Catching the
// error here makes the task end normally, with the outcome as its only trace of the cancellation.
Task<> CancellableWait(CancellationToken token, std::string& outcome) {
  try {
    co_await WaitForSeconds(10, token);
    outcome = "finished";
  } catch (const OperationCanceledError&) {
    outcome = "canceled at " + std::to_string(Time::frameCount());
  }
}

TEST_F(TaskTest, CancellingAWaitResumesItInTheNextContinuationPhase) {
  CancellationTokenSource cts;
  std::string outcome;
  Task<> t = CancellableWait(cts.Token(), outcome);
  StepFrames(2);
  cts.Cancel();
  // Cancel does not run the waiting coroutine inside the call; its outcome appears only with the
  // next frame.
  EXPECT_EQ(outcome, "");
  StepFrames(1);
  EXPECT_EQ(outcome, "canceled at 3");

  std::string early;
  Task<> t2 = CancellableWait(cts.Token(), early);  // already cancelled: throws at the wait
  EXPECT_EQ(early, "canceled at 3");
}

TEST_F(TaskTest, CanceledTaskReportsCanceledAndIsNotLoggedWhileAFailureIs) {
  LogCapture log;
  CancellationTokenSource cts;
  // One body serves both outcomes: with a cancelled token the wait itself throws, and otherwise
  // the line after it does.
  auto waitAndFail = [](CancellationToken token) -> Task<int> {
    co_await NextFrame(token);
    throw std::runtime_error("task blew up");
  };
  {
    Task<int> canceled = waitAndFail(cts.Token());
    Task<int> failing = waitAndFail({});
    cts.Cancel();
    StepFrames(1);
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());  // a holder may still look at it
  }
  // Leaving the block dropped the last handles. Only then is it certain that nobody will look at
  // the failure, so it is logged now; the cancellation is not.
  EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"task blew up"}));

  // Dropped at once and failing later: logged when it fails; the frame loop goes on.
  log.Clear();
  // Dropping the returned task does not stop the coroutine, which stays parked and fails in the
  // next frame.
  waitAndFail({});
  StepFrames(2);
  EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"task blew up"}));
}

TEST_F(TaskTest, AwaitingAFailedTaskObservesItsException) {
  LogCapture log;
  std::string caught;
  auto failing = []() -> Task<int> {
    co_await NextFrame();
    throw InvalidDataError("bad table");
  };
  auto awaiting = [&]() -> Task<> {
    try {
      // The temporary task is gone after this statement, but its error was rethrown here. That
      // counts as observed, so nothing reaches the log.
      co_await failing();
    } catch (const InvalidDataError& e) {
      caught = e.what();
    }
  };
  Task<> t = awaiting();
  StepFrames(1);
  EXPECT_EQ(caught, "bad table");
  EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

// Without deferral the waiter runs inside TrySetResult, so its entry is there when the call
// returns. With deferral it is there only after the next frame. In both modes the later attempts
// return false and the value stays 7.
TEST_F(TaskTest, CompletionSourceFirstResultWinsAndCanDeferContinuations) {
  struct Case {
    bool deferred;
    std::vector<std::string> afterSet;  // trail right after TrySetResult
  } const cases[] = {{false, {"got 7"}}, {true, {}}};
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    TaskCompletionSource<int> tcs(c.deferred);
    auto waiter = [&]() -> Task<> { seen.push_back("got " + std::to_string(co_await tcs.task())); };
    Task<> t = waiter();
    EXPECT_TRUE(tcs.TrySetResult(7));
    EXPECT_FALSE(tcs.TrySetResult(8));
    EXPECT_FALSE(tcs.TrySetCanceled());
    EXPECT_EQ(seen, c.afterSet) << c.deferred;
    StepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"got 7"})) << c.deferred;
    EXPECT_EQ(tcs.task().GetResult(), 7);
  }
}

TEST_F(TaskTest, DroppedCompletionSourceTakesItsWaitersDownWithoutLeaking) {
  bool localDestroyed = false;
  // Its destructor is the proof that the parked coroutine was really destroyed and not just
  // forgotten. It holds a plain pointer, because the lambda is already gone by the time the
  // destructor runs.
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  Task<> t;
  {
    TaskCompletionSource<> tcs;
    // The coroutine holds the task it waits for, and that hold must not keep the two alive once
    // the source is gone.
    auto waiter = [&](Task<> task) -> Task<> {
      Guard g{&localDestroyed};
      co_await task;
    };
    t = waiter(tcs.task());
  }
  EXPECT_TRUE(localDestroyed);
  // The coroutine was destroyed in the middle of its wait, so it has neither a result nor an error
  // to report, although the handle is still valid.
  EXPECT_FALSE(t.IsCompleted());
}

TEST_F(TaskTest, RegistrationsRunOnCancelUnlessRemovedAndLinkedSourcesFollow) {
  CancellationTokenSource a, b;
  auto linked = CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token()});
  std::vector<std::string> calls;
  auto kept = linked->Token().Register([&] { calls.push_back("kept"); });
  auto removed = linked->Token().Register([&] { calls.push_back("removed"); });
  removed.Unregister();
  // Cancellation runs from a source to those linked to it and not back: b reaches the linked
  // source, while a stays untouched.
  b.Cancel();
  EXPECT_TRUE(linked->IsCancellationRequested());
  EXPECT_FALSE(a.IsCancellationRequested());
  // The second cancel must not run the registrations again, so the list still has a single entry.
  linked->Cancel();
  EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
  // Registering on a token that is already cancelled runs the callback at once, inside Register.
  linked->Token().Register([&] { calls.push_back("late"); });
  EXPECT_EQ(calls.back(), "late");
  EXPECT_THROW(linked->Token().ThrowIfCancellationRequested(), OperationCanceledError);
  EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
}

TEST_F(TaskTest, PostsFromOtherThreadsRunOnTheMainThreadInOrderDuringTheNextFrame) {
  std::vector<int> ran;
  bool allOnMain = true;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &ran, &allOnMain] {
      for (int i = 0; i < 25; ++i)
        MainThreadDispatcher::Post([t, i, &ran, &allOnMain] {
          allOnMain = allOnMain && MainThreadDispatcher::IsMainThread();
          ran.push_back(t * 100 + i);
        });
    });
  }
  // After the joins all posts are queued and no other thread is left. The callbacks then run
  // within StepFrames, so the list needs no lock.
  for (auto& th : threads) th.join();
  EXPECT_TRUE(ran.empty());
  StepFrames(1);
  ASSERT_EQ(ran.size(), 100u);
  EXPECT_TRUE(allOnMain);
  // Order is promised only among the posts of one thread; those of different threads may mix in
  // any way. The value tells them apart: 203 is post 3 of thread 2.
  for (int t = 0; t < 4; ++t) {
    std::vector<int> mine;
    for (int v : ran)
      if (v / 100 == t) mine.push_back(v % 100);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(mine[static_cast<size_t>(i)], i);
  }
}

struct RoutineHost : Component {
  NV1_COMPONENT(RoutineHost)
};

Task<> Ticker(std::vector<std::string>& trail) {
  try {
    for (;;) {
      co_await NextFrame();
      trail.push_back("tick " + std::to_string(Time::frameCount()));
    }
  } catch (const OperationCanceledError&) {
    trail.push_back("stopped");
    // Rethrowing makes the task end as canceled. Swallowing the error would make it a normal end,
    // and the IsCanceled check would fail.
    throw;
  }
}

// The routine that is stopped is the outer one, while the wait is in the inner one. The "stopped"
// entry shows that the cancellation reaches down to it.
Task<> NestedTicker(std::vector<std::string>& trail) { co_await Ticker(trail); }

TEST_F(TaskTest, RoutinesEndWithTheirObjectButNotWithADisabledComponent) {
  struct Case {
    const char* what;
    bool nested;
    std::function<void(SceneObject*, RoutineHost*)> act;
    std::vector<std::string> trail;
  } const cases[] = {
      {"deactivated", false, [](SceneObject* o, RoutineHost*) { o->SetActive(false); }, {"tick 1", "stopped"}},
      {"destroyed, nested", true, [](SceneObject* o, RoutineHost*) { Object::Destroy(o); }, {"tick 1", "stopped"}},
      {"component disabled", false, [](SceneObject*, RoutineHost* h) { h->SetEnabled(false); },
       {"tick 1", "tick 2"}},
  };
  for (const Case& c : cases) {
    // The reset comes before the clear, so anything that a ticker of the previous case might still
    // write during the reset is not left in the trail.
    Engine::ResetForTests();
    trail.clear();
    SceneObject* o = SceneObject::Create("host");
    auto* host = o->AddComponent<RoutineHost>();
    Task<> routine = c.nested ? NestedTicker(trail) : Ticker(trail);
    // The ticker has already run to its first wait; this call ties it to the host. The test keeps
    // its own handle to ask for the outcome later.
    host->StartRoutine(routine);
    StepFrames(1);
    c.act(o, host);
    // The stop may show at once or with the next frame, but if there is a second entry by now it
    // has to be the expected one.
    EXPECT_TRUE(trail.size() < 2 || trail[1] == c.trail[1]) << c.what;
    StepFrames(1);
    EXPECT_EQ(trail, c.trail) << c.what;
    EXPECT_EQ(routine.IsCanceled(), c.trail.back() == "stopped") << c.what;
  }
}

TEST_F(TaskTest, ARoutineStoppedDuringTheContinuationPassEndsAtOnce) {
  SceneObject* o = SceneObject::Create("host");
  auto* host = o->AddComponent<RoutineHost>();
  std::vector<std::string> log;
  auto longWait = [&]() -> Task<> {
    try {
      co_await WaitForSeconds(10);
    } catch (const OperationCanceledError&) {
      log.push_back("stopped in frame " + std::to_string(Time::frameCount()));
    }
  };
  host->StartRoutine(longWait());  // parked first, looked at first, not due
  // This is parked second, so in frame 1 the pass has already gone by the long wait when the
  // object is destroyed.
  auto destroyer = [&]() -> Task<> {
    co_await NextFrame();
    log.push_back("destroying in frame " + std::to_string(Time::frameCount()));
    Object::Destroy(o);
  };
  Task<> d = destroyer();
  StepFrames(1);
  // The stopped routine must not wait for the next frame: by then its owner is freed.
  EXPECT_EQ(log, (std::vector<std::string>{"destroying in frame 1", "stopped in frame 1"}));
}

// Each task ends after its frames, with its outcome; WhenAll ends with the last of them.
TEST_F(TaskTest, WhenAllEndsWithTheLastTaskAndReportsTheFirstFailureElseACancellation) {
  enum class End { Ok, Fail, Cancel };
  auto after = [](int frames, End end, std::string what) -> Task<> {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    if (end == End::Fail) throw InvalidDataError(what);
    if (end == End::Cancel) throw OperationCanceledError();
  };
  // The first failure means first in the list, not in time. In the fourth case task 1 fails in
  // frame 1 and task 0 in frame 2, yet "task 0" is reported, and only in frame 3, when the
  // cancelled task has ended too. A failure outranks a cancellation wherever it stands.
  struct Case {
    std::vector<std::pair<int, End>> tasks;
    int doneAtFrame;
    std::string outcome;  // "ok", "canceled" or the failure's text
  };
  const std::vector<Case> cases = {
      {{{3, End::Ok}, {1, End::Ok}}, 3, "ok"},
      {{{0, End::Ok}, {0, End::Ok}}, 0, "ok"},
      {{{1, End::Cancel}, {4, End::Ok}}, 4, "canceled"},
      {{{2, End::Fail}, {1, End::Fail}, {3, End::Cancel}}, 3, "task 0"},
      {{{1, End::Cancel}, {2, End::Fail}}, 2, "task 1"},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    LogCapture log;
    // The frame count runs on from case to case, so the end is measured from here.
    const int start = Time::frameCount();
    std::vector<Task<>> tasks;
    for (size_t i = 0; i < cases[c].tasks.size(); ++i)
      tasks.push_back(after(cases[c].tasks[i].first, cases[c].tasks[i].second, "task " + std::to_string(i)));
    std::string outcome;
    int doneAt = -1;
    auto awaitAll = [&]() -> Task<> {
      try {
        co_await WhenAll(std::move(tasks));
        outcome = "ok";
      } catch (const OperationCanceledError&) {
        outcome = "canceled";
      } catch (const InvalidDataError& e) {
        outcome = e.what();
      }
      doneAt = Time::frameCount() - start;
    };
    Task<> t = awaitAll();
    StepFrames(5);
    EXPECT_EQ(doneAt, cases[c].doneAtFrame) << "case " << c;
    EXPECT_EQ(outcome, cases[c].outcome) << "case " << c;
    // Drops the last handle before the log is read, since an unobserved failure is logged only
    // when nobody holds the task any more.
    t = {};
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << "case " << c;  // every failure observed
  }
  // The variadic form takes the tasks as they are called.
  int done = 0;
  auto both = [&]() -> Task<> {
    co_await WhenAll(after(2, End::Ok, ""), after(1, End::Ok, ""));
    done = Time::frameCount();
  };
  const int start = Time::frameCount();
  Task<> t = both();
  StepFrames(3);
  EXPECT_EQ(done, start + 2);
}

}  // namespace
}  // namespace nv1
