/*
 * Turns the mixer's callbacks into one record per voice, found again by its id. The time heard is
 * final once Ended sets it; until then each call to Records works it out afresh. Only Ended trims
 * the list, so it can stay over the limit while the plays in it are still going.
 */
#include "engine/audio/RecordingAudioMixer.h"

#include <vector>

namespace nv1 {

// Null once ClearRecords has dropped the play, so callers must check. The pointer goes stale when
// records_ grows or is trimmed.
AudioPlayRecord* RecordingAudioMixer::RecordOf(AudioVoiceId id) {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->voice == id) return &*it;
  return nullptr;
}

void RecordingAudioMixer::Started(const Voice& voice) {
  AudioPlayRecord record;
  record.voice = voice.id;
  record.clip = voice.clip->name();
  record.source = voice.source;
  record.startedAt = voice.startedAt;
  record.startPosition = voice.position0;
  record.volume = voice.volume;
  record.loop = voice.loop;
  records_.push_back(std::move(record));
}

void RecordingAudioMixer::Changed(const Voice& voice, Change) {
  if (AudioPlayRecord* r = RecordOf(voice.id)) {
    r->volume = voice.volume;
    r->loop = voice.loop;
    r->paused = voice.state == AudioVoiceState::Paused;
  }
}

void RecordingAudioMixer::Ended(const Voice& voice, double endedAt, bool stopped) {
  if (AudioPlayRecord* r = RecordOf(voice.id)) {
    r->paused = false;
    r->ended = true;
    r->stopped = stopped;
    r->endedAt = endedAt;
    r->playedSeconds = voice.playedBefore;
  }
  if (records_.size() > kRecordLimit) {
    // Plays still going keep their records; the oldest finished ones make room.
    size_t excess = records_.size() - kRecordLimit;
    // `excess` counts down only on finished records: with 10003 records it starts at 3, and the
    // three oldest finished ones go.
    std::erase_if(records_, [&](const AudioPlayRecord& rec) { return excess > 0 && rec.ended && excess--; });
  }
}

const std::vector<AudioPlayRecord>& RecordingAudioMixer::Records() {
  RefreshAll();
  const double now = Now();
  for (AudioPlayRecord& r : records_) {
    if (r.ended) continue;
    auto it = voices().find(r.voice);
    if (it != voices().end()) r.playedSeconds = PlayedSeconds(it->second, now);
  }
  return records_;
}

std::vector<std::string> RecordingAudioMixer::PlayedClips() {
  std::vector<std::string> names;
  // Going through Records refreshes the voices first.
  for (const AudioPlayRecord& r : Records()) names.push_back(r.clip);
  return names;
}

}  // namespace nv1
