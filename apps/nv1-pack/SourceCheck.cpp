/*
 * Decides from a source's bytes whether they fit the kind given in the rules, and throws a
 * PackError naming the source when they do not. CheckSource picks the test by kind: PNG images are
 * fully decoded, WAV files have their chunks walked, other sounds and fonts are judged by their
 * leading bytes, and JSON kinds are parsed and must hold an object. The functions keep no state
 * and leave the bytes unchanged.
 */
#include "apps/nv1-pack/SourceCheck.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/PackContext.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace nv1::pack {

namespace {

// Input shorter than the magic yields a shorter piece and compares unequal, so short or empty
// files need no size check first.
bool StartsWith(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

// The caller must guarantee four bytes from `at`. The casts to uint8_t stop bytes of 0x80 and
// above from being sign-extended where char is signed.
uint32_t Le32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

void CheckWav(std::string_view bytes, const std::string& sourceName) {
  if (bytes.size() < 12 || !StartsWith(bytes, "RIFF") || bytes.substr(8, 4) != "WAVE")
    throw PackError(sourceName + ": not a WAV file");
  bool hasFormat = false, hasData = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(at, 4);
    // Held in 64 bits so that adding a chunk size near 4 GiB to the offset does not wrap past the
    // bounds check.
    uint64_t size = Le32(bytes, at + 4);
    if (at + 8 + size > bytes.size()) throw PackError(sourceName + ": WAV chunk runs past the end of the file");
    if (id == "fmt ") hasFormat = size >= 16;
    if (id == "data") hasData = true;
    // RIFF chunks are padded to an even length, and the size field leaves the pad byte out: a
    // 5-byte chunk advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (!hasFormat || !hasData) throw PackError(sourceName + ": WAV file without format or data");
}

}  // namespace

ImageSize CheckPng(std::string_view bytes, const std::string& sourceName) {
  int w = 0, h = 0, channels = 0;
  // The decoder takes the length as an int, so larger input is refused before the cast.
  if (bytes.size() > size_t(INT32_MAX)) throw PackError(sourceName + ": image too large");
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                                          &channels, 4);
  if (!pixels) throw PackError(sourceName + ": not a PNG image (" + stbi_failure_reason() + ")");
  stbi_image_free(pixels);
  return {w, h};
}

void CheckSource(const std::string& kind, std::string_view bytes, const std::string& sourceName) {
  if (kind == "texture") {
    CheckPng(bytes, sourceName);
  } else if (kind == "audio") {
    if (StartsWith(bytes, "RIFF")) CheckWav(bytes, sourceName);
    else if (StartsWith(bytes, "OggS")) return;
    else if (StartsWith(bytes, "ID3") || (bytes.size() > 1 && uint8_t(bytes[0]) == 0xFF && (uint8_t(bytes[1]) & 0xE0) == 0xE0)) return;
    else throw PackError(sourceName + ": not a WAV, OGG or MP3 file");
  } else if (kind == "font") {
    // The length 4 is given explicitly because this signature begins with a zero byte, where a
    // plain C string would end.
    if (!(StartsWith(bytes, std::string_view("\0\1\0\0", 4)) || StartsWith(bytes, "OTTO") || StartsWith(bytes, "true") ||
          StartsWith(bytes, "ttcf")))
      throw PackError(sourceName + ": not a TrueType or OpenType font");
  } else if (kind == "template" || kind == "scene" || kind == "settings" || kind == "animatorController" ||
             kind == "material" || kind == "spriteAnchorCatalog") {
    auto doc = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) throw PackError(sourceName + ": not valid JSON");
    if (!doc.is_object()) throw PackError(sourceName + ": not a JSON object");
  } else if (kind != "text") {
    throw PackError(sourceName + ": unknown kind \"" + kind + "\"");
  }
}

}  // namespace nv1::pack
