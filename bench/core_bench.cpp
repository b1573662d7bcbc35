// One frame of the engine loop: with many live components, and with a deep hierarchy whose
// objects each carry a component. Reports nanoseconds per frame (the benchmark's time) and per
// component (the "ns_per_component" counter).
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace {

class Spinner final : public nv1::Component {
  NV1_COMPONENT(Spinner)

 protected:
  void Update() override { angle_ += 1.0f; }
  void LateUpdate() override { angle_ *= 0.5f; }

 private:
  float angle_ = 0;
};

void ReportPerComponent(benchmark::State& state, int components) {
  state.counters["components"] = components;
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(components) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameWithActiveComponents(benchmark::State& state) {
  nv1::Engine::ResetForTests();
  const int count = static_cast<int>(state.range(0));
  nv1::SceneObject* root = nv1::SceneObject::Create("root");
  for (int i = 0; i < count; ++i) nv1::SceneObject::Create("o", root)->AddComponent<Spinner>();
  nv1::Engine::RunFrame(1.0 / 60.0);  // Start runs here, outside the measured frames
  for (auto _ : state) nv1::Engine::RunFrame(1.0 / 60.0);
  ReportPerComponent(state, count);
  nv1::Engine::ResetForTests();
}
BENCHMARK(BM_FrameWithActiveComponents)->Arg(10000);

// A chain of objects ten deep per branch: deactivating and reactivating the root walks all of
// it, then a frame runs every component.
void BM_FrameWithHierarchy(benchmark::State& state) {
  nv1::Engine::ResetForTests();
  const int count = static_cast<int>(state.range(0));
  nv1::SceneObject* root = nv1::SceneObject::Create("root");
  nv1::SceneObject* at = root;
  for (int i = 0; i < count; ++i) {
    at = nv1::SceneObject::Create("o", i % 10 == 0 ? root : at);
    at->transform()->SetLocalPosition({1, 1, 0});
    at->AddComponent<Spinner>();
  }
  nv1::Engine::RunFrame(1.0 / 60.0);
  for (auto _ : state) {
    root->SetActive(false);
    root->SetActive(true);
    nv1::Engine::RunFrame(1.0 / 60.0);
  }
  ReportPerComponent(state, count);
  nv1::Engine::ResetForTests();
}
BENCHMARK(BM_FrameWithHierarchy)->Arg(1000);

}  // namespace
