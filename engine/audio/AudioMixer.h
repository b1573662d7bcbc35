#pragma once
// The mixer that audio sources play through. It keeps one voice per play: the clip, its
// volume and loop flag, and where in the clip it is, measured on the engine's real time
// (Time::realtimeSinceStartup), so a headless run stepping fixed frames hears, ends and
// recycles sounds exactly the same every time. A voice that does not loop ends when its clip
// runs out; that is seen the next time anyone asks, and dated to the moment it ran out.
//
// Backends: RecordingAudioMixer (silent; records what played and for how long: headless runs
// and tests) and SdlAudioMixer (the speakers, through SDL2_mixer). Until a backend is set,
// Current() is a recording mixer.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace nv1 {

using AudioVoiceId = uint64_t;  // 0 is no voice

enum class AudioVoiceState { Playing, Paused, Ended };

class AudioMixer {
 public:
  AudioMixer() = default;
  virtual ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  static std::shared_ptr<AudioMixer> Current();
  static void SetCurrent(std::shared_ptr<AudioMixer> mixer);
  // Back to a fresh recording mixer.
  static void ResetForTests();

  // Starts the clip at `position` seconds (clamped into the clip; wrapped for a loop). Volume
  // is clamped to 0..1. A clip without samples ends at once.
  AudioVoiceId Play(std::shared_ptr<AudioClip> clip, float volume, bool loop, double position, std::string source);
  // Ends the voice now. Unknown or ended voices are ignored by every call below.
  void Stop(AudioVoiceId id);
  void Pause(AudioVoiceId id);
  void Resume(AudioVoiceId id);
  void SetVolume(AudioVoiceId id, float volume);
  // Takes effect from where the voice is: a voice that stops looping ends at the clip's end.
  void SetLoop(AudioVoiceId id, bool loop);
  void Seek(AudioVoiceId id, double position);

  AudioVoiceState State(AudioVoiceId id);
  // Seconds into the clip; 0 for an ended voice.
  double Position(AudioVoiceId id);
  // Voices that have not ended.
  size_t LiveVoiceCount();

 protected:
  struct Voice {
    AudioVoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    std::string source;
    float volume = 1;
    bool loop = false;
    AudioVoiceState state = AudioVoiceState::Playing;
    double startedAt = 0;     // real time of Play
    double position0 = 0;     // clip position when the current run began, or where it was paused
    double runStart = 0;      // real time the current run began
    double playedBefore = 0;  // seconds heard before the current run
  };
  enum class Change { Volume, Pause, Resume, Restart };

  // Backend hooks, called after the voice's state changed. Restart: it plays on from
  // position0 (a seek, or a change of its loop flag). Ended: at real time `endedAt`, by Stop
  // when `stopped`, else because the clip ran out; the voice is forgotten afterwards.
  virtual void Started(const Voice&) {}
  virtual void Changed(const Voice&, Change) {}
  virtual void Ended(const Voice&, double /*endedAt*/, bool /*stopped*/) {}

  static double Now();
  // Seconds the voice has been heard, pauses left out.
  static double PlayedSeconds(const Voice& voice, double now);
  // Ends every voice whose clip ran out.
  void RefreshAll();
  const std::map<AudioVoiceId, Voice>& voices() const { return voices_; }

 private:
  // The voice, or null once it has ended (its clip ran out: it is ended and forgotten here).
  Voice* Live(AudioVoiceId id);
  void End(std::map<AudioVoiceId, Voice>::iterator it, double endedAt, bool stopped);
  static double CurrentPosition(const Voice& voice, double now);

  std::map<AudioVoiceId, Voice> voices_;
  AudioVoiceId nextId_ = 1;
};

}  // namespace nv1
