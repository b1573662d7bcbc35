// One battle world step with many objects on the field: characters that walk (so the draw
// order changes) and tick a buffer each. Reports nanoseconds per step (the benchmark's time)
// and the heap allocations per step (the "allocs_per_step" counter, expected 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxWorld.h"

#include "bench/CountingAllocator.h"

using nv1::bench::allocationCount;

namespace {

using namespace nv1::game;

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

}  // namespace
