// The animation runtime per frame. Compose400Nodes: 40 trees of 10 node states (one container,
// nine sprites) whose clips move every node every frame, through whole engine frames without the
// render phase (animators write, nodes compose late in the frame and write transforms and
// property blocks).
// Actors40Sequences: 40 actor players playing attack-attack-stand sequences for 600 frames, the
// collisions consumed as a battle would, on the null render device (time per 600 frames).
// Both report heap allocations per frame after warm-up ("allocs_per_frame").
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteRenderer.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/anim/QxFlashNodeState.h"
#include "src/startup/Nv1GameComponents.h"

#include "bench/CountingAllocator.h"

using nv1::bench::allocationCount;

namespace {

using namespace nv1;
using namespace nv1::game;

constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<Sprite> PartSprite() {
  static auto sprite = Sprite::Create(std::make_shared<Texture>(16, 16, Color32{200, 120, 60, 255}), 1.0f);
  return sprite;
}

// A template of one container with nine sprite nodes; its clip (frames frames at 20 a second)
// writes every node's translation, the container's shear and a colour each source frame.
std::shared_ptr<Template> MakeTemplate(const std::string& name, int frames, bool loop, std::vector<int32_t> collisions) {
  auto root = SceneObject::CreateFree(name);
  auto material = std::make_shared<Material>(Shader::Find(Shader::kFlashSprite));
  auto* timeline = root->AddComponent<Nv1FlashTimelineEventState>();
  timeline->ConfigureTimelineEvents(name, frames, 20, std::move(collisions), {}, {}, {}, {}, {});
  auto clip = std::make_shared<AnimationClip>(name, frames / 20.0f, loop);
  auto ramp = [frames](float from, float step) {
    std::vector<Keyframe> keys;
    for (int i = 0; i < frames; ++i) keys.push_back({i / 20.0f, from + step * float(i)});
    return AnimationCurve(std::move(keys));
  };
  SceneObject* body = SceneObject::Create("body", root.get());
  body->AddComponent<QxFlashNodeState>();
  clip->AddCurve({"body", "QxFlashNodeState", "localM01"}, ramp(0, 0.02f));
  clip->AddCurve({"body", "QxFlashNodeState", "localMulG"}, ramp(1, -0.02f));
  for (int p = 0; p < 9; ++p) {
    const std::string part = "part" + std::to_string(p);
    SceneObject* o = SceneObject::Create(part, body);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(PartSprite());
    r->SetSharedMaterial(material);
    o->AddComponent<QxFlashNodeState>();
    clip->AddCurve({"body/" + part, "QxFlashNodeState", "localM03"}, ramp(float(p * 10), 1));
    clip->AddCurve({"body/" + part, "QxFlashNodeState", "localM13"}, ramp(0, 0.5f));
  }
  root->AddComponent<Animator>()->SetRuntimeAnimatorController(
      std::make_shared<AnimatorController>(name, std::vector<std::shared_ptr<AnimationClip>>{clip}));
  std::vector<std::unique_ptr<SceneObject>> roots;
  roots.push_back(std::move(root));
  return std::make_shared<Template>("Assets/QxRes/FlashGO_nv1/" + name + ".prefab", std::move(roots));
}

void SetUpEngine(NullRenderDevice& device, bool render) {
  Engine::ResetForTests();
  RegisterRenderComponents();
  RegisterAnimComponents();
  Animator::InstallFrameHook();
  Nv1GameComponents::Register();
  RenderDevice::SetCurrent(&device);
  if (render) RenderPipeline::InstallFrameHook();
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->transform()->SetLocalPosition({568, 320, -10});
  cam->AddComponent<Camera>()->SetOrthographicSize(320);
}

void TearDownEngine() {
  RenderDevice::SetCurrent(nullptr);
  RenderPipeline::ResetForTests();
  Engine::ResetForTests();
}

void BM_Compose400Nodes(benchmark::State& state) {
  NullRenderDevice device(1136, 640);
  SetUpEngine(device, false);
  auto tree = MakeTemplate("mov_bench_tree", 40, true, {});
  for (int i = 0; i < 40; ++i) {
    SceneObject* instance = nv1::Instantiate(*tree, nullptr);
    instance->transform()->SetLocalPosition({float(28 * i), float(15 * i), 0});
  }
  for (int i = 0; i < 60; ++i) Engine::RunFrame(kFrame);  // warm-up
  const long long before = allocationCount.load();
  long long frames = 0;
  for (auto _ : state) {
    Engine::RunFrame(kFrame);
    ++frames;
  }
  state.counters["nodes"] = 400;
  state.counters["allocs_per_frame"] = frames ? double(allocationCount.load() - before) / double(frames) : 0;
  TearDownEngine();
}
BENCHMARK(BM_Compose400Nodes)->Unit(benchmark::kMillisecond);

void BM_Actors40Sequences600Frames(benchmark::State& state) {
  NullRenderDevice device(1136, 640);
  SetUpEngine(device, state.range(0) != 0);
  auto attack = QxActorFlashGoAction::Make("attack", MakeTemplate("mov_bench_atk", 16, false, {4, 9}), false, 1, 10);
  auto attack2 = QxActorFlashGoAction::Make("attack2", MakeTemplate("mov_bench_atk2", 12, false, {6}), false, 1, 10);
  auto stand = QxActorFlashGoAction::Make("stand", MakeTemplate("mov_bench_stand", 10, true, {}), true, 1, 10);
  const std::vector<QxActorFlashGoActionPtr> sequence{attack, attack2, stand};
  std::vector<std::unique_ptr<QxActorFlashGo>> actors;
  for (int i = 0; i < 40; ++i) {
    actors.push_back(std::make_unique<QxActorFlashGo>(nullptr, "actor", Vector3{float(28 * i), 100, 0}, Vector3{1, 1, 1}, i));
    actors.back()->PlaySequence(sequence, true);
  }
  int frame = 0;
  // One battle frame: consume what landed, restart a finished sequence, stop the world now and then.
  auto step = [&] {
    for (auto& actor : actors) {
      int index = 0, collisionFrame = 0;
      while (actor->TryConsumeCurrentActionCollision(index, collisionFrame)) {
      }
      if (actor->IsCurrentActionEndedBySourceRule() || actor->CurrentActionFrameIndex() == 9)
        actor->PlaySequence(sequence, true);
      actor->SetBattlePlaybackPausedBySourceRule(frame % 100 < 10);
    }
    Engine::RunFrame(kFrame);
    ++frame;
  };
  for (int i = 0; i < 120; ++i) step();  // warm-up: every action instantiated once
  const long long before = allocationCount.load();
  long long frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < 600; ++i) step();
    frames += 600;
  }
  state.counters["allocs_per_frame"] = frames ? double(allocationCount.load() - before) / double(frames) : 0;
  actors.clear();
  TearDownEngine();
}
// Argument 1 renders every frame on the null device; 0 leaves the render phase out.
BENCHMARK(BM_Actors40Sequences600Frames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
