// Frame render of 300 alpha-blended sprite renderers on the 1334 x 750 design screen through
// the whole render phase (draw list, sorting, culling, drawing), on the software device (what
// headless runs and screenshots use) and on the null device (the cost of the render path
// without pixels). Then 3000 sprites on the null device, flat and in chains 15 deep, unchanged
// between frames and with every chain's root turning each frame. Reports milliseconds per frame
// and heap allocations per frame ("allocs_per_frame"). Last, PNG decoding of the demo package's
// images into textures: the two largest alone and every image in the package, in decoded bytes
// per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/core/FileDescriptor.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/SpriteRenderer.h"

namespace nv1 {
namespace {

constexpr int kWidth = 1334, kHeight = 750, kSprites = 300;

void BuildScene() {
  Engine::ResetForTests();
  auto texture = std::make_shared<Texture>(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int dx = x - 32, dy = y - 32;
      const uint8_t a = dx * dx + dy * dy < 30 * 30 ? 200 : 0;
      texture->SetPixel(x, y, {uint8_t(4 * x), uint8_t(4 * y), 160, a});
    }
  }
  auto sprite = Sprite::Create(texture, 1.0f);
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->transform()->SetLocalPosition({kWidth / 2.0f, kHeight / 2.0f, -10});
  cam->AddComponent<Camera>()->SetOrthographicSize(kHeight / 2.0f);
  Random::Seed(7);
  for (int i = 0; i < kSprites; ++i) {
    SceneObject* o = SceneObject::Create("sprite");
    o->transform()->SetLocalPosition({Random::Range(0.0f, float(kWidth)), Random::Range(0.0f, float(kHeight)), 0});
    o->transform()->SetLocalRotation(Random::Range(0.0f, 360.0f));
    o->transform()->SetLocalScale({1.5f, -1.5f, 1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSortingOrder(Random::Range(0, 50));
  }
}

// Renders frames as long as the benchmark asks, counting the allocations they make (after a
// first frame, which sets up what later frames reuse).
void TimeFrames(benchmark::State& state, const std::function<void()>& beforeFrame = {}) {
  RenderPipeline::RenderFrame();
  const long long before = bench::allocationCount.load();
  for (auto _ : state) {
    if (beforeFrame) beforeFrame();
    RenderPipeline::RenderFrame();
  }
  state.counters["allocs_per_frame"] =
      double(bench::allocationCount.load() - before) / double(std::max<int64_t>(1, state.iterations()));
}

void RenderFrames(benchmark::State& state, RenderDevice& device) {
  BuildScene();
  RenderDevice::SetCurrent(&device);
  TimeFrames(state);
  RenderDevice::SetCurrent(nullptr);
  Engine::ResetForTests();
}

void BM_FrameRender300Sprites_Software(benchmark::State& state) {
  auto device = SoftwareRenderDevice::Create(kWidth, kHeight);
  RenderFrames(state, *device);
}
BENCHMARK(BM_FrameRender300Sprites_Software)->Unit(benchmark::kMillisecond);

void BM_FrameRender300Sprites_Null(benchmark::State& state) {
  NullRenderDevice device(kWidth, kHeight);
  RenderFrames(state, device);
}
BENCHMARK(BM_FrameRender300Sprites_Null)->Unit(benchmark::kMillisecond);

// 3000 sprites in chains of `depth` objects, each link offset and turned from its parent.
std::vector<Transform*> BuildChains(int depth) {
  Engine::ResetForTests();
  auto sprite = Sprite::Create(std::make_shared<Texture>(32, 32, Color32{200, 120, 60, 255}), 1.0f);
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->transform()->SetLocalPosition({kWidth / 2.0f, kHeight / 2.0f, -10});
  cam->AddComponent<Camera>()->SetOrthographicSize(kHeight / 2.0f);
  Random::Seed(11);
  constexpr int kChainSprites = 3000;
  SceneObject* parent = nullptr;
  std::vector<Transform*> roots;
  for (int i = 0; i < kChainSprites; ++i) {
    const bool root = i % depth == 0;
    SceneObject* o = SceneObject::Create(root ? "chain" : "link", root ? nullptr : parent);
    if (root) o->transform()->SetLocalPosition({Random::Range(0.0f, float(kWidth)), Random::Range(0.0f, float(kHeight)), 0});
    else o->transform()->SetLocalPosition({6, 2, 0});
    o->transform()->SetLocalRotation(Random::Range(-20.0f, 20.0f));
    o->AddComponent<SpriteRenderer>()->SetSprite(sprite);
    parent = o;
    if (root) roots.push_back(o->transform());
  }
  return roots;
}

void BM_Sprites3000_Null(benchmark::State& state) {
  BuildChains(int(state.range(0)));
  NullRenderDevice device(kWidth, kHeight);
  RenderDevice::SetCurrent(&device);
  TimeFrames(state);
  RenderDevice::SetCurrent(nullptr);
  Engine::ResetForTests();
}
BENCHMARK(BM_Sprites3000_Null)->ArgName("depth")->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_Sprites3000_Null_RootsTurning(benchmark::State& state) {
  const std::vector<Transform*> roots = BuildChains(int(state.range(0)));
  NullRenderDevice device(kWidth, kHeight);
  RenderDevice::SetCurrent(&device);
  float angle = 0;
  TimeFrames(state, [&] {
    angle += 1;
    for (Transform* t : roots) t->SetLocalRotation(angle);
  });
  RenderDevice::SetCurrent(nullptr);
  Engine::ResetForTests();
}
BENCHMARK(BM_Sprites3000_Null_RootsTurning)->ArgName("depth")->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

const std::string kPackageImages = std::string(NV1_DEMO_PACKAGE) + "/files/Assets/QxRes/";

void DecodeFiles(benchmark::State& state, const std::vector<std::string>& paths) {
  std::vector<FileBytes> files;
  for (const std::string& path : paths) files.push_back(FileDescriptor::ReadFile(path));
  int64_t decodedBytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < files.size(); ++i) {
      auto texture = Texture::LoadFromMemory(files[i].span(), paths[i]);
      decodedBytes += int64_t(texture->pixels().size());
      benchmark::DoNotOptimize(texture->pixels().data());
    }
  }
  state.SetBytesProcessed(decodedBytes);
  state.counters["images"] = double(files.size());
}

void BM_DecodePng(benchmark::State& state, const std::string& path) { DecodeFiles(state, {kPackageImages + path}); }
BENCHMARK_CAPTURE(BM_DecodePng, Background_1136x640, std::string("UIImage/EN/bg_3.png"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePng, Logo_572x324, std::string("FlashRuntime_nv1/sprite/mov_common/mov_qx_logo_sky.png"))
    ->Unit(benchmark::kMillisecond);

void BM_DecodeEveryPackagePng(benchmark::State& state) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kPackageImages)) {
    if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  DecodeFiles(state, paths);
}
BENCHMARK(BM_DecodeEveryPackagePng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nv1
