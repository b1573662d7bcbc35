#pragma once
// The silent mixer: nothing reaches a sound device. It records every play, in order: the
// clip, the source, when it started and from where, its latest volume and loop flag, whether
// and how it ended, and how long it was heard (pauses left out; a sound that ran out counts up
// to its clip's end, not to whenever that was noticed). A long run keeps the latest
// kRecordLimit plays: older finished ones are dropped, so the record never grows without end.
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace nv1 {

struct AudioPlayRecord {
  AudioVoiceId voice = 0;
  std::string clip;
  std::string source;
  double startedAt = 0;      // real seconds since start-up
  double startPosition = 0;  // seconds into the clip
  float volume = 1;
  bool loop = false;
  bool paused = false;
  bool ended = false;
  bool stopped = false;  // ended by Stop, not by running out
  double endedAt = 0;
  double playedSeconds = 0;
};

class RecordingAudioMixer final : public AudioMixer {
 public:
  static constexpr size_t kRecordLimit = 10000;

  // Every play since the last ClearRecords, brought up to now.
  const std::vector<AudioPlayRecord>& Records();
  // The clip names of the plays, in order.
  std::vector<std::string> PlayedClips();
  void ClearRecords() { records_.clear(); }

 protected:
  void Started(const Voice& voice) override;
  void Changed(const Voice& voice, Change change) override;
  void Ended(const Voice& voice, double endedAt, bool stopped) override;

 private:
  AudioPlayRecord* RecordOf(AudioVoiceId id);

  std::vector<AudioPlayRecord> records_;
};

}  // namespace nv1
