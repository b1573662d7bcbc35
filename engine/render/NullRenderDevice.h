#pragma once
// A device that draws nothing: it keeps the target, clip and statistics so logic tests and
// logic benchmarks run the whole render path without a display or pixels.
#include "engine/render/RenderDevice.h"

namespace nv1 {

class NullRenderDevice final : public RenderDevice {
 public:
  NullRenderDevice(int width, int height) : screen_{0, 0, width, height} {}

  RectInt ScreenRect() const override { return screen_; }
  void SetRenderTarget(RenderTexture* target) override;
  RenderTexture* renderTarget() const override { return target_; }
  void SetClipRect(std::optional<RectInt> clip) override { clip_ = clip; }
  std::optional<RectInt> clipRect() const { return clip_; }
  void Clear(Color) override { ++clears_; }
  void DrawGeometry(const Texture* texture, TextureVariant variant, std::span<const DrawVertex> vertices,
                    std::span<const int> indices, BlendMode blend) override;
  void DrawColorTransformed(const Texture& texture, std::span<const DrawVertex> vertices, std::span<const int> indices,
                            Color, Color) override {
    DrawGeometry(&texture, TextureVariant::Normal, vertices, indices, BlendMode::Alpha);
  }
  std::shared_ptr<Texture> ReadPixels(RenderTexture* source) override;
  void Present() override { EndFrameStats(); }
  bool CreateRenderTarget(RenderTexture&) override { return true; }
  void ReleaseRenderTarget(RenderTexture& texture) override;
  void ForgetTexture(uint64_t) override {}

  int clears() const { return clears_; }
  // Off for a run nobody sees (the game headless): RenderPipeline then skips its frames. On by
  // default, so tests and benchmarks still walk the whole render path.
  bool drawsFrames() const override { return drawsFrames_; }
  void set_drawsFrames(bool draws) { drawsFrames_ = draws; }

 private:
  RectInt screen_;
  RenderTexture* target_ = nullptr;
  std::optional<RectInt> clip_;
  int clears_ = 0;
  bool drawsFrames_ = true;
};

}  // namespace nv1
