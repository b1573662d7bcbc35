/*
 * Gives each voice an Output, either the one music stream or a channel, and makes it follow the
 * voice through Started, Changed and Ended. Started tries the stream for a streamed clip when no
 * voice holds it, and otherwise takes a channel. Ended gives back whichever was used. A frame hook
 * runs Update, which refreshes the voices and carries on loops that began mid-clip.
 */
#include "engine/audio/SdlAudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/RecordingAudioMixer.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"

namespace nv1 {
namespace {

// Maps 0..1 to SDL's 0..128, rounded to the nearest step: 0.5 gives 64.
int MixVolume(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::shared_ptr<AudioMixer> SdlAudioMixer::Create(AudioOutput::Device device) {
  std::string error;
  // A failed switch to the speakers returns false even if the silent output opened instead, so
  // that case also gets the recording mixer.
  if (device == AudioOutput::Device::None || !AudioOutput::Open(device, &error)) {
    Log::Warning("[Audio] no sound device opens (" + error + "); sounds play silently");
    return std::make_shared<RecordingAudioMixer>();
  }
  return std::shared_ptr<AudioMixer>(new SdlAudioMixer());
}

SdlAudioMixer::SdlAudioMixer() : mix_(MixerLibrary::Loaded()) {
  // -1 asks for the present number of channels without changing it.
  channelCount_ = mix_.AllocateChannels(-1);
  // Pushed from high to low, so TakeChannel, which pops the back, hands out channel 0 first.
  for (int c = channelCount_ - 1; c >= 0; --c) freeChannels_.push_back(c);
  hook_ = Engine::AddFramePhaseHook(FramePhase::LateUpdate, [this] { Update(); });
}

SdlAudioMixer::~SdlAudioMixer() {
  // The hook captures `this`, so it goes before anything it uses is torn down.
  Engine::RemoveFramePhaseHook(hook_);
  for (auto& [id, output] : outputs_) {
    if (output.music) {
      ReleaseStream(output);
      continue;
    }
    mix_.HaltChannel(output.channel);
    ReleaseRest(output);
  }
}

int SdlAudioMixer::ChannelOf(AudioVoiceId id) const {
  auto it = outputs_.find(id);
  return it == outputs_.end() ? -1 : it->second.channel;
}

// The test for 0 matters because streamVoice_ is 0 when no voice holds the stream.
bool SdlAudioMixer::IsStreamed(AudioVoiceId id) const { return id != 0 && id == streamVoice_; }

bool SdlAudioMixer::IsOutputPlaying(AudioVoiceId id) const {
  // SDL2_mixer counts paused music as playing, hence the second test.
  if (IsStreamed(id)) return mix_.PlayingMusic() != 0 && mix_.PausedMusic() == 0;
  const int channel = ChannelOf(id);
  return channel >= 0 && mix_.Playing(channel) != 0;
}

bool SdlAudioMixer::IsOutputPaused(AudioVoiceId id) const {
  if (IsStreamed(id)) return mix_.PausedMusic() != 0;
  const int channel = ChannelOf(id);
  return channel >= 0 && mix_.Paused(channel) != 0;
}

int SdlAudioMixer::TakeChannel() {
  if (freeChannels_.empty()) {
    // Doubles the channels, with at least 8: growing from 8 to 16 adds 15 down to 8 to the free
    // list, and 8 is taken next.
    const int grown = mix_.AllocateChannels(std::max(8, channelCount_ * 2));
    for (int c = grown - 1; c >= channelCount_; --c) freeChannels_.push_back(c);
    channelCount_ = grown;
  }
  const int channel = freeChannels_.back();
  freeChannels_.pop_back();
  return channel;
}

void SdlAudioMixer::ReleaseRest(Output& output) {
  // Frees only the chunk's own record; the samples belong to the clip's whole chunk.
  if (output.rest) mix_.FreeChunk(output.rest);
  output.rest = nullptr;
  output.loopAfterRest = false;
}

void SdlAudioMixer::ReleaseStream(Output& output) {
  // Freeing the music halts it first.
  mix_.FreeMusic(output.music);
  output.music = nullptr;
}

bool SdlAudioMixer::StartStream(const Voice& voice, Output& output) {
  // On a restart the old stream is still held, and it is freed before a new one opens.
  if (output.music) ReleaseStream(output);
  const std::span<const uint8_t> bytes = voice.clip->bytes();
  SDL_RWops* rw = bytes.empty() ? nullptr : Sdl().RWFromConstMem(bytes.data(), int(bytes.size()));
  // The stream owns its reader from here, closed with it; the voice's clip keeps the bytes.
  output.music = rw ? mix_.LoadMUS_RW(rw, 1) : nullptr;
  if (!output.music) {
    Log::Warning("[Audio] " + voice.clip->name() + " does not stream (" + Sdl().GetError() + "); it plays decoded");
    return false;
  }
  mix_.VolumeMusic(MixVolume(voice.volume));
  if (mix_.PlayMusic(output.music, voice.loop ? -1 : 0) != 0) {
    Log::Warning("[Audio] " + voice.clip->name() + " does not stream (" + Sdl().GetError() + "); it plays decoded");
    ReleaseStream(output);
    return false;
  }
  // Has to follow PlayMusic, as SDL2_mixer moves the position of the music that is playing.
  if (voice.position0 > 0) mix_.SetMusicPosition(voice.position0);
  if (voice.state == AudioVoiceState::Paused) mix_.PauseMusic();
  return true;
}

void SdlAudioMixer::StartOutput(const Voice& voice, Output& output) {
  if (output.music) {
    if (StartStream(voice, output)) return;
    // The stream would not reopen, so the voice gives it up for other clips and goes on to a
    // channel below.
    streamVoice_ = 0;
  }
  if (output.channel < 0) output.channel = TakeChannel();
  // Halted before the release, so the channel is not still playing the rest when it is freed.
  mix_.HaltChannel(output.channel);
  ReleaseRest(output);
  Mix_Chunk* whole = voice.clip->chunk();
  if (!whole) return;
  // Seconds become whole frames, held within the clip: 1.5 s is frame 66150, which is byte 264600
  // at 4 bytes a frame.
  const int64_t startFrame = std::clamp<int64_t>(int64_t(voice.position0 * AudioOutput::kFrequency), 0,
                                                 voice.clip->frames());
  mix_.Volume(output.channel, MixVolume(voice.volume));
  if (startFrame == 0) {
    mix_.PlayChannel(output.channel, whole, voice.loop ? -1 : 0);
  } else {
    const Uint32 offset = Uint32(startFrame * AudioOutput::kBytesPerFrame);
    if (offset >= whole->alen) return;
    // Points into the clip's samples without copying them, so the clip must outlive this chunk.
    output.rest = mix_.QuickLoad_RAW(whole->abuf + offset, whole->alen - offset);
    output.loopAfterRest = voice.loop;
    // Played once with no loops; Update starts the whole clip afterwards when loopAfterRest is
    // set.
    if (output.rest) mix_.PlayChannel(output.channel, output.rest, 0);
  }
  // Playing a channel starts it unpaused, so a voice sought while paused has to be paused again.
  if (voice.state == AudioVoiceState::Paused) mix_.Pause(output.channel);
}

void SdlAudioMixer::Started(const Voice& voice) {
  Output& output = outputs_[voice.id];
  if (voice.clip->streamed() && streamVoice_ == 0 && StartStream(voice, output)) {
    streamVoice_ = voice.id;
    return;
  }
  output.channel = TakeChannel();
  StartOutput(voice, output);
}

void SdlAudioMixer::Changed(const Voice& voice, Change change) {
  auto it = outputs_.find(voice.id);
  if (it == outputs_.end()) return;
  Output& output = it->second;
  if (output.music) {
    switch (change) {
      case Change::Volume: mix_.VolumeMusic(MixVolume(voice.volume)); break;
      case Change::Pause: mix_.PauseMusic(); break;
      case Change::Resume: mix_.ResumeMusic(); break;
      case Change::Restart: StartOutput(voice, output); break;
    }
    return;
  }
  switch (change) {
    case Change::Volume: mix_.Volume(output.channel, MixVolume(voice.volume)); break;
    case Change::Pause: mix_.Pause(output.channel); break;
    case Change::Resume: mix_.Resume(output.channel); break;
    case Change::Restart: StartOutput(voice, output); break;
  }
}

void SdlAudioMixer::Ended(const Voice& voice, double, bool) {
  auto it = outputs_.find(voice.id);
  if (it == outputs_.end()) return;
  if (it->second.music) {
    ReleaseStream(it->second);
    streamVoice_ = 0;
  } else {
    mix_.HaltChannel(it->second.channel);
    ReleaseRest(it->second);
    // Only this branch returns a channel, as a voice on the stream has none.
    freeChannels_.push_back(it->second.channel);
  }
  outputs_.erase(it);
}

void SdlAudioMixer::Update() {
  // Comes before the loop because ending a voice erases its entry from outputs_, which would upset
  // the iteration.
  RefreshAll();
  for (auto& [id, output] : outputs_) {
    // A paused channel still counts as playing here, so a paused rest is not taken for a finished
    // one.
    if (output.music || !output.loopAfterRest || mix_.Playing(output.channel)) continue;
    auto voice = voices().find(id);
    if (voice == voices().end() || voice->second.state != AudioVoiceState::Playing) continue;
    // Clears loopAfterRest too, so the hand-over to the whole clip happens once.
    ReleaseRest(output);
    if (Mix_Chunk* whole = voice->second.clip->chunk()) mix_.PlayChannel(output.channel, whole, -1);
  }
}

}  // namespace nv1
