// Frame render of 300 alpha-blended sprites on the 1334 x 750 design screen, on the software
// device (what headless runs and screenshots use) and on the null device (the cost of the
// render path without pixels). Reports milliseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SpriteDrawing.h"

namespace nv1 {
namespace {

constexpr int kWidth = 1334, kHeight = 750, kSprites = 300;

struct Scene {
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Sprite> sprite;
  std::vector<Affine2D> placements;
  Scene() {
    texture = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const int dx = x - 32, dy = y - 32;
        const uint8_t a = dx * dx + dy * dy < 30 * 30 ? 200 : 0;
        texture->SetPixel(x, y, {uint8_t(4 * x), uint8_t(4 * y), 160, a});
      }
    }
    sprite = Sprite::Create(texture, 1.0f);
    Random::Seed(7);
    for (int i = 0; i < kSprites; ++i) {
      placements.push_back(Affine2D::TRS({Random::Range(0.0f, float(kWidth)), Random::Range(0.0f, float(kHeight))},
                                         Random::Range(0.0f, 360.0f), {1.5f, -1.5f}));
    }
  }
};

void RenderFrame(benchmark::State& state, RenderDevice& device) {
  static Scene scene;
  for (auto _ : state) {
    device.SetRenderTarget(nullptr);
    device.Clear(Color(0.1f, 0.1f, 0.2f, 1));
    for (const Affine2D& m : scene.placements) {
      DrawSprite(device, *scene.sprite, m, Color::White(), Material::DefaultSprite().get(), nullptr);
    }
    device.Present();
  }
}

void BM_FrameRender300Sprites_Software(benchmark::State& state) {
  auto device = SdlRenderDevice::CreateSoftware(kWidth, kHeight);
  RenderFrame(state, *device);
}
BENCHMARK(BM_FrameRender300Sprites_Software)->Unit(benchmark::kMillisecond);

void BM_FrameRender300Sprites_Null(benchmark::State& state) {
  NullRenderDevice device(kWidth, kHeight);
  RenderFrame(state, device);
}
BENCHMARK(BM_FrameRender300Sprites_Null)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nv1
