#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Errors.h"

namespace nv1 {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk) : name_(std::move(name)), chunk_(chunk) {
  frames_ = int64_t(chunk_->alen) / AudioOutput::kBytesPerFrame;
  length_ = double(frames_) / AudioOutput::kFrequency;
}

AudioClip::~AudioClip() { MixerLibrary::Loaded().FreeChunk(chunk_); }

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::span<const uint8_t> bytes, std::string name,
                                                     const std::string& sourceName) {
  AudioOutput::EnsureOpen();
  const std::string& source = sourceName.empty() ? name : sourceName;
  if (bytes.empty()) throw InvalidDataError("[Audio] " + source + ": the sound file is empty");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  // The reader is closed here: SDL2_mixer leaks it on some of its error paths when asked to.
  Mix_Chunk* chunk = rw ? MixerLibrary::Loaded().LoadWAV_RW(rw, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!chunk) throw InvalidDataError("[Audio] " + source + ": not a sound SDL2_mixer reads (" + SDL_GetError() + ")");
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), chunk));
}

}  // namespace nv1
