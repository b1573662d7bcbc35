#pragma once
// The render device that draws every pixel itself (see SpanDrawer): headless runs, screenshots
// and image tests, and windows where SDL finds no accelerated renderer. The screen and every
// render texture are RGBA8 buffers of its own; a window device copies the screen into the
// window's surface when the frame is presented.
//
// Textures are sampled nearest or bilinear as their filter mode asks, clamped or repeated as
// their wrap mode asks. Each (texture, variant, blend) pairing it meets is turned once into the
// texels it samples and kept until the texture's version moves or the texture goes away. The
// flash material's colour transform runs per pixel on the sampled texels, so an animated
// offset costs no copies.
//
// Triangles are queued and drawn when something needs their pixels (a read, a present, a clear,
// another target) or a texture they sample is about to change. A queue big enough to be worth
// it is drawn by several threads, each taking its share of the target's rows (SpanRows), so the
// pixels come out as one thread would make them.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/SpanDrawer.h"

struct SDL_Window;

namespace nv1 {

class SoftwareRenderDevice final : public RenderDevice {
 public:
  // An off-screen device of width x height pixels; no display needed. Sizes below 1 are an
  // ArgumentError.
  static std::unique_ptr<SoftwareRenderDevice> Create(int width, int height);
  // Draws into a buffer the size of the window's surface and shows it there on Present.
  static std::unique_ptr<SoftwareRenderDevice> CreateForWindow(SDL_Window* window);
  ~SoftwareRenderDevice() override;

  RectInt ScreenRect() const override { return {0, 0, screen_.width, screen_.height}; }
  void SetRenderTarget(RenderTexture* target) override;
  RenderTexture* renderTarget() const override { return target_; }
  void SetClipRect(std::optional<RectInt> clip) override { clip_ = clip; }
  void Clear(Color color) override;
  void DrawGeometry(const Texture* texture, TextureVariant variant, std::span<const DrawVertex> vertices,
                    std::span<const int> indices, BlendMode blend) override;
  void DrawColorTransformed(const Texture& texture, std::span<const DrawVertex> vertices, std::span<const int> indices,
                            Color mul, Color offset) override;
  std::shared_ptr<Texture> ReadPixels(RenderTexture* source) override;
  void Present() override;
  bool CreateRenderTarget(RenderTexture& texture) override;
  void ReleaseRenderTarget(RenderTexture& texture) override;
  void ForgetTexture(uint64_t textureId) override;

 private:
  struct Surface {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    PixelSurface View() { return {pixels.data(), width, height}; }
  };
  // Texels made from a texture for one variant and one reading of its colour (straight for
  // alpha and additive blending, premultiplied for premultiplied blending).
  struct Derived {
    uint64_t version = 0;
    int width = 0, height = 0;
    bool repeat = false;  // how the frame around the texels was filled
    std::vector<uint32_t> texels;  // (width + 2) x (height + 2): the texels in a frame of one
  };
  struct DerivedKey {
    uint64_t texture = 0;
    int kind = 0;
    bool operator==(const DerivedKey&) const = default;
  };
  struct DerivedKeyHash {
    size_t operator()(const DerivedKey& k) const { return std::hash<uint64_t>()(k.texture * 8 + uint64_t(k.kind)); }
  };

  // A triangle waiting to be drawn, with what it samples (the texels stay the device's until
  // the queue is drawn: whatever would change them draws the queue first).
  struct QueuedTriangle {
    SpanTexture texture;
    SpanColourTransform transform;
    bool textured = false;
    SpanBlend blend = SpanBlend::Over;
    RectInt clip;
    DrawVertex a, b, c;
  };
  class RowWorkers;

  SoftwareRenderDevice(int width, int height);
  // Draws what is queued (on this thread alone when asked).
  void Flush(bool oneThread = false);
  Surface* CurrentSurface();
  RectInt EffectiveClip(const Surface& surface) const;
  std::optional<SpanTexture> SourceFor(const Texture& texture, TextureVariant variant, bool premultipliedInput);
  void DrawTriangles(const SpanTexture* source, std::span<const DrawVertex> vertices, std::span<const int> indices,
                     SpanBlend blend);
  void MarkTargetDrawn();

  SDL_Window* window_ = nullptr;
  Surface screen_;
  std::unordered_map<uint64_t, Surface> targets_;
  std::unordered_map<DerivedKey, Derived, DerivedKeyHash> derived_;
  RenderTexture* target_ = nullptr;
  std::optional<RectInt> clip_;
  std::vector<DrawVertex> white_;  // scratch of DrawColorTransformed
  std::vector<QueuedTriangle> queue_;
  Surface* queueSurface_ = nullptr;  // where the queue draws
  int64_t queuedPixels_ = 0;         // about how many pixels it covers
  std::unique_ptr<RowWorkers> workers_;  // started when a queue first needs them
};

}  // namespace nv1
