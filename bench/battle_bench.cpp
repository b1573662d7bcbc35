// The battle's cost per frame.
//   BM_WorldStep/N       one world step of N walking characters that tick a buffer each.
//   BM_Stage803          stage 803 (the strong team of four and the dog against its waves) as
//                        the game plays it, headless through the battle driver, from the first
//                        wave to the result: the battle step of every frame (the battle screen's
//                        logic with its render sync, the animation players and animators, up to
//                        the end of the layout pass) as median, p99 and maximum in microseconds,
//                        the whole frame's median (the step and the drawing walk on the null
//                        device), and the heap allocations per step after the first 120 frames.
//                        Both battle figures also give the step over frames the world runs and
//                        over frames a stop frame freezes it apart (running_*, frozen_*), and the
//                        largest step with its frame (largest_step_us, largest_step_frame: from
//                        the battle's first frame, the largest of all its runs). The same step
//                        is also timed in the thread's CPU time (cpu_step_median_us,
//                        cpu_step_p99_us, cpu_step_max_us, largest_cpu_step_frame): on a shared
//                        machine the wall-clock largest step is mostly a preemption of the
//                        process (a scheduler tick, about 4 ms), which CPU time leaves out.
//   BM_NvsN/N            N demo heroes against N demo enemies on an open field (the battle host
//                        over the driver's city): the step's median and p99 over 10 s of fighting,
//                        which shows how the target searches grow with the field.
//   BM_HeadlessStage/S   stage S played headless from the first wave to the result: frames per
//                        second of wall time and how many times faster than real time that is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <time.h>

#include "bench/CountingAllocator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/battle/QxChar.h"
#include "src/data/QxEnemyGroup.h"
#include "src/battle/QxWorld.h"
#include "tests/support/BattleDriver.h"
#include "tests/support/BattleHost.h"

using nv1::bench::allocationCount;

namespace {

using namespace nv1::game;
using namespace nv1::game::testing;
using Clock = std::chrono::steady_clock;

// A character that paces between two points and wears a regeneration buffer.
class Walker final : public QxChar {
 public:
  nv1::Vector2 goal;
  void DoLogic(GameData* gameData, float delta, QxWorld& world) override {
    DoBufferLogic(gameData, delta, &world);
    hpBar.DoLogic();
    MoveToBySpeed(goal, 60, delta);
    if (currentPos.x == goal.x && currentPos.y == goal.y) goal = nv1::Vector2(1136 - goal.x, 440 - goal.y);
  }
};

void BM_WorldStep(benchmark::State& state) {
  nv1::Time::ResetForTests();
  nv1::Time::BeginFrame(1.0 / 60);
  nv1::Random::Seed(1);
  const int count = static_cast<int>(state.range(0));
  QxWorld world;
  for (int i = 0; i < count; ++i) {
    auto walker = std::make_shared<Walker>();
    walker->maxHp = 100;
    walker->hp = 50;
    walker->currentPos = nv1::Vector2(static_cast<float>(nv1::Random::Range(0, 1136)),
                                      static_cast<float>(nv1::Random::Range(0, 440)));
    walker->goal = nv1::Vector2(static_cast<float>(nv1::Random::Range(0, 1136)),
                                static_cast<float>(nv1::Random::Range(0, 440)));
    walker->AddBufferByBufferInfo({BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS, 1, 0, BUFFER_OR_DEBUFFER::BUFFER}, true);
    world.AddObjectToWorld(walker);
  }
  world.DoLogic(nullptr, 1.0f / 60);  // the first sort happens outside the measured steps
  const long long before = allocationCount.load();
  for (auto _ : state) world.DoLogic(nullptr, 1.0f / 60);
  const long long allocations = allocationCount.load() - before;
  state.counters["objects"] = count;
  state.counters["allocs_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  world.ClearAllObjects();
  nv1::Time::ResetForTests();
}
BENCHMARK(BM_WorldStep)->Arg(50)->Arg(200)->Arg(500);

// ---- The battle as the game plays it ----

// One driver for the whole program (it owns the engine's statics), started up on first use and
// ended by main after the last benchmark, while the render device it made still lives.
BattleDriver* sharedDriver = nullptr;

BattleDriver& Driver() {
  if (!sharedDriver) {
    sharedDriver = new BattleDriver(NV1_DEMO_PACKAGE);
    if (!sharedDriver->StartUp()) {
      std::fprintf(stderr, "battle_bench: %s\n", sharedDriver->lastError().c_str());
      std::exit(2);
    }
  }
  return *sharedDriver;
}

// Frame times split at the end of the layout pass: the battle step before it, the drawing walk
// after it. The step's allocations are counted in the same window.
class FrameTimer {
 public:
  FrameTimer() {
    hook_ = nv1::Engine::AddFramePhaseHook(nv1::FramePhase::UILayout, [this] {
      stepEnd_ = Clock::now();
      stepCpuEnd_ = ThreadCpuMicros();
      stepAllocEnd_ = allocationCount.load();
    });
  }
  ~FrameTimer() { nv1::Engine::RemoveFramePhaseHook(hook_); }
  FrameTimer(const FrameTimer&) = delete;
  FrameTimer& operator=(const FrameTimer&) = delete;

  // frozen: a stop frame held the world when the frame began. frameNumber names the frame in the
  // report of the largest step.
  template <class F>
  void Measure(F frame, bool counted, bool frozen, int frameNumber) {
    const long long allocBegin = allocationCount.load();
    const double cpuBegin = ThreadCpuMicros();
    const auto begin = Clock::now();
    frame();
    const auto end = Clock::now();
    if (!counted) return;
    const double stepMicros = std::chrono::duration<double, std::micro>(stepEnd_ - begin).count();
    step.push_back(stepMicros);
    (frozen ? stepFrozen : stepRunning).push_back(stepMicros);
    if (stepMicros > largestStep) {
      largestStep = stepMicros;
      largestStepFrame = frameNumber;
    }
    whole.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    cpuStep.push_back(stepCpuEnd_ - cpuBegin);
    if (cpuStep.back() > largestCpuStep) {
      largestCpuStep = cpuStep.back();
      largestCpuStepFrame = frameNumber;
    }
    stepAllocations.push_back(static_cast<double>(stepAllocEnd_ - allocBegin));
  }
  double AllocationsPerStep() const {
    double sum = 0;
    for (double n : stepAllocations) sum += n;
    return stepAllocations.empty() ? 0 : sum / static_cast<double>(stepAllocations.size());
  }

  std::vector<double> step, whole;  // microseconds per frame
  std::vector<double> stepRunning, stepFrozen;  // the steps of frames the world ran or stood in
  double largestStep = 0;
  int largestStepFrame = -1;  // counted from the battle's first frame
  std::vector<double> cpuStep;  // the same steps in the thread's CPU time
  double largestCpuStep = 0;
  int largestCpuStepFrame = -1;
  std::vector<double> stepAllocations;

 private:
  static double ThreadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
  }
  nv1::Engine::HookId hook_{};
  Clock::time_point stepEnd_{};
  double stepCpuEnd_ = 0;
  long long stepAllocEnd_ = 0;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[at];
}

// The step over running and over frozen frames apart, and the largest step with its frame.
void ReportSplitSteps(benchmark::State& state, const FrameTimer& timer) {
  state.counters["running_frames"] = static_cast<double>(timer.stepRunning.size());
  state.counters["running_median_us"] = Percentile(timer.stepRunning, 0.5);
  state.counters["running_p99_us"] = Percentile(timer.stepRunning, 0.99);
  state.counters["frozen_frames"] = static_cast<double>(timer.stepFrozen.size());
  state.counters["frozen_median_us"] = Percentile(timer.stepFrozen, 0.5);
  state.counters["frozen_p99_us"] = Percentile(timer.stepFrozen, 0.99);
  state.counters["largest_step_us"] = timer.largestStep;
  state.counters["largest_step_frame"] = timer.largestStepFrame;
  state.counters["cpu_step_median_us"] = Percentile(timer.cpuStep, 0.5);
  state.counters["cpu_step_p99_us"] = Percentile(timer.cpuStep, 0.99);
  state.counters["cpu_step_max_us"] = timer.largestCpuStep;
  state.counters["largest_cpu_step_frame"] = timer.largestCpuStepFrame;
}

constexpr int kWarmUpFrames = 120;
constexpr uint64_t kSeed = 803;

// Stage 803 from its first wave to its result, as many times as the benchmark asks; every run
// is the same seeded battle.
void BM_Stage803(benchmark::State& state) {
  BattleDriver& driver = Driver();
  FrameTimer timer;
  int frames = 0, wins = 0, mostEnemies = 0, battles = 0;
  for (auto _ : state) {
    GameViewController* c = driver.OpenStage(803, DemoTeam::Strong, kSeed);
    if (!c) {
      state.SkipWithError(driver.lastError().c_str());
      return;
    }
    int frame = 0;
    while (c->battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE && frame < 60 * 60 * 10) {
      timer.Measure([&] { driver.Frame(); }, frame >= kWarmUpFrames, c->world.stopFrameObject != nullptr, frame);
      mostEnemies = std::max(mostEnemies, static_cast<int>(c->LiveEnemyArray().size()));
      ++frame;
    }
    frames += frame;
    wins += c->battleResut == BATTLE_RESULT::BATTLE_RESULT_WIN ? 1 : 0;
    ++battles;
    state.SetIterationTime(Percentile(timer.step, 0.5) * 1e-6);
    state.PauseTiming();
    if (!driver.ReturnToCity()) {
      state.SkipWithError(driver.lastError().c_str());
      return;
    }
    state.ResumeTiming();
  }
  state.counters["step_median_us"] = Percentile(timer.step, 0.5);
  state.counters["step_p99_us"] = Percentile(timer.step, 0.99);
  state.counters["step_max_us"] = Percentile(timer.step, 1.0);
  state.counters["frame_median_us"] = Percentile(timer.whole, 0.5);
  ReportSplitSteps(state, timer);
  // The mean carries the steps that build a wave's or an effect's animations; the median is a
  // step in which nothing new appears.
  state.counters["allocs_per_step"] = timer.AllocationsPerStep();
  state.counters["allocs_step_median"] = Percentile(timer.stepAllocations, 0.5);
  state.counters["frames"] = static_cast<double>(frames) / std::max(1, battles);
  state.counters["wins"] = wins;
  state.counters["most_live_enemies"] = mostEnemies;
}
BENCHMARK(BM_Stage803)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3);

// N heroes of the demo (the strong progress' roster, over again as often as needed) on the left,
// N clones of stage 803's enemies on the right, all in one battle host.
void BM_NvsN(benchmark::State& state) {
  BattleDriver& driver = Driver();
  const int n = static_cast<int>(state.range(0));
  const auto repository = QxDataManager::ShareDataManager();
  const auto stage = repository->GetStageById(803);
  std::vector<std::shared_ptr<QxEnemy>> pool;
  if (stage) {
    for (const auto& wave : stage->totalEnemyGroup) {
      for (const auto& entry : wave->enemyInfoArray) {
        if (entry.enemy) pool.push_back(entry.enemy);
      }
    }
  }
  if (pool.empty()) {
    state.SkipWithError("stage 803 has no enemies");
    return;
  }
  nv1::Random::Seed(kSeed);
  std::vector<std::shared_ptr<GameData>> states;  // each holds one roster of heroes
  auto host = std::make_unique<BattleHost>(driver.wallClock());
  int heroes = 0;
  while (heroes < n) {
    states.push_back(MakeDemoProgress(DemoTeam::Strong));
    for (const auto& hero : states.back()->heroArray) {
      if (heroes == n) break;
      hero->isCantBeAttack = false;
      host->AddHero(hero, {static_cast<float>(40 + nv1::Random::Range(0, 500)), static_cast<float>(nv1::Random::Range(20, 420))});
      ++heroes;
    }
  }
  for (int i = 0; i < n; ++i) {
    const auto enemy = pool[static_cast<size_t>(i) % pool.size()]->Clone();
    enemy->charId = 10000 + i;
    host->AddEnemy(enemy, {static_cast<float>(636 + nv1::Random::Range(0, 460)), static_cast<float>(nv1::Random::Range(20, 420))});
  }
  FrameTimer timer;
  for (int i = 0; i < kWarmUpFrames; ++i) host->Frame();
  int frame = 0;
  for (auto _ : state) {
    timer.Measure([&] { host->Frame(); }, true, host->controller().world.stopFrameObject != nullptr,
                  kWarmUpFrames + frame);
    state.SetIterationTime(timer.step.back() * 1e-6);
    ++frame;
  }
  int living = 0;
  for (const auto& hero : host->controller().battleHeroArray) living += hero->IsDead() ? 0 : 1;
  for (const auto& enemy : host->stage().currentEnemyArray) living += enemy->IsDead() ? 0 : 1;
  state.counters["characters"] = 2 * n;
  state.counters["living_at_end"] = living;
  state.counters["step_median_us"] = Percentile(timer.step, 0.5);
  state.counters["step_p99_us"] = Percentile(timer.step, 0.99);
  ReportSplitSteps(state, timer);
  state.counters["allocs_per_step"] = timer.AllocationsPerStep();
  state.counters["allocs_step_median"] = Percentile(timer.stepAllocations, 0.5);
  host.reset();
}
BENCHMARK(BM_NvsN)->Arg(12)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(600);

// A whole stage as fast as the machine plays it headless: as the game's headless run, on a null
// device that is not walked.
void BM_HeadlessStage(benchmark::State& state) {
  BattleDriver& driver = Driver();
  auto* device = static_cast<nv1::NullRenderDevice*>(driver.renderDevice());
  device->set_drawsFrames(false);
  const int stageId = static_cast<int>(state.range(0));
  int frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    if (!driver.OpenStage(stageId, DemoTeam::Strong, kSeed)) {
      state.SkipWithError(driver.lastError().c_str());
      return;
    }
    const auto begin = Clock::now();
    const BattleOutcome outcome = driver.PlayToResult();
    seconds += std::chrono::duration<double>(Clock::now() - begin).count();
    frames += outcome.frames;
    state.PauseTiming();
    if (!driver.ReturnToCity()) {
      state.SkipWithError(driver.lastError().c_str());
      return;
    }
    state.ResumeTiming();
  }
  const double fps = seconds > 0 ? frames / seconds : 0;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["frames_per_second"] = fps;
  state.counters["times_real_time"] = fps / 60;
  device->set_drawsFrames(true);
}
BENCHMARK(BM_HeadlessStage)->Arg(101)->Arg(803)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete sharedDriver;
  sharedDriver = nullptr;
  return 0;
}
