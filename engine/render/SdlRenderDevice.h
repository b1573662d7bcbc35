#pragma once
// The render device over SDL2's accelerated renderer, for windows on a machine with a GPU
// (without one, CreateForWindow hands out a SoftwareRenderDevice on the window instead).
// Premultiplied blending uses a custom blend mode where the renderer has one; where it has
// none the device draws an un-premultiplied copy of the texture with straight alpha, which
// gives the same result for premultiplied texels. The colour offset of the flash material
// arrives as a separate additive draw of the Silhouette variant when it only adds light; a
// darkening or alpha offset draws a copy of the texture with the colour transform applied on
// the CPU, kept in a small cache by texture and transform (see SpriteDrawing.h).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderDevice.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace nv1 {

class SdlRenderDevice final : public RenderDevice {
 public:
  // The device for a window: SDL's accelerated renderer, else (or when software is preferred)
  // our own rasteriser presenting into the window's surface. Throws InvalidOperationError when
  // neither can be made.
  static std::unique_ptr<RenderDevice> CreateForWindow(SDL_Window* window, bool preferSoftware = false);
  ~SdlRenderDevice() override;

  bool supportsPremultipliedBlend() const { return premultipliedBlend_ != 0; }
  const std::string& rendererName() const { return rendererName_; }

  RectInt ScreenRect() const override;
  void SetRenderTarget(RenderTexture* target) override;
  RenderTexture* renderTarget() const override { return target_; }
  void SetClipRect(std::optional<RectInt> clip) override;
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
  // Internal images made from a texture: the three public variants plus the un-premultiplied
  // copy premultiplied draws use where the renderer has no premultiplied blend mode.
  enum class Image { Normal, Silhouette, Grey, Unpremultiplied };
  struct Upload {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
  };

  SdlRenderDevice() = default;
  void Init(SDL_Renderer* renderer);
  SDL_Texture* SourceFor(const Texture& texture, Image image);
  SDL_Texture* TransformedSourceFor(const Texture& texture, Color mul, Color offset);
  std::vector<uint8_t> ReadTargetBytes(SDL_Texture* target, int width, int height);
  void ApplyTargetAndClip();
  void MarkTargetDrawn();
  void SubmitTriangles(SDL_Texture* source, std::span<const DrawVertex> vertices, std::span<const int> indices);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int premultipliedBlend_ = 0;  // SDL_BlendMode value, 0 when unsupported
  std::string rendererName_;
  RenderTexture* target_ = nullptr;
  std::optional<RectInt> clip_;
  std::map<std::pair<uint64_t, Image>, Upload> uploads_;
  std::map<uint64_t, SDL_Texture*> targets_;
  // Colour-transformed copies by (texture id, transform in 8-bit steps), the least recently
  // used one dropped beyond kTransformedCacheSize.
  static constexpr size_t kTransformedCacheSize = 128;
  struct TransformedUpload {
    Upload upload;
    uint64_t lastUse = 0;
  };
  std::map<std::pair<uint64_t, uint64_t>, TransformedUpload> transformed_;
  uint64_t transformUseCounter_ = 0;
  std::vector<uint8_t> scratch_;
  // Scratch buffers of DrawGeometry, kept to avoid allocating every draw.
  std::vector<DrawVertex> tinted_;         // the caller's vertices with the blend's colour rule applied
  std::vector<SDL_Vertex> converted_;
};

}  // namespace nv1
