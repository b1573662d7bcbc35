#include "engine/render/Texture.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/Errors.h"
#include "engine/core/FileDescriptor.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace nv1 {
namespace {

std::atomic<uint64_t> nextTextureId{1};

uint8_t ToByte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

// libpng reports an error by a long jump back to the last setjmp. Every function that sets one
// keeps only plain values in its frame, so the jump skips no destructor; the message waits here
// for the exception thrown once the jump has landed.
struct PngErrorText {
  char text[200] = "unknown error";
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

// Warnings (odd colour profiles, ancillary chunks with bad checksums, which libpng drops) do not
// stop a decode, and the game's log is no place for them.
void OnPngWarning(png_structp, png_const_charp) {}

struct PngInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t length) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (length > input->size - input->offset) png_error(png, "unexpected end of data");
  std::memcpy(out, input->data + input->offset, length);
  input->offset += length;
}

// Decodes into straight RGBA8: palettes, grey, low bit depths and tRNS are expanded, 16-bit
// channels keep their high byte, opaque images get alpha 255. No gamma is applied, so the bytes
// are the file's own.
class PngDecoder {
 public:
  explicit PngDecoder(std::span<const uint8_t> bytes) : input_{bytes.data(), bytes.size(), 0} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_, OnPngError, OnPngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngDecoder() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  // Reads up to the image data and sets the expansion up; false (see error()) when the bytes
  // are not a PNG or the header is damaged.
  bool ReadHeader(uint32_t* width, uint32_t* height) noexcept {
    if (!info_) return Fail("out of memory");
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_read_fn(png_, &input_, ReadPngBytes);
    png_read_info(png_, info_);
    png_set_expand(png_);
    png_set_strip_16(png_);
    png_set_gray_to_rgb(png_);
    png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    *width = png_get_image_width(png_, info_);
    *height = png_get_image_height(png_, info_);
    if (png_get_rowbytes(png_, info_) != size_t(*width) * 4) return Fail("unexpected row layout");
    return true;
  }

  // Every row (all passes of an interlaced image) into rows[0..height). What follows the image
  // data is not read: nothing in it changes the pixels.
  bool ReadRows(png_bytepp rows) noexcept {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_image(png_, rows);
    return true;
  }

  const char* error() const { return error_.text; }

 private:
  bool Fail(const char* message) {
    std::snprintf(error_.text, sizeof error_.text, "%s", message);
    return false;
  }

  PngInput input_;
  PngErrorText error_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

class PngEncoder {
 public:
  PngEncoder() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, OnPngError, OnPngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngEncoder() { png_destroy_write_struct(&png_, &info_); }
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // 8-bit RGBA, not interlaced, libpng's default compression and filters.
  bool WriteRgba(std::FILE* file, uint32_t width, uint32_t height, png_bytepp rows) noexcept {
    if (!info_) {
      std::snprintf(error_.text, sizeof error_.text, "out of memory");
      return false;
    }
    if (setjmp(png_jmpbuf(png_))) return false;
    png_init_io(png_, file);
    png_set_IHDR(png_, info_, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    png_write_image(png_, rows);
    png_write_end(png_, nullptr);
    return true;
  }

  const char* error() const { return error_.text; }

 private:
  PngErrorText error_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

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
  const FileBytes bytes = FileDescriptor::ReadFile(path);
  return LoadFromMemory(bytes.span(), path);
}

namespace {

// The image's size from its header, checked; InvalidDataError naming the source otherwise.
void ReadSize(PngDecoder& decoder, const std::string& sourceName, uint32_t& width, uint32_t& height) {
  if (!decoder.ReadHeader(&width, &height)) {
    throw InvalidDataError("[Texture] cannot decode image: " + sourceName + ": " + decoder.error());
  }
  if (uint64_t(width) * height * 4 > uint64_t(std::numeric_limits<int32_t>::max())) {
    throw InvalidDataError("[Texture] cannot decode image: " + sourceName + ": image too large (" +
                           std::to_string(width) + "x" + std::to_string(height) + ")");
  }
}

// Every row into `pixels` (width x height x 4 bytes) once the header is read.
bool ReadRows(PngDecoder& decoder, uint8_t* pixels, uint32_t width, uint32_t height) {
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = pixels + size_t(y) * width * 4;
  return decoder.ReadRows(rows.data());
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& sourceName) {
  PngDecoder decoder(bytes);
  uint32_t width = 0, height = 0;
  ReadSize(decoder, sourceName, width, height);
  auto texture = std::make_shared<Texture>(int(width), int(height));
  if (!ReadRows(decoder, texture->mutablePixels().data(), width, height)) {
    throw InvalidDataError("[Texture] cannot decode image: " + sourceName + ": " + decoder.error());
  }
  texture->set_name(std::filesystem::path(sourceName).stem().string());
  texture->Touch();
  return texture;
}

std::shared_ptr<Texture> Texture::LoadFromCheckedMemory(std::span<const uint8_t> bytes,
                                                        const std::string& sourceName) {
  PngDecoder decoder(bytes);
  uint32_t width = 0, height = 0;
  ReadSize(decoder, sourceName, width, height);
  std::shared_ptr<Texture> texture(new Texture(Undecoded{}, int(width), int(height)));
  texture->encoded_.assign(bytes.begin(), bytes.end());
  texture->source_ = sourceName;
  texture->set_name(std::filesystem::path(sourceName).stem().string());
  return texture;
}

Texture::Texture(Undecoded, int width, int height) : id_(nextTextureId++) {
  width_ = width;
  height_ = height;
}

void Texture::DecodeRows() const {
  std::vector<uint8_t> encoded = std::move(encoded_);
  encoded_.clear();
  pixels_.assign(size_t(width_) * height_ * 4, 0);
  PngDecoder decoder(encoded);
  uint32_t width = 0, height = 0;
  if (!decoder.ReadHeader(&width, &height) || int(width) != width_ || int(height) != height_ ||
      !ReadRows(decoder, pixels_.data(), width, height)) {
    pixels_.assign(pixels_.size(), 0);
    Log::Error("[Texture] cannot decode image: " + source_ + ": " + decoder.error());
  }
}

void Texture::SavePng(const std::string& path) const {
  if (!encoded_.empty()) DecodeRows();
  if (pixels_.empty()) throw InvalidOperationError("[Texture] a render texture has no pixels to save; read it first: " + name_);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw IOError("[Texture] cannot write image: " + path + ": " + std::strerror(errno));
  std::vector<png_bytep> rows(static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y) rows[size_t(y)] = const_cast<uint8_t*>(pixels_.data()) + size_t(y) * width_ * 4;
  std::string failure;
  {
    PngEncoder encoder;
    if (!encoder.WriteRgba(file, uint32_t(width_), uint32_t(height_), rows.data())) failure = encoder.error();
  }
  if (std::fclose(file) != 0 && failure.empty()) failure = std::strerror(errno);
  if (!failure.empty()) {
    // A half-written picture would only mislead whoever opens it.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw IOError("[Texture] cannot write image: " + path + ": " + failure);
  }
}

Color32 Texture::GetPixel(int x, int y) const {
  if (!encoded_.empty()) DecodeRows();
  if (pixels_.empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (!encoded_.empty()) DecodeRows();
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
  Touch();
}

void Texture::Fill(Color32 c) {
  if (!encoded_.empty()) {  // every pixel is replaced: nothing to decode
    encoded_.clear();
    pixels_.assign(size_t(width_) * height_ * 4, 0);
  }
  // A pixel at a time, four bytes a step (a loop the compiler turns into wide stores).
  const uint8_t pixel[4] = {c.r, c.g, c.b, c.a};
  uint8_t* p = pixels_.data();
  for (size_t i = 0, n = pixels_.size() / 4; i < n; ++i) std::memcpy(p + 4 * i, pixel, 4);
  Touch();
}

}  // namespace nv1
