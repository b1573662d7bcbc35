#pragma once
// The render device: the narrow interface every renderer draws through. It draws textured
// triangles with per-vertex colours in target pixels (origin top-left, y down), with one of
// three blend modes, inside an optional clip rectangle, into the screen or a render texture.
// Backends: SdlRenderDevice (a window, or a software surface for headless runs and image
// tests) and NullRenderDevice (logic tests and benchmarks of logic).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace nv1 {

class RenderTexture;

enum class BlendMode {
  Alpha = 0,          // straight alpha: src * a + dst * (1 - a)
  Premultiplied = 1,  // colour already times alpha: src + dst * (1 - a)
  Additive = 2,       // src * a + dst
};

// Which image of a texture a draw samples. Silhouette is white with the texture's alpha (the
// additive colour-offset pass); Grey is the texture's luminance (disabled interface images).
enum class TextureVariant { Normal = 0, Silhouette = 1, Grey = 2 };

struct DrawVertex {
  Vector2 position;  // target pixels
  Color color;       // straight (not premultiplied) vertex colour, multiplies the texel
  Vector2 uv;        // 0..1, (0, 0) the top-left of the texture
};

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
};

class RenderDevice {
 public:
  RenderDevice();
  virtual ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // Size in pixels of the screen (the window's drawable or the software surface).
  virtual RectInt ScreenRect() const = 0;
  // Null for the screen. A released render texture is created first.
  virtual void SetRenderTarget(RenderTexture* target) = 0;
  virtual RenderTexture* renderTarget() const = 0;
  // Pixels of the current target; nullopt draws everywhere.
  virtual void SetClipRect(std::optional<RectInt> clip) = 0;
  // Fills the current target (inside the clip rectangle, when set) with the colour.
  virtual void Clear(Color color) = 0;
  // Draws indexed triangles; a null texture draws plain vertex colours. Indices come in threes.
  virtual void DrawGeometry(const Texture* texture, TextureVariant variant, std::span<const DrawVertex> vertices,
                            std::span<const int> indices, BlendMode blend) = 0;
  // Draws a texture whose texels first go through a colour transform, straight alpha: colour =
  // texel x mul + offset, alpha = texel alpha x mul.a + offset.a, each clamped to 0..1 (offsets
  // may be negative; a positive alpha offset shows the transparent texels too). Vertex colours
  // are not used: the caller folds them into mul.
  virtual void DrawColorTransformed(const Texture& texture, std::span<const DrawVertex> vertices,
                                    std::span<const int> indices, Color mul, Color offset) = 0;
  // Copies the screen (null) or a render texture into a new in-memory texture, straight alpha.
  virtual std::shared_ptr<Texture> ReadPixels(RenderTexture* source) = 0;
  // Shows the frame (windows) and starts counting a new frame's stats.
  virtual void Present() = 0;
  // False for a device nobody looks at, whose frames the pipeline need not draw (a headless
  // run's null device): the frame is counted and presented, nothing is walked or drawn.
  virtual bool drawsFrames() const { return true; }

  // Device surfaces of a render texture (RenderTexture::Create / Release call these).
  virtual bool CreateRenderTarget(RenderTexture& texture) = 0;
  virtual void ReleaseRenderTarget(RenderTexture& texture) = 0;
  // Drops every upload made from a texture that is going away.
  virtual void ForgetTexture(uint64_t textureId) = 0;

  const RenderStats& frameStats() const { return frameStats_; }
  const RenderStats& lastFrameStats() const { return lastFrameStats_; }

  // The device renderers draw through in this process: set by whoever creates the window or
  // the headless surface, none in logic tests that never draw.
  static RenderDevice* Current();
  static void SetCurrent(RenderDevice* device);
  // Every live device forgets the texture (called by ~Texture and RenderTexture::Release).
  static void ForgetTextureEverywhere(uint64_t textureId);
  static void ReleaseRenderTargetEverywhere(RenderTexture& texture);

 protected:
  // Before drawing into a target: one created before this device existed (no surface here) or
  // released gets its surface now.
  void EnsureTargetSurface(RenderTexture& target, bool hasSurfaceHere);
  void CountDraw(size_t indexCount) {
    ++frameStats_.drawCalls;
    frameStats_.triangles += int(indexCount / 3);
  }
  void EndFrameStats() {
    lastFrameStats_ = frameStats_;
    frameStats_ = {};
  }

 private:
  RenderStats frameStats_;
  RenderStats lastFrameStats_;
};

}  // namespace nv1
