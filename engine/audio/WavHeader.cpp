/*
 * Walks the chunks of a RIFF WAVE file, keeps the fields of the format chunk, and returns at the
 * first data chunk with the frames worked out from its size. The format chunk must therefore come
 * first. Bytes it does not handle give nullopt, while a broken WAVE file throws.
 */
#include "engine/audio/WavHeader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// Built byte by byte as little-endian, so neither alignment nor the machine's byte order matters.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint16_t kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;

bool FixedFrameFormat(uint16_t tag) { return tag == kPcm || tag == kFloat || tag == kALaw || tag == kMuLaw; }

}  // namespace

std::optional<WavHeader> WavHeader::Read(std::span<const uint8_t> bytes, const std::string& sourceName) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  // Always throws; the return type only lets callers write `return fail(...)`.
  auto fail = [&](const std::string& what) -> std::optional<WavHeader> {
    throw InvalidDataError("[Audio] " + sourceName + ": " + what);
  };
  bool haveFormat = false;
  uint16_t tag = 0, channels = 0, blockAlign = 0;
  uint32_t rate = 0;
  size_t at = 12;
  // Chunks: a four-letter id, a 32-bit size, the body, padded to an even length.
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    const uint64_t size = U32(chunk + 4);
    const size_t body = at + 8;
    // A size that runs past the end of the file is cut to the bytes that are there.
    const size_t present = size_t(std::min<uint64_t>(size, bytes.size() - body));
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (present < 16) return fail("the WAVE format chunk is cut short");
      const uint8_t* f = bytes.data() + body;
      tag = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      // The extensible header names the real format in the first two bytes of its sub-format.
      if (tag == kExtensible) tag = present >= 26 ? U16(f + 24) : 0;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("the WAVE data chunk comes before its format chunk");
      if (!FixedFrameFormat(tag)) return std::nullopt;
      if (channels == 0 || rate == 0 || blockAlign == 0)
        return fail("the WAVE format has no channels, rate or frame size");
      WavHeader header;
      header.rate = int(rate);
      header.channels = channels;
      // Leftover bytes are dropped: 1002 bytes at 4 a frame make 250 frames.
      header.frames = int64_t(present / blockAlign);
      return header;
    }
    // Steps by the declared size plus padding: a body of 5 bytes moves on 6. A size past the end
    // stops the loop.
    at = body + size + (size & 1);
  }
  return fail(haveFormat ? "the WAVE file has no data chunk" : "the WAVE file has no format chunk");
}

}  // namespace nv1
