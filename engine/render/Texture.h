#pragma once
// A texture: RGBA8 pixels kept in memory (rows top to bottom, bytes R, G, B, A) with the
// sampling settings the renderers use. Devices upload it lazily and re-upload when its version
// moves, so code may edit pixels freely between frames. A render texture is a Texture whose
// pixels live on the device (see RenderTexture).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace nv1 {

enum class FilterMode { Point = 0, Bilinear = 1 };
enum class TextureWrapMode { Clamp = 0, Repeat = 1 };

// One pixel as stored: 8-bit channels.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
  static Color32 FromColor(Color c);
  Color ToColor() const { return Color::FromBytes(r, g, b, a); }
};

class Texture {
 public:
  // A texture of the given size filled with one colour. Sizes below 1 are an ArgumentError.
  Texture(int width, int height, Color32 fill = {});
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // PNG (every colour type and bit depth, as straight RGBA8) from a file or from memory. A
  // missing file is an IOError, damaged or truncated bytes an InvalidDataError; both name the
  // source.
  static std::shared_ptr<Texture> LoadFile(const std::string& path);
  static std::shared_ptr<Texture> LoadFromMemory(std::span<const uint8_t> bytes, const std::string& sourceName);
  // PNG bytes whose integrity the caller has checked (a package file that matched its
  // manifest's hash): the header is read now, the rows at the first use of the pixels, so an
  // image nobody reads (a headless run draws nothing) is never decoded. A damaged header is an
  // InvalidDataError now; rows that fail to decode later are logged with the source's name and
  // left clear.
  static std::shared_ptr<Texture> LoadFromCheckedMemory(std::span<const uint8_t> bytes, const std::string& sourceName);
  // Writes a PNG; an IOError names the path when it cannot be written.
  void SavePng(const std::string& path) const;

  int width() const { return width_; }
  int height() const { return height_; }
  Vector2 size() const { return {float(width_), float(height_)}; }

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }

  // True when the colour channels are already multiplied by alpha (render textures are).
  bool premultiplied() const { return premultiplied_; }
  void set_premultiplied(bool v) { premultiplied_ = v; Touch(); }
  FilterMode filterMode() const { return filter_; }
  void set_filterMode(FilterMode m) { filter_ = m; Touch(); }
  TextureWrapMode wrapMode() const { return wrap_; }
  void set_wrapMode(TextureWrapMode m) { wrap_ = m; Touch(); }

  virtual bool IsRenderTexture() const { return false; }

  Color32 GetPixel(int x, int y) const;  // (0, 0) is the top-left pixel; clamped to the edges
  void SetPixel(int x, int y, Color32 c);
  void Fill(Color32 c);
  const std::vector<uint8_t>& pixels() const {
    if (!encoded_.empty()) DecodeRows();
    return pixels_;
  }
  // Direct access; call Touch() after changing the bytes.
  std::vector<uint8_t>& mutablePixels() {
    if (!encoded_.empty()) DecodeRows();
    return pixels_;
  }
  // Whether the rows of a lazily loaded image are still undecoded.
  bool undecoded() const { return !encoded_.empty(); }
  void Touch() { ++version_; }

  // Unique for the process; devices key their uploads by it.
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

 protected:
  // For render textures: no pixels kept in memory.
  struct DeviceOnly {};
  Texture(DeviceOnly, int width, int height);
  void Resize(int width, int height);

 private:
  struct Undecoded {};
  Texture(Undecoded, int width, int height);
  void DecodeRows() const;

  int width_ = 0;
  int height_ = 0;
  // The pixels, decoded from encoded_ (then emptied) at their first use when loaded lazily.
  mutable std::vector<uint8_t> pixels_;
  mutable std::vector<uint8_t> encoded_;
  std::string source_;
  std::string name_;
  bool premultiplied_ = false;
  FilterMode filter_ = FilterMode::Bilinear;
  TextureWrapMode wrap_ = TextureWrapMode::Clamp;
  uint64_t id_ = 0;
  uint64_t version_ = 1;
};

}  // namespace nv1
