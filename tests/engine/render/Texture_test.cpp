/*
 * Encodes small PNGs in memory with libpng and decodes them through Texture, comparing pixels,
 * sizes, names and errors. PngSource describes an image, Row and WithKey fill one in, Encode turns
 * it into bytes, and PixelsOf reads the decoded texture back. NoisyRgba supplies good bytes that
 * the damage and truncation tests then break, with ExpectDecodeError checking the error's type and
 * opening words. Other tests cover decoding put off until first use, and saving to and loading
 * from files.
 */
#include "engine/render/Texture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace nv1 {
namespace {

// A PNG written by libpng from raw samples, so every colour type and bit depth can be made.
struct PngSource {
  int width = 1;
  int height = 1;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint16_t> samples;  // row by row, channel by channel (palette indices for palettes)
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;  // the palette's tRNS, may be shorter than the palette
  std::optional<png_color_16> key;    // the tRNS colour of grey and RGB images
  bool gamma = false;                 // adds a gAMA chunk, which the decode must not apply
};

// Grey and palette images fall to the default of one sample per pixel, since a palette pixel is a
// single index.
int ChannelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// The write callback for libpng: the io pointer is the vector that Encode registered, and each
// piece of output is appended to it.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Packs the samples into PNG rows, then has libpng write them to memory. Samples must fit the bit
// depth, and a list that is too short makes at() throw. If libpng fails, the test is marked as
// failed and the result is empty.
std::vector<uint8_t> Encode(const PngSource& source) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const int channels = ChannelsOf(source.colorType);
  // Each row starts on a whole byte, so the bits are rounded up: three 4-bit greys are 12 bits and
  // take (12 + 7) / 8 = 2 bytes.
  const size_t rowBytes = (size_t(source.width) * channels * source.bitDepth + 7) / 8;
  std::vector<uint8_t> packed(rowBytes * source.height, 0);
  for (int y = 0; y < source.height; ++y) {
    for (int i = 0; i < source.width * channels; ++i) {
      const uint16_t v = source.samples.at(size_t(y) * source.width * channels + i);
      uint8_t* row = packed.data() + rowBytes * y;
      if (source.bitDepth == 16) {
        // PNG stores 16-bit samples with the high byte first.
        row[2 * i] = uint8_t(v >> 8);
        row[2 * i + 1] = uint8_t(v);
      } else if (source.bitDepth == 8) {
        row[i] = uint8_t(v);
      } else {
        const int perByte = 8 / source.bitDepth;
        // Small samples fill each byte from its high end, and the OR relies on packed starting as
        // zeros. At 4 bits the samples 0, 5, 15 become the bytes 0x05 and 0xF0.
        row[i / perByte] |= uint8_t(v << (8 - source.bitDepth * (1 + i % perByte)));
      }
    }
  }
  std::vector<png_bytep> rows;
  // These pointers lead into packed, which must not be resized before the image is written.
  for (int y = 0; y < source.height; ++y) rows.push_back(packed.data() + rowBytes * y);
  // An error inside libpng jumps back to here. The vectors are all built above this line, so the
  // jump does not skip their destructors.
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "the test's PNG could not be written";
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, source.width, source.height, source.bitDepth, source.colorType,
               source.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!source.palette.empty()) png_set_PLTE(png, info, source.palette.data(), int(source.palette.size()));
  if (!source.paletteAlpha.empty()) {
    png_set_tRNS(png, info, source.paletteAlpha.data(), int(source.paletteAlpha.size()), nullptr);
  }
  if (source.key) png_set_tRNS(png, info, nullptr, 0, &*source.key);
  if (source.gamma) png_set_gAMA(png, info, 0.3);
  // Writes the chunks that come before the image data, so the palette, transparency and gamma must
  // be set on info by now.
  png_write_info(png, info);
  // For an interlaced image libpng makes the seven passes itself, so the full rows are handed over
  // once.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Goes row by row from (0, 0), the order in which the expected colours are listed.
std::vector<Color32> PixelsOf(const Texture& texture) {
  std::vector<Color32> out;
  for (int y = 0; y < texture.height(); ++y)
    for (int x = 0; x < texture.width(); ++x) out.push_back(texture.GetPixel(x, y));
  return out;
}

// A grey image uses only the grey value and an RGB image only the other three; the cases pass 0
// for the rest.
png_color_16 Key(uint16_t grey, uint16_t red, uint16_t green, uint16_t blue) {
  png_color_16 key{};
  key.gray = grey;
  key.red = red;
  key.green = green;
  key.blue = blue;
  return key;
}

// One row of pixels.
PngSource Row(int colorType, int bitDepth, std::vector<uint16_t> samples) {
  PngSource source;
  source.colorType = colorType;
  source.bitDepth = bitDepth;
  // The width follows from the sample count, so the list must hold whole pixels: six RGB samples
  // make a width of 2. It has to be read before the list is moved away below.
  source.width = int(samples.size()) / ChannelsOf(colorType);
  source.samples = std::move(samples);
  return source;
}

PngSource WithKey(PngSource source, png_color_16 key) {
  source.key = key;
  return source;
}

struct DecodeCase {
  const char* what;
  PngSource source;
  std::vector<Color32> expected;
};

TEST(TextureTest, EveryColourTypeDecodesToStraightRgba8) {
  PngSource palette = Row(PNG_COLOR_TYPE_PALETTE, 2, {0, 1, 2, 3});
  palette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {200, 210, 220}};
  // Two alphas for four entries: index 0 is clear, index 1 gets 99, and indices 2 and 3 stay
  // opaque.
  palette.paletteAlpha = {0, 99};
  PngSource gamma = Row(PNG_COLOR_TYPE_RGB_ALPHA, 8, {100, 150, 200, 50});
  gamma.gamma = true;
  // Small depths are stretched to 0..255: a 4-bit 5 becomes 5 x 255 / 15 = 85, and so does a 2-bit
  // 1, as 255 / 3. With 16 bits, 0x0102 and 0x0199 both decode to 1, yet only the first matches
  // the key and turns clear.
  const DecodeCase cases[] = {
      {"grey, 1 bit", Row(PNG_COLOR_TYPE_GRAY, 1, {0, 1, 0}), {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}},
      {"grey, 4 bits scaled to the full range", Row(PNG_COLOR_TYPE_GRAY, 4, {0, 5, 15}),
       {{0, 0, 0, 255}, {85, 85, 85, 255}, {255, 255, 255, 255}}},
      {"grey, 16 bits keep their high byte", Row(PNG_COLOR_TYPE_GRAY, 16, {0x12FF, 0xAB01}),
       {{0x12, 0x12, 0x12, 255}, {0xAB, 0xAB, 0xAB, 255}}},
      {"grey with a transparent key", WithKey(Row(PNG_COLOR_TYPE_GRAY, 8, {7, 8, 7}), Key(7, 0, 0, 0)),
       {{7, 7, 7, 0}, {8, 8, 8, 255}, {7, 7, 7, 0}}},
      {"grey, 2 bits, with a transparent key", WithKey(Row(PNG_COLOR_TYPE_GRAY, 2, {3, 1}), Key(3, 0, 0, 0)),
       {{255, 255, 255, 0}, {85, 85, 85, 255}}},
      {"grey and alpha", Row(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 128, 250, 0}), {{9, 9, 9, 128}, {250, 250, 250, 0}}},
      {"RGB, 16 bits, with a key matched at all 16 bits",
       WithKey(Row(PNG_COLOR_TYPE_RGB, 16, {0x0102, 0x0304, 0x0506, 0x0199, 0x0304, 0x0506}), Key(0, 0x0102, 0x0304, 0x0506)),
       {{1, 3, 5, 0}, {1, 3, 5, 255}}},
      {"RGB with a key", WithKey(Row(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 1, 2, 4}), Key(0, 1, 2, 3)),
       {{1, 2, 3, 0}, {1, 2, 4, 255}}},
      {"palette, 2 bits, alpha for the first entries only", palette,
       {{10, 20, 30, 0}, {40, 50, 60, 99}, {70, 80, 90, 255}, {200, 210, 220, 255}}},
      {"RGBA, 16 bits", Row(PNG_COLOR_TYPE_RGB_ALPHA, 16, {0xFF00, 0x80FF, 0x0011, 0x7F7F}), {{0xFF, 0x80, 0x00, 0x7F}}},
      {"RGBA with a gamma chunk, taken as it is", gamma, {{100, 150, 200, 50}}},
  };
  for (const DecodeCase& c : cases) {
    const std::vector<uint8_t> bytes = Encode(c.source);
    auto texture = Texture::LoadFromMemory(bytes, "Assets/Case/image_name.png");
    ASSERT_EQ(texture->width(), c.source.width) << c.what;
    ASSERT_EQ(texture->height(), c.source.height) << c.what;
    EXPECT_EQ(PixelsOf(*texture), c.expected) << c.what;
    // The name is the last part of the path, without folders or extension.
    EXPECT_EQ(texture->name(), "image_name") << c.what;
  }
}

// A 9 x 7 image touches every pass of the interlace; it must come out as the plain one does.
TEST(TextureTest, InterlacedImagesMatchThePlainOnes) {
  for (int colorType : {PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_PALETTE}) {
    const bool indexed = colorType == PNG_COLOR_TYPE_PALETTE;
    PngSource plain;
    plain.width = 9;
    plain.height = 7;
    plain.colorType = colorType;
    // The palette has 16 entries, so an index fits in 4 bits. Nine such pixels take 36 bits, which
    // leaves each plain row with a half-used last byte.
    plain.bitDepth = indexed ? 4 : 8;
    for (int i = 0; i < 9 * 7 * ChannelsOf(colorType); ++i) plain.samples.push_back(uint16_t(indexed ? i % 16 : (i * 37) % 256));
    if (indexed) {
      for (int i = 0; i < 16; ++i) plain.palette.push_back({uint8_t(i * 16), uint8_t(255 - i), uint8_t(i * 7)});
      // Entries from 5 up have no alpha here and decode as opaque.
      plain.paletteAlpha = {0, 40, 80, 120, 160};
    }
    PngSource interlaced = plain;
    interlaced.interlaced = true;
    auto expected = Texture::LoadFromMemory(Encode(plain), "plain.png");
    auto actual = Texture::LoadFromMemory(Encode(interlaced), "interlaced.png");
    EXPECT_EQ(actual->pixels(), expected->pixels()) << "colour type " << colorType;
  }
}

// The same size gives the same bytes on every call. Without the i / 13 term the samples would
// repeat every 256.
std::vector<uint8_t> NoisyRgba(int width, int height) {
  PngSource source;
  source.width = width;
  source.height = height;
  for (int i = 0; i < width * height * 4; ++i) source.samples.push_back(uint16_t((i * 7919 + i / 13) % 256));
  return Encode(source);
}

// Searching backwards from position 0 asks whether the message starts with the prefix. Only
// InvalidDataError is caught, so an exception of an unrelated type fails the calling test.
void ExpectDecodeError(const std::vector<uint8_t>& bytes, const std::string& what) {
  try {
    Texture::LoadFromMemory(bytes, "damaged/picture.png");
    ADD_FAILURE() << what << ": decoded without an error";
  } catch (const InvalidDataError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("[Texture] cannot decode image: damaged/picture.png: ", 0), 0u)
        << what << ": " << e.what();
  }
}

TEST(TextureTest, DamagedBytesAreAnInvalidDataErrorNamingTheSource) {
  const std::vector<uint8_t> good = NoisyRgba(16, 16);
  // Shows that the bytes decode before they are damaged, so the failures below come from the
  // damage.
  ASSERT_NO_THROW(Texture::LoadFromMemory(good, "good.png"));

  ExpectDecodeError({}, "no bytes");
  std::vector<uint8_t> signature = good;
  // The signature is the byte 0x89 followed by the letters PNG, so index 1 is the P.
  signature[1] = 'X';
  ExpectDecodeError(signature, "wrong signature");
  std::vector<uint8_t> header = good;
  // The width is in bytes 16 to 19, high byte first, after the 8-byte signature and the chunk's
  // length and type. Flipping the lowest bit turns 16 into 17 while the stored checksum stays as
  // it was.
  header[16 + 3] ^= 0x01;  // the header's width, under its checksum
  ExpectDecodeError(header, "header checksum");
  std::vector<uint8_t> data = good;
  // The last 12 bytes are the end chunk and the 4 before them the image data's checksum, so going
  // 20 further back lands in the compressed data.
  data[data.size() - 12 - 20] ^= 0x40;  // inside the image data, under its checksum
  ExpectDecodeError(data, "image data checksum");
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ExpectDecodeError({std::begin(junk), std::end(junk)}, "junk");
}

// Bytes the package has checked are decoded at the first use of their pixels, to the same
// pixels; a damaged header still fails at once, damaged rows later leave the image clear.
TEST(TextureTest, CheckedBytesAreDecodedAtTheFirstUseOfTheirPixels) {
  const std::vector<uint8_t> good = NoisyRgba(16, 9);
  const std::shared_ptr<Texture> eager = Texture::LoadFromMemory(good, "a/good.png");
  const std::shared_ptr<Texture> lazy = Texture::LoadFromCheckedMemory(good, "a/good.png");
  // Size and name must be known while the pixels are still undecoded, so they are checked before
  // the first GetPixel, which ends that state.
  EXPECT_TRUE(lazy->undecoded());
  EXPECT_EQ(lazy->width(), 16);
  EXPECT_EQ(lazy->height(), 9);
  EXPECT_EQ(lazy->name(), "good");
  EXPECT_EQ(lazy->GetPixel(3, 4), eager->GetPixel(3, 4));
  EXPECT_FALSE(lazy->undecoded());
  EXPECT_EQ(lazy->pixels(), eager->pixels());

  const std::shared_ptr<Texture> filled = Texture::LoadFromCheckedMemory(good, "a/good.png");
  // Writing counts as use too: the stored bytes must not be decoded over the new colour
  // afterwards.
  filled->Fill({1, 2, 3, 4});
  EXPECT_FALSE(filled->undecoded());
  EXPECT_EQ(filled->GetPixel(15, 8), (Color32{1, 2, 3, 4}));

  std::vector<uint8_t> header = good;
  header[16 + 3] ^= 0x01;
  EXPECT_THROW(Texture::LoadFromCheckedMemory(header, "a/header.png"), InvalidDataError);

  std::vector<uint8_t> rows = good;
  rows[rows.size() - 12 - 20] ^= 0x40;
  // The capture has to be in place before pixels() is called, because that is where the decode
  // fails and logs its error.
  LogCapture log;
  const std::shared_ptr<Texture> damaged = Texture::LoadFromCheckedMemory(rows, "a/rows.png");
  // Even after a failed decode the buffer has its full size, 16 x 9 x 4 = 576 bytes, so later
  // pixel reads stay in range.
  EXPECT_EQ(damaged->pixels().size(), size_t(16 * 9 * 4));
  EXPECT_EQ(damaged->GetPixel(5, 5), Color32{});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Texture] cannot decode image: a/rows.png"));
}

// Every cut through the image data or before it fails cleanly (the sanitizer build sees any leak
// or stray write on the error path).
TEST(TextureTest, EveryTruncationBeforeTheEndOfTheImageDataFails) {
  const std::vector<uint8_t> good = NoisyRgba(12, 10);
  // The end chunk is 12 bytes: length, type and checksum of 4 each, and no data. The longest cut
  // tried therefore also lacks the last byte of the image data's checksum.
  const size_t imageDataEnd = good.size() - 12;  // what follows is the end chunk
  for (size_t length = 0; length < imageDataEnd; ++length) {
    ExpectDecodeError({good.begin(), good.begin() + std::ptrdiff_t(length)}, "cut at " + std::to_string(length));
  }
}

TEST(TextureTest, PngRoundTripAndLoadErrors) {
  Texture texture(3, 2, {10, 20, 30, 40});
  // One corner differs from the fill, so rows or columns that came back in the wrong order would
  // show.
  texture.SetPixel(2, 1, {250, 128, 1, 255});
  const std::string path = ::testing::TempDir() + "/nv1_texture_roundtrip.png";
  texture.SavePng(path);
  auto loaded = Texture::LoadFile(path);
  ASSERT_EQ(loaded->width(), 3);
  ASSERT_EQ(loaded->height(), 2);
  EXPECT_EQ(loaded->GetPixel(0, 0), (Color32{10, 20, 30, 40}));
  EXPECT_EQ(loaded->GetPixel(2, 1), (Color32{250, 128, 1, 255}));
  EXPECT_EQ(loaded->name(), "nv1_texture_roundtrip");

  // A missing file is an IOError, while a file that opens but holds no image is an
  // InvalidDataError.
  EXPECT_THROW(Texture::LoadFile(::testing::TempDir() + "/no_such_image.png"), IOError);
  const std::string notAnImage = ::testing::TempDir() + "/nv1_not_an_image.png";
  { std::FILE* f = std::fopen(notAnImage.c_str(), "wb"); std::fputs("hello", f); std::fclose(f); }
  try {
    Texture::LoadFile(notAnImage);
    ADD_FAILURE() << "text decoded as an image";
  } catch (const InvalidDataError& e) {
    EXPECT_NE(std::string(e.what()).find(notAnImage), std::string::npos) << e.what();
  }
  EXPECT_THROW(Texture(0, 4), ArgumentError);
}

TEST(TextureTest, AnUnwritablePathIsAnIOErrorNamingIt) {
  Texture texture(2, 2, {1, 2, 3, 4});
  // The test never creates this folder, so the file cannot be opened for writing.
  const std::string path = ::testing::TempDir() + "/nv1_no_such_folder/shot.png";
  try {
    texture.SavePng(path);
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const IOError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace nv1
