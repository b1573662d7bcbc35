#pragma once
// Sounds made for the audio tests: PCM WAV files written here, silent MP3 frames, and the Ogg
// Vorbis fixture (a 440 Hz tone of half a second, 22050 Hz mono, encoded for these tests).
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace nv1::testing {

// A 16-bit PCM WAV of a quiet tone.
inline std::vector<uint8_t> WavBytes(double seconds, int rate = 44100, int channels = 2) {
  const uint32_t frames = uint32_t(std::lround(seconds * rate));
  const uint32_t dataSize = frames * uint32_t(channels) * 2;
  std::vector<uint8_t> out;
  auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  text("RIFF");
  u32(36 + dataSize);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate * channels * 2));
  u16(uint16_t(channels * 2));
  u16(16);
  text("data");
  u32(dataSize);
  for (uint32_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) u16(uint16_t(int16_t(2000 * std::sin(f * 0.05))));
  return out;
}

// MPEG-1 layer III frames at 44.1 kHz, 128 kbit/s, mono, whose side information is all zero:
// each decodes to 1152 samples of silence.
inline std::vector<uint8_t> SilentMp3Bytes(int frameCount) {
  std::vector<uint8_t> out;
  for (int i = 0; i < frameCount; ++i) {
    const uint8_t header[] = {0xFF, 0xFB, 0x90, 0xC0};
    out.insert(out.end(), header, header + 4);
    out.insert(out.end(), 417 - 4, 0);
  }
  return out;
}

inline std::vector<uint8_t> OggFixtureBytes() {
  std::ifstream in(std::string(NV1_FIXTURES_DIR) + "/audio/tone_440hz_half_second.ogg", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::shared_ptr<AudioClip> WavClip(const std::string& name, double seconds) {
  return AudioClip::LoadFromMemory(WavBytes(seconds), name);
}

}  // namespace nv1::testing
