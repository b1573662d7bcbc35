#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

#include "engine/core/Errors.h"
#include "engine/render/RenderDevice.h"

namespace nv1 {
namespace {

std::atomic<uint64_t> nextTextureId{1};

uint8_t ToByte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

// Takes any SDL surface to our byte order (R, G, B, A in memory).
std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, const std::string& sourceName) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) throw InvalidDataError("[Texture] cannot convert image: " + sourceName + ": " + SDL_GetError());
  auto texture = std::make_shared<Texture>(rgba->w, rgba->h);
  auto& px = texture->mutablePixels();
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(px.data() + size_t(y) * rgba->w * 4, static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  texture->set_name(std::filesystem::path(sourceName).stem().string());
  texture->Touch();
  return texture;
}

}  // namespace

Color32 Color32::FromColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Texture::Texture(int width, int height, Color32 fill) : id_(nextTextureId++) {
  if (width < 1 || height < 1) {
    throw ArgumentError("Texture size must be positive: " + std::to_string(width) + "x" + std::to_string(height));
  }
  width_ = width;
  height_ = height;
  pixels_.resize(size_t(width) * height * 4);
  // The new pixels are clear already; an image decoded into them is filled only once.
  if (fill.r | fill.g | fill.b | fill.a) Fill(fill);
  else Touch();
}

Texture::Texture(DeviceOnly, int width, int height) : id_(nextTextureId++) {
  if (width < 1 || height < 1) {
    throw ArgumentError("Texture size must be positive: " + std::to_string(width) + "x" + std::to_string(height));
  }
  width_ = width;
  height_ = height;
}

Texture::~Texture() { RenderDevice::ForgetTextureEverywhere(id_); }

void Texture::Resize(int width, int height) {
  if (width < 1 || height < 1) {
    throw ArgumentError("Texture size must be positive: " + std::to_string(width) + "x" + std::to_string(height));
  }
  width_ = width;
  height_ = height;
  if (!pixels_.empty()) pixels_.assign(size_t(width) * height * 4, 0);
  Touch();
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) throw IOError("[Texture] image file not found: " + path);
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) throw InvalidDataError("[Texture] cannot decode image: " + path + ": " + IMG_GetError());
  return FromSurface(loaded, path);
}

std::shared_ptr<Texture> Texture::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& sourceName) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) throw InvalidDataError("[Texture] cannot decode image: " + sourceName + ": " + IMG_GetError());
  return FromSurface(loaded, sourceName);
}

void Texture::SavePng(const std::string& path) const {
  if (pixels_.empty()) throw InvalidOperationError("[Texture] a render texture has no pixels to save; read it first: " + name_);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                            width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) throw IOError("[Texture] cannot write image: " + path + ": " + SDL_GetError());
  int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) throw IOError("[Texture] cannot write image: " + path + ": " + IMG_GetError());
}

Color32 Texture::GetPixel(int x, int y) const {
  if (pixels_.empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
  Touch();
}

void Texture::Fill(Color32 c) {
  // A pixel at a time, four bytes a step (a loop the compiler turns into wide stores).
  const uint8_t pixel[4] = {c.r, c.g, c.b, c.a};
  uint8_t* p = pixels_.data();
  for (size_t i = 0, n = pixels_.size() / 4; i < n; ++i) std::memcpy(p + 4 * i, pixel, 4);
  Touch();
}

}  // namespace nv1
