/*
 * Keeps the voices and works out their positions from the clock; no timer ends them. Calls on a
 * voice go through Live, which first ends a one-shot whose clip has run out. A voice's current run
 * starts at runStart from position0, so calls that break a run first fold its time into position0
 * and playedBefore. Backends follow through the Started, Changed and Ended hooks.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/RecordingAudioMixer.h"
#include "engine/core/Time.h"

namespace nv1 {
namespace {

std::shared_ptr<AudioMixer>& CurrentSlot() {
  static std::shared_ptr<AudioMixer> mixer;
  return mixer;
}

// std::fmod keeps the sign of the position, so negative results are shifted up: with length 4,
// position 9 gives 1 and -1 gives 3. The length check avoids a division by zero.
double Wrap(double position, double length) {
  if (length <= 0) return 0;
  double p = std::fmod(position, length);
  return p < 0 ? p + length : p;
}

}  // namespace

AudioMixer::~AudioMixer() = default;

std::shared_ptr<AudioMixer> AudioMixer::Current() {
  auto& slot = CurrentSlot();
  // Also applies after SetCurrent was given null: the next caller gets a new recording mixer.
  if (!slot) slot = std::make_shared<RecordingAudioMixer>();
  return slot;
}

void AudioMixer::SetCurrent(std::shared_ptr<AudioMixer> mixer) { CurrentSlot() = std::move(mixer); }

void AudioMixer::ResetForTests() { CurrentSlot() = std::make_shared<RecordingAudioMixer>(); }

double AudioMixer::Now() { return Time::realtimeSinceStartupAsDouble(); }

double AudioMixer::PlayedSeconds(const Voice& voice, double now) {
  return voice.playedBefore + (voice.state == AudioVoiceState::Playing ? std::max(0.0, now - voice.runStart) : 0.0);
}

double AudioMixer::CurrentPosition(const Voice& voice, double now) {
  if (voice.state != AudioVoiceState::Playing) return voice.position0;
  const double p = voice.position0 + std::max(0.0, now - voice.runStart);
  return voice.loop ? Wrap(p, voice.clip->length()) : std::min(p, voice.clip->length());
}

AudioMixer::Voice* AudioMixer::Live(AudioVoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return nullptr;
  Voice& v = it->second;
  if (v.state == AudioVoiceState::Playing && !v.loop) {
    // A 4 s clip started from position 1 at time 10 ends at 13. If that is noticed at 15, the end
    // is still dated 13.
    const double endsAt = v.runStart + (v.clip->length() - v.position0);
    if (Now() >= endsAt) {
      End(it, endsAt, false);
      return nullptr;
    }
  }
  return &v;
}

void AudioMixer::End(std::map<AudioVoiceId, Voice>::iterator it, double endedAt, bool stopped) {
  Voice& v = it->second;
  // Heard up to the end, not up to whenever the end was noticed.
  v.playedBefore = PlayedSeconds(v, endedAt);
  // Must follow PlayedSeconds, which counts the current run only while the state is Playing.
  v.state = AudioVoiceState::Ended;
  Ended(v, endedAt, stopped);
  // Comes last because it destroys the voice that the hook reads through v.
  voices_.erase(it);
}

void AudioMixer::RefreshAll() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    const AudioVoiceId id = it->first;
    // Steps on before Live, which may erase this voice and invalidate its iterator.
    ++it;
    Live(id);
  }
}

AudioVoiceId AudioMixer::Play(std::shared_ptr<AudioClip> clip, float volume, bool loop, double position,
                              std::string source) {
  if (!clip) return 0;
  const double now = Now();
  Voice v;
  v.id = nextId_++;
  v.clip = std::move(clip);
  v.source = std::move(source);
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.loop = loop;
  v.startedAt = now;
  v.runStart = now;
  const double length = v.clip->length();
  v.position0 = loop ? Wrap(position, length) : std::clamp(position, 0.0, length);
  const AudioVoiceId id = v.id;
  auto it = voices_.emplace(id, std::move(v)).first;
  Started(it->second);
  // An empty clip still reports Started and then Ended, and the returned id is already dead.
  if (length <= 0) End(it, now, false);
  return id;
}

void AudioMixer::Stop(AudioVoiceId id) {
  // A one-shot that has already run out is ended in here and so reported as run out, not as
  // stopped.
  if (!Live(id)) return;
  End(voices_.find(id), Now(), true);
}

void AudioMixer::Pause(AudioVoiceId id) {
  Voice* v = Live(id);
  if (!v || v->state != AudioVoiceState::Playing) return;
  const double now = Now();
  // Position and heard time are both read before the state changes, since each adds the current
  // run only for a playing voice.
  v->position0 = CurrentPosition(*v, now);
  v->playedBefore = PlayedSeconds(*v, now);
  v->state = AudioVoiceState::Paused;
  Changed(*v, Change::Pause);
}

void AudioMixer::Resume(AudioVoiceId id) {
  Voice* v = Live(id);
  if (!v || v->state != AudioVoiceState::Paused) return;
  v->runStart = Now();
  v->state = AudioVoiceState::Playing;
  Changed(*v, Change::Resume);
}

void AudioMixer::SetVolume(AudioVoiceId id, float volume) {
  Voice* v = Live(id);
  if (!v) return;
  v->volume = std::clamp(volume, 0.0f, 1.0f);
  Changed(*v, Change::Volume);
}

void AudioMixer::SetLoop(AudioVoiceId id, bool loop) {
  Voice* v = Live(id);
  if (!v || v->loop == loop) return;
  const double now = Now();
  // Read under the old loop flag. A 4 s loop that has run 9 s from 0 is at 1, so it ends 3 s after
  // looping is turned off; under the new flag it would count as finished at once.
  v->position0 = CurrentPosition(*v, now);
  v->playedBefore = PlayedSeconds(*v, now);
  v->runStart = now;
  v->loop = loop;
  Changed(*v, Change::Restart);
}

void AudioMixer::Seek(AudioVoiceId id, double position) {
  Voice* v = Live(id);
  if (!v) return;
  const double now = Now();
  const double length = v->clip->length();
  // Banks the heard time before runStart moves. A paused voice stays paused, and Resume sets
  // runStart again.
  v->playedBefore = PlayedSeconds(*v, now);
  v->runStart = now;
  v->position0 = v->loop ? Wrap(position, length) : std::clamp(position, 0.0, length);
  Changed(*v, Change::Restart);
  // Seeking a one-shot to its end finishes it now.
  Live(id);
}

AudioVoiceState AudioMixer::State(AudioVoiceId id) {
  Voice* v = Live(id);
  return v ? v->state : AudioVoiceState::Ended;
}

double AudioMixer::Position(AudioVoiceId id) {
  Voice* v = Live(id);
  return v ? CurrentPosition(*v, Now()) : 0.0;
}

size_t AudioMixer::LiveVoiceCount() {
  RefreshAll();
  return voices_.size();
}

}  // namespace nv1
