#pragma once
// A sound: its encoded bytes (WAV, OGG (Vorbis) or MP3), its name and its length. Clips are
// immutable and shared by every source that plays them.
//
// A WAV clip's length is read from its header, so a clip that only the silent recording mixer
// plays (headless runs, tests) never opens the sound library. The samples are decoded through
// SDL2_mixer, in the output's one format (AudioOutput), at load when a sound device is open and
// otherwise at their first use; other formats are decoded at load, for their length. Long clips
// (music) are streamed from their bytes by the speakers' mixer rather than decoded whole.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/FileBytes.h"

struct Mix_Chunk;

namespace nv1 {

class AudioClip {
 public:
  // Clips at least this long are streamed: the music loops (every sound effect is shorter).
  static constexpr double kStreamedFromSeconds = 5.0;

  // Bytes that are no sound SDL2_mixer reads are an InvalidDataError naming `sourceName` (the
  // clip's name when empty). The clip keeps the bytes (a package file's mapping stays shared).
  static std::shared_ptr<AudioClip> Load(FileBytes bytes, std::string name, const std::string& sourceName = {});
  // The same over a copy of the bytes.
  static std::shared_ptr<AudioClip> LoadFromMemory(std::span<const uint8_t> bytes, std::string name,
                                                   const std::string& sourceName = {});
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  // Seconds.
  double length() const { return length_; }
  // Frames of the output's frequency.
  int64_t frames() const { return frames_; }
  // Played from its bytes as it goes, not from decoded samples.
  bool streamed() const { return length_ >= kStreamedFromSeconds; }
  // The encoded file.
  std::span<const uint8_t> bytes() const { return bytes_.span(); }

  // The decoded samples, for the speakers' mixer: decoded at the first call (opening the
  // silent output when none is open). Null, with the reason logged once, when they do not decode.
  Mix_Chunk* chunk() const;
  bool decoded() const { return chunk_ != nullptr; }

 private:
  AudioClip(std::string name, std::string sourceName, FileBytes bytes);
  // Throws InvalidDataError naming the source, or InvalidOperationError without an output.
  Mix_Chunk* Decode() const;

  std::string name_;
  std::string sourceName_;
  mutable FileBytes bytes_;  // let go once decoded, unless streamed
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable bool decodeFailed_ = false;
  int64_t frames_ = 0;
  double length_ = 0;
};

}  // namespace nv1
