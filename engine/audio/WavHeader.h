#pragma once
// The format and length of a RIFF WAVE file, read from its chunks without decoding a sample:
// the rate, the channels and the frames its data chunk holds. Formats whose frames are a fixed
// number of bytes are read (PCM, IEEE float, A-law, mu-law, and the extensible header over any
// of them); compressed ones (ADPCM and kin) and files that are no WAVE at all are not.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace nv1 {

struct WavHeader {
  int rate = 0;
  int channels = 0;
  int64_t frames = 0;  // whole frames present in the data chunk (a data chunk cut short counts what is there)

  // Seconds at the file's own rate.
  double seconds() const { return rate > 0 ? double(frames) / rate : 0.0; }

  // nullopt for bytes that do not start as a RIFF WAVE file, or for a format whose frames have
  // no fixed size. A RIFF WAVE file without a readable format or data chunk, or with a format
  // no player can play (no channels, no rate), is an InvalidDataError naming `sourceName`.
  static std::optional<WavHeader> Read(std::span<const uint8_t> bytes, const std::string& sourceName);
};

}  // namespace nv1
