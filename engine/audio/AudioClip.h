#pragma once
// A sound decoded into memory: WAV, OGG (Vorbis) or MP3, through SDL2_mixer, in the output's
// one format (AudioOutput), ready to mix. Clips are immutable and shared by every source that
// plays them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct Mix_Chunk;

namespace nv1 {

class AudioClip {
 public:
  // Bytes that are no sound SDL2_mixer reads are an InvalidDataError naming `sourceName` (the
  // clip's name when empty).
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

  // The decoded samples, for the speaker mixer.
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  AudioClip(std::string name, Mix_Chunk* chunk);

  std::string name_;
  Mix_Chunk* chunk_;
  int64_t frames_ = 0;
  double length_ = 0;
};

}  // namespace nv1
