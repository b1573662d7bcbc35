#pragma once
// The mixer on the speakers: each live voice plays on its own SDL2_mixer channel (channels are
// added when more sounds play at once than ever before, and reused). Voices keep their clock
// in AudioMixer; the channels follow it. A voice that starts or seeks into the middle of a
// looping clip plays the rest once and then loops the whole clip, picked up each frame.
//
// A streamed clip (music) plays on SDL2_mixer's one music stream, read from the clip's bytes as
// it goes, never decoded whole: started or sought at the voice's position, looped from its start,
// paused, re-levelled and stopped with the voice. While one voice holds the stream, another
// streamed clip plays decoded on a channel, like any other sound.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"

// SDL2_mixer's music (its header calls it Mix_Music).
struct _Mix_Music;

namespace nv1 {

struct MixerFunctions;

class SdlAudioMixer final : public AudioMixer {
 public:
  // The mixer on the output device (the speakers in the window; tests use the silent one), or
  // a recording mixer with a warning when that device does not open.
  static std::shared_ptr<AudioMixer> Create(AudioOutput::Device device = AudioOutput::Device::Speakers);
  ~SdlAudioMixer() override;

  // The SDL2_mixer channel of a live voice and what it does, for tests and diagnostics: -1 and
  // false for a voice without one.
  int ChannelOf(AudioVoiceId id) const;
  // Whether the voice plays on the music stream.
  bool IsStreamed(AudioVoiceId id) const;
  // What the voice's channel or stream does.
  bool IsOutputPlaying(AudioVoiceId id) const;
  bool IsOutputPaused(AudioVoiceId id) const;

 protected:
  void Started(const Voice& voice) override;
  void Changed(const Voice& voice, Change change) override;
  void Ended(const Voice& voice, double endedAt, bool stopped) override;

 private:
  struct Output {
    int channel = -1;
    Mix_Chunk* rest = nullptr;  // the clip from a start position on, when not from its start
    bool loopAfterRest = false;
    _Mix_Music* music = nullptr;  // the stream, for the voice that holds it
  };

  SdlAudioMixer();
  // Frame hook: loops that played their rest go on with the whole clip; ended voices let go
  // of their channels.
  void Update();
  int TakeChannel();
  void StartOutput(const Voice& voice, Output& output);
  void ReleaseRest(Output& output);
  // The voice on the music stream, or false (nothing taken) when the stream will not open.
  bool StartStream(const Voice& voice, Output& output);
  void ReleaseStream(Output& output);

  const MixerFunctions& mix_;
  std::map<AudioVoiceId, Output> outputs_;
  std::vector<int> freeChannels_;
  int channelCount_ = 0;
  AudioVoiceId streamVoice_ = 0;  // the voice holding the music stream
  Engine::HookId hook_ = 0;
};

}  // namespace nv1
