/*
 * Turns calls on the component into calls on a mixer through `voice_`, where 0 means no voice.
 * Play sets `voice_` and `mixer_` together and Stop clears both, so testing `voice_` also guards
 * the mixer pointer. Volume and loop are stored as well as passed on, so the next Play uses them
 * too.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClipAssetTraits.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace nv1 {

AudioSource::AudioSource() { SkipFrameCallbacks(); }

AudioSource::~AudioSource() { Stop(); }

void AudioSource::Reflect(Reflector& r) {
  r.Field("clip", clip_);
  r.Field("volume", volume_);
  r.Field("loop", loop_);
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // Also clears startTime_, so a start time has to be set after the clip, not before.
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_) mixer_->SetVolume(voice_, volume_);
}

void AudioSource::set_loop(bool loop) {
  loop_ = loop;
  if (voice_) mixer_->SetLoop(voice_, loop_);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("[AudioSource] cannot play a disabled audio source", sceneObject());
    return;
  }
  if (voice_ && mixer_->State(voice_) == AudioVoiceState::Paused) {
    mixer_->Resume(voice_);
    return;
  }
  // Saved first because Stop zeroes it: after set_time(2.5) on a stopped source, this Play starts
  // at 2.5 and a later restart at 0.
  const float start = startTime_;
  Stop();
  if (!clip_) return;
  mixer_ = AudioMixer::Current();
  voice_ = mixer_->Play(clip_, volume_, loop_, start, sceneObject() ? sceneObject()->name() : std::string());
}

void AudioSource::Pause() {
  if (voice_) mixer_->Pause(voice_);
}

void AudioSource::UnPause() {
  if (voice_) mixer_->Resume(voice_);
}

void AudioSource::Stop() {
  if (voice_) mixer_->Stop(voice_);
  voice_ = 0;
  mixer_.reset();
  startTime_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && mixer_->State(voice_) == AudioVoiceState::Playing; }

float AudioSource::time() const {
  if (voice_ && mixer_->State(voice_) != AudioVoiceState::Ended) return float(mixer_->Position(voice_));
  return voice_ ? 0.0f : startTime_;
}

void AudioSource::set_time(float seconds) {
  seconds = std::max(0.0f, seconds);
  // A voice that has run out cannot seek, so the time waits in startTime_ for the next Play.
  if (voice_ && mixer_->State(voice_) != AudioVoiceState::Ended) {
    mixer_->Seek(voice_, seconds);
  } else {
    startTime_ = seconds;
  }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace nv1
