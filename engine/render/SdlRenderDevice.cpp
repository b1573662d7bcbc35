/*
 * Draws triangles through an SDL renderer, into the window or a render texture. A textured draw
 * first gets an SDL texture from SourceFor or, with a colour transform baked in, from
 * TransformedSourceFor; both cache by texture id and rebuild when the version changes.
 * SubmitTriangles then sends the vertices. target_ and clip_ hold the drawing state, so code that
 * switches the SDL target for its own work ends with ApplyTargetAndClip.
 */
#include "engine/render/SdlRenderDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SoftwareRenderDevice.h"

namespace nv1 {
namespace {

// A packed 32-bit format, whose byte order depends on the machine, so RGBA bytes go through
// ConvertPixels before they are uploaded.
constexpr Uint32 kDeviceFormat = SDL_PIXELFORMAT_ARGB8888;

Uint8 ToByte(float v) { return Uint8(std::lround(Clamp01(v) * 255.0f)); }

// Derives an internal image from RGBA bytes in place.
void DeriveSilhouette(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
}
void DeriveGrey(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    // The weights add up to 1000 and the 500 rounds to nearest: white stays 255, pure red gives
    // (76245 + 500) / 1000 = 76.
    int lum = (299 * px[i] + 587 * px[i + 1] + 114 * px[i + 2] + 500) / 1000;
    px[i] = px[i + 1] = px[i + 2] = uint8_t(std::min(lum, 255));
  }
}
void DeriveUnpremultiplied(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    int a = px[i + 3];
    // Half of alpha is added to round: 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0
    // would divide by zero, and the cap covers a colour larger than its alpha.
    for (int c = 0; c < 3; ++c) px[i + c] = a == 0 ? 0 : uint8_t(std::min(255, (px[i + c] * 255 + a / 2) / a));
  }
}

}  // namespace

// Throws for a null window or when SDL cannot be loaded. A renderer that cannot be created leads
// to the software device instead. The device destroys its renderer but not the window.
std::unique_ptr<RenderDevice> SdlRenderDevice::CreateForWindow(SDL_Window* window, bool preferSoftware) {
  if (!window) throw ArgumentNullError("SdlRenderDevice needs a window");
  std::string missing;
  if (!SdlLibrary::Load(&missing)) throw InvalidOperationError("[SdlRenderDevice] " + missing);
  SDL_Renderer* renderer = nullptr;
  if (!preferSoftware) renderer = Sdl().CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  // Without a GPU our own rasteriser draws: SDL's software renderer is several times slower.
  if (!renderer) return SoftwareRenderDevice::CreateForWindow(window);
  std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
  device->window_ = window;
  device->Init(renderer);
  return device;
}

void SdlRenderDevice::Init(SDL_Renderer* renderer) {
  renderer_ = renderer;
  SDL_RendererInfo info{};
  Sdl().GetRendererInfo(renderer_, &info);
  rendererName_ = info.name ? info.name : "";
  // A custom mode is accepted only by renderers that can blend with it; probe once.
  SDL_BlendMode pm = Sdl().ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  // SetTextureBlendMode is where an unsupported mode is refused, so it is tried on a throwaway
  // texture. DrawGeometry takes a premultipliedBlend_ of 0 to mean that the mode is not available.
  SDL_Texture* probe = Sdl().CreateTexture(renderer_, kDeviceFormat, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (probe && Sdl().SetTextureBlendMode(probe, pm) == 0) premultipliedBlend_ = int(pm);
  if (probe) Sdl().DestroyTexture(probe);
  Sdl().SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderDevice::~SdlRenderDevice() {
  // Textures go before the renderer, because destroying an SDL renderer also frees its textures
  // and would leave these handles dangling.
  for (auto& [key, upload] : uploads_) Sdl().DestroyTexture(upload.texture);
  for (auto& [id, target] : targets_) Sdl().DestroyTexture(target);
  for (auto& [key, entry] : transformed_) Sdl().DestroyTexture(entry.upload.texture);
  transformed_.clear();
  uploads_.clear();
  targets_.clear();
  if (renderer_) Sdl().DestroyRenderer(renderer_);
}

RectInt SdlRenderDevice::ScreenRect() const {
  int w = 0, h = 0;
  Sdl().GetRendererOutputSize(renderer_, &w, &h);
  return {0, 0, w, h};
}

void SdlRenderDevice::ApplyTargetAndClip() {
  SDL_Texture* target = nullptr;
  if (target_) {
    auto it = targets_.find(target_->id());
    if (it != targets_.end()) target = it->second;
  }
  // The target is set before the clip, because SDL changes the clip in force along with the
  // target. Null, also used when the target has no surface, is the screen.
  Sdl().SetRenderTarget(renderer_, target);
  if (clip_) {
    SDL_Rect r{clip_->x, clip_->y, clip_->width, clip_->height};
    Sdl().RenderSetClipRect(renderer_, &r);
  } else {
    Sdl().RenderSetClipRect(renderer_, nullptr);
  }
}

void SdlRenderDevice::SetRenderTarget(RenderTexture* target) {
  if (target) EnsureTargetSurface(*target, targets_.count(target->id()) != 0);
  target_ = target;
  // The old clip was meant for the old target, so a new one starts unclipped and callers set the
  // clip after the target.
  clip_.reset();
  ApplyTargetAndClip();
}

void SdlRenderDevice::SetClipRect(std::optional<RectInt> clip) {
  clip_ = clip;
  ApplyTargetAndClip();
}

// Raises the target's content version, by which SourceFor sees that its silhouette, grey or
// unpremultiplied copy is out of date.
void SdlRenderDevice::MarkTargetDrawn() {
  if (target_) target_->MarkContentChanged();
}

void SdlRenderDevice::Clear(Color color) {
  Sdl().SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
  // RenderClear ignores the clip rectangle, so a clipped clear fills the rectangle instead, with
  // blending off so that a transparent colour replaces the pixels too.
  if (clip_) {
    Sdl().SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_Rect r{clip_->x, clip_->y, clip_->width, clip_->height};
    Sdl().RenderFillRect(renderer_, &r);
    Sdl().SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  } else {
    Sdl().RenderClear(renderer_);
  }
  MarkTargetDrawn();
}

// Reads a target, or the screen for null, as RGBA rows of width * 4 bytes. It restores the current
// target and clip, so it can run in the middle of a draw. A failed read is logged and the buffer
// returned anyway.
std::vector<uint8_t> SdlRenderDevice::ReadTargetBytes(SDL_Texture* target, int width, int height) {
  std::vector<uint8_t> bytes(size_t(width) * height * 4);
  Sdl().SetRenderTarget(renderer_, target);
  Sdl().RenderSetClipRect(renderer_, nullptr);
  if (Sdl().RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, bytes.data(), width * 4) != 0) {
    Log::Error(std::string("[SdlRenderDevice] cannot read pixels: ") + Sdl().GetError());
  }
  ApplyTargetAndClip();
  return bytes;
}

// Returns null when there is nothing to draw. The texture stays the device's: a render texture's
// normal image is its live surface, anything else a cached copy with one entry per id and image.
SDL_Texture* SdlRenderDevice::SourceFor(const Texture& texture, Image image) {
  const bool isTarget = texture.IsRenderTexture();
  SDL_Texture* targetTexture = nullptr;
  if (isTarget) {
    auto it = targets_.find(texture.id());
    if (it == targets_.end()) return nullptr;  // released: nothing to show
    targetTexture = it->second;
    if (image == Image::Normal) return targetTexture;
  }
  const uint64_t version =
      isTarget ? static_cast<const RenderTexture&>(texture).contentVersion() : texture.version();
  Upload& upload = uploads_[{texture.id(), image}];
  if (upload.texture && upload.version == version) return upload.texture;

  // This is a copy, so the derivations leave the texture's own pixels alone. A render texture is
  // read back again whenever it was drawn into since the last derivation.
  std::vector<uint8_t> bytes =
      isTarget ? ReadTargetBytes(targetTexture, texture.width(), texture.height()) : texture.pixels();
  switch (image) {
    case Image::Normal: break;
    case Image::Silhouette: DeriveSilhouette(bytes); break;
    case Image::Grey: DeriveGrey(bytes); break;
    case Image::Unpremultiplied: DeriveUnpremultiplied(bytes); break;
  }
  if (upload.texture && (upload.width != texture.width() || upload.height != texture.height())) {
    Sdl().DestroyTexture(upload.texture);
    upload.texture = nullptr;
  }
  if (!upload.texture) {
    upload.texture = Sdl().CreateTexture(renderer_, kDeviceFormat, SDL_TEXTUREACCESS_STATIC, texture.width(), texture.height());
    if (!upload.texture) {
      Log::Error("[SdlRenderDevice] cannot upload texture " + texture.name() + ": " + Sdl().GetError());
      // The lookup above added this entry, so it is removed again and the next draw retries. The
      // upload reference is dead from here on.
      uploads_.erase({texture.id(), image});
      return nullptr;
    }
    upload.width = texture.width();
    upload.height = texture.height();
  }
  scratch_.resize(bytes.size());
  Sdl().ConvertPixels(texture.width(), texture.height(), SDL_PIXELFORMAT_RGBA32, bytes.data(), texture.width() * 4,
                    kDeviceFormat, scratch_.data(), texture.width() * 4);
  Sdl().UpdateTexture(upload.texture, nullptr, scratch_.data(), texture.width() * 4);
  Sdl().SetTextureScaleMode(upload.texture,
                          texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  upload.version = version;
  return upload.texture;
}

// Draws with a texture or, for null, in plain vertex colours. Image and blend mode are chosen
// together: a premultiplied texture uses the custom mode if Init found it usable, else alpha
// blending over an unpremultiplied copy.
void SdlRenderDevice::DrawGeometry(const Texture* texture, TextureVariant variant, std::span<const DrawVertex> vertices,
                                   std::span<const int> indices, BlendMode blend) {
  if (vertices.empty() || indices.size() < 3) return;
  const bool nativePremultiplied = blend == BlendMode::Premultiplied && premultipliedBlend_ != 0;
  Image image = variant == TextureVariant::Silhouette ? Image::Silhouette
                : variant == TextureVariant::Grey     ? Image::Grey
                                                      : Image::Normal;
  // Alpha blending multiplies by alpha again: half-transparent white stored as 128 would come out
  // near 64, so it is divided back to 255 first.
  if (blend == BlendMode::Premultiplied && !nativePremultiplied && image == Image::Normal) image = Image::Unpremultiplied;

  SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                       : nativePremultiplied        ? SDL_BlendMode(premultipliedBlend_)
                                                    : SDL_BLENDMODE_BLEND;
  SDL_Texture* source = nullptr;
  if (texture) {
    source = SourceFor(*texture, image);
    if (!source) return;
    // SDL keeps this mode on the texture, and a cached one may still carry the mode of its last
    // draw.
    Sdl().SetTextureBlendMode(source, mode);
  } else {
    Sdl().SetRenderDrawBlendMode(renderer_, mode);
  }

  const size_t callerIndexCount = indices.size() / 3 * 3;
  // A premultiplied blend multiplies the texel by the vertex colour as given, so the tint's
  // own alpha has to be folded into its colour channels first.
  tinted_.assign(vertices.begin(), vertices.end());
  for (DrawVertex& v : tinted_) {
    const Color c = v.color;
    if (nativePremultiplied) v.color = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    else if (blend == BlendMode::Premultiplied && !texture && c.a > 0) v.color = {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
  }
  SubmitTriangles(source, tinted_, indices);
  if (!texture) Sdl().SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  CountDraw(callerIndexCount);
  MarkTargetDrawn();
}

// Bakes texel * mul + offset into a copy of the pixels, alpha included, because vertex colours can
// multiply but not add. Transforms that round to the same key share the image built first.
SDL_Texture* SdlRenderDevice::TransformedSourceFor(const Texture& texture, Color mul, Color offset) {
  // Multipliers in 0..4 and offsets in -1..1, both in 8-bit steps: the output is 8-bit anyway.
  auto step = [](float v, float lo, float hi) { return uint64_t(std::lround((std::clamp(v, lo, hi) - lo) / (hi - lo) * 255)); };
  uint64_t key = 0;
  // Eight 8-bit steps fill the key, multipliers in the upper half. A multiplier of 1 gives 63.75,
  // stored as 64; an offset of 0 gives 127.5, stored as 128.
  for (float v : {mul.r, mul.g, mul.b, mul.a}) key = key << 8 | step(v, 0, 4);
  for (float v : {offset.r, offset.g, offset.b, offset.a}) key = key << 8 | step(v, -1, 1);
  TransformedUpload& entry = transformed_[{texture.id(), key}];
  entry.lastUse = ++transformUseCounter_;
  if (entry.upload.texture && entry.upload.version == texture.version()) return entry.upload.texture;
  // The new entry is already in the map and counted. Passing the limit drops the image unused for
  // longest; skipping entries without a texture keeps the new one from being chosen.
  if (!entry.upload.texture && transformed_.size() > kTransformedCacheSize) {
    auto oldest = transformed_.end();
    for (auto it = transformed_.begin(); it != transformed_.end(); ++it)
      if (it->second.upload.texture && (oldest == transformed_.end() || it->second.lastUse < oldest->second.lastUse))
        oldest = it;
    if (oldest != transformed_.end()) {
      Sdl().DestroyTexture(oldest->second.upload.texture);
      transformed_.erase(oldest);
    }
  }
  TransformedUpload& fresh = transformed_[{texture.id(), key}];
  std::vector<uint8_t> bytes = texture.pixels();
  const float m[4] = {mul.r, mul.g, mul.b, mul.a}, o[4] = {offset.r, offset.g, offset.b, offset.a};
  for (size_t i = 0; i + 3 < bytes.size(); i += 4)
    for (size_t c = 0; c < 4; ++c) bytes[i + c] = ToByte(bytes[i + c] / 255.0f * m[c] + o[c]);
  if (fresh.upload.texture && (fresh.upload.width != texture.width() || fresh.upload.height != texture.height())) {
    Sdl().DestroyTexture(fresh.upload.texture);
    fresh.upload.texture = nullptr;
  }
  if (!fresh.upload.texture) {
    fresh.upload.texture =
        Sdl().CreateTexture(renderer_, kDeviceFormat, SDL_TEXTUREACCESS_STATIC, texture.width(), texture.height());
    if (!fresh.upload.texture) {
      Log::Error("[SdlRenderDevice] cannot upload texture " + texture.name() + ": " + Sdl().GetError());
      transformed_.erase({texture.id(), key});
      return nullptr;
    }
    fresh.upload.width = texture.width();
    fresh.upload.height = texture.height();
  }
  scratch_.resize(bytes.size());
  Sdl().ConvertPixels(texture.width(), texture.height(), SDL_PIXELFORMAT_RGBA32, bytes.data(), texture.width() * 4,
                    kDeviceFormat, scratch_.data(), texture.width() * 4);
  Sdl().UpdateTexture(fresh.upload.texture, nullptr, scratch_.data(), texture.width() * 4);
  Sdl().SetTextureScaleMode(fresh.upload.texture,
                          texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  fresh.upload.version = texture.version();
  return fresh.upload.texture;
}

void SdlRenderDevice::DrawColorTransformed(const Texture& texture, std::span<const DrawVertex> vertices,
                                           std::span<const int> indices, Color mul, Color offset) {
  if (vertices.empty() || indices.size() < 3) return;
  if (texture.IsRenderTexture()) {  // camera output is never a flash sprite: draw it plainly
    DrawGeometry(&texture, TextureVariant::Normal, vertices, indices, BlendMode::Alpha);
    return;
  }
  SDL_Texture* source = TransformedSourceFor(texture, mul, offset);
  if (!source) return;
  Sdl().SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
  tinted_.assign(vertices.begin(), vertices.end());
  // The colour change is already in the pixels, so the caller's vertex colours are replaced and
  // only positions and uvs count.
  for (DrawVertex& v : tinted_) v.color = Color::White();
  SubmitTriangles(source, tinted_, indices);
  CountDraw(indices.size() / 3 * 3);
  MarkTargetDrawn();
}

// Sends whole triangles only, so 7 indices draw as 6. Callers set the blend mode beforehand and do
// the counting; a failed call is logged and they carry on.
void SdlRenderDevice::SubmitTriangles(SDL_Texture* source, std::span<const DrawVertex> vertices,
                                      std::span<const int> indices) {
  const int indexCount = int(indices.size() / 3 * 3);
  if (indexCount == 0) return;
  converted_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const DrawVertex& v = vertices[i];
    converted_[i].position = {v.position.x, v.position.y};
    converted_[i].color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
    converted_[i].tex_coord = {v.uv.x, v.uv.y};
  }
  if (Sdl().RenderGeometry(renderer_, source, converted_.data(), int(converted_.size()), indices.data(), indexCount) !=
      0) {
    Log::Error(std::string("[SdlRenderDevice] draw failed: ") + Sdl().GetError());
  }
}

// Null reads the screen, which has to happen before Present, as SDL does not keep the back
// buffer's contents after it. A render texture without a surface gives a texture of its size with
// nothing copied in.
std::shared_ptr<Texture> SdlRenderDevice::ReadPixels(RenderTexture* source) {
  if (source) {
    auto it = targets_.find(source->id());
    auto copy = std::make_shared<Texture>(source->width(), source->height());
    copy->set_premultiplied(true);
    if (it != targets_.end()) {
      copy->mutablePixels() = ReadTargetBytes(it->second, source->width(), source->height());
      copy->Touch();
    }
    return copy;
  }
  RectInt screen = ScreenRect();
  auto copy = std::make_shared<Texture>(screen.width, screen.height);
  copy->mutablePixels() = ReadTargetBytes(nullptr, screen.width, screen.height);
  copy->Touch();
  return copy;
}

void SdlRenderDevice::Present() {
  Sdl().RenderPresent(renderer_);
  EndFrameStats();
}

// An existing surface is kept with its size and pixels, so a new size needs a release first, as
// RenderTexture::SetSize does.
bool SdlRenderDevice::CreateRenderTarget(RenderTexture& texture) {
  auto it = targets_.find(texture.id());
  if (it != targets_.end()) return true;
  SDL_Texture* target =
      Sdl().CreateTexture(renderer_, kDeviceFormat, SDL_TEXTUREACCESS_TARGET, texture.width(), texture.height());
  if (!target) {
    Log::Error("[SdlRenderDevice] cannot create render texture " + texture.name() + ": " + Sdl().GetError());
    return false;
  }
  Sdl().SetTextureScaleMode(target, texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  // A new target texture holds undefined pixels until it is cleared.
  Sdl().SetRenderTarget(renderer_, target);
  Sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  Sdl().RenderClear(renderer_);
  // Stored before the state is restored, so that ApplyTargetAndClip finds the surface if this
  // texture is already the current target.
  targets_[texture.id()] = target;
  ApplyTargetAndClip();
  return true;
}

void SdlRenderDevice::ReleaseRenderTarget(RenderTexture& texture) {
  // Drawing must not go on into a destroyed surface, so it falls back to the unclipped screen.
  if (target_ == &texture) {
    target_ = nullptr;
    clip_.reset();
  }
  auto it = targets_.find(texture.id());
  if (it != targets_.end()) {
    Sdl().DestroyTexture(it->second);
    targets_.erase(it);
  }
  // The surface has left targets_ by now, so this drops only the derived copies.
  ForgetTexture(texture.id());
  ApplyTargetAndClip();
}

// The id is only the first half of both cache keys, beside a colour transform or an image, so
// several entries can match and each map is scanned to its end.
void SdlRenderDevice::ForgetTexture(uint64_t textureId) {
  for (auto it = transformed_.begin(); it != transformed_.end();) {
    if (it->first.first == textureId) {
      Sdl().DestroyTexture(it->second.upload.texture);
      it = transformed_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    if (it->first.first == textureId) {
      Sdl().DestroyTexture(it->second.texture);
      it = uploads_.erase(it);
    } else {
      ++it;
    }
  }
  auto t = targets_.find(textureId);
  if (t != targets_.end()) {
    if (target_ && target_->id() == textureId) target_ = nullptr;
    Sdl().DestroyTexture(t->second);
    targets_.erase(t);
  }
}

}  // namespace nv1
