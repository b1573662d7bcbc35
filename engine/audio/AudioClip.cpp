#include "engine/audio/AudioClip.h"

#include <cmath>
#include <exception>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"

namespace nv1 {

AudioClip::AudioClip(std::string name, std::string sourceName, FileBytes bytes)
    : name_(std::move(name)), sourceName_(std::move(sourceName)), bytes_(std::move(bytes)) {}

AudioClip::~AudioClip() {
  if (chunk_) MixerLibrary::Loaded().FreeChunk(chunk_);
}

Mix_Chunk* AudioClip::Decode() const {
  AudioOutput::EnsureOpen();
  SDL_RWops* rw = Sdl().RWFromConstMem(bytes_.data(), int(bytes_.size()));
  // The reader is closed here: SDL2_mixer leaks it on some of its error paths when asked to.
  Mix_Chunk* chunk = rw ? MixerLibrary::Loaded().LoadWAV_RW(rw, 0) : nullptr;
  if (rw) Sdl().RWclose(rw);
  if (!chunk)
    throw InvalidDataError("[Audio] " + sourceName_ + ": not a sound SDL2_mixer reads (" + Sdl().GetError() + ")");
  return chunk;
}

Mix_Chunk* AudioClip::chunk() const {
  if (chunk_ || decodeFailed_) return chunk_;
  try {
    chunk_ = Decode();
    // A clip played from its samples no longer needs its file; a streamed one keeps it.
    if (!streamed()) bytes_ = FileBytes();
  } catch (const std::exception& e) {
    decodeFailed_ = true;
    Log::Error(e.what());
  }
  return chunk_;
}

std::shared_ptr<AudioClip> AudioClip::Load(FileBytes bytes, std::string name, const std::string& sourceName) {
  std::string source = sourceName.empty() ? name : sourceName;
  if (bytes.empty()) throw InvalidDataError("[Audio] " + source + ": the sound file is empty");
  const std::optional<WavHeader> header = WavHeader::Read(bytes.span(), source);
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), std::move(source), std::move(bytes)));
  if (header) {
    clip->frames_ = std::llround(double(header->frames) * AudioOutput::kFrequency / header->rate);
    clip->length_ = double(clip->frames_) / AudioOutput::kFrequency;
    // Decoded now where a device will play it, so its first play does not wait for it.
    if (AudioOutput::device() != AudioOutput::Device::None && !clip->streamed()) clip->chunk();
  } else {
    // No header to read the length from: the decoded samples give it.
    clip->chunk_ = clip->Decode();
    clip->frames_ = int64_t(clip->chunk_->alen) / AudioOutput::kBytesPerFrame;
    clip->length_ = double(clip->frames_) / AudioOutput::kFrequency;
    if (clip->streamed()) {
      MixerLibrary::Loaded().FreeChunk(clip->chunk_);
      clip->chunk_ = nullptr;
    } else {
      clip->bytes_ = FileBytes();
    }
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::span<const uint8_t> bytes, std::string name,
                                                     const std::string& sourceName) {
  return Load(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(name), sourceName);
}

}  // namespace nv1
