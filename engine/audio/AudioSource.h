#pragma once
// A component that plays one clip at a time through the current mixer. An object may carry
// several, each playing on its own. Play starts the clip from its start (or from a time set
// while stopped), restarts it when it plays already, and resumes it when paused. Disabling or
// destroying the source stops its sound.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace nv1 {

class AudioSource : public Component {
  NV1_COMPONENT(AudioSource)

 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Another clip (or none) stops what plays.
  void set_clip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  // Clamped to 0..1; a playing sound changes at once.
  void set_volume(float volume);
  bool loop() const { return loop_; }
  void set_loop(bool loop);

  // A source that is not enabled on an active object plays nothing and warns.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Playing and not paused; false once a one-shot clip has run out.
  bool isPlaying() const;
  // Seconds into the clip. Set while playing or paused it seeks; set while stopped, the next
  // Play starts there.
  float time() const;
  void set_time(float seconds);

  void Reflect(Reflector& r) override;

 protected:
  void OnDisable() override;

 private:
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  std::shared_ptr<AudioMixer> mixer_;  // the mixer the voice plays on
  AudioVoiceId voice_ = 0;
  float startTime_ = 0;
};

}  // namespace nv1
