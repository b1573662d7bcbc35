#pragma once
// The game's one audio component: short sound effects from a pool of reusable audio sources, and
// music on named players that are looped, rewound, paused, re-levelled or stopped by name. Clips
// are found by name in the package ("sound_901", "bgm3"; QxUtility::QxLoadAudioClip) and cached
// for the run. The player state's sound switch silences new sounds and music, and its sound
// volume is the music level (0.5 before a player state exists).
//
// It lives on its own object "MusicManager", kept across scene loads, made on first use; every
// audio source is a component of that object. Main thread only.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1::game {

class MusicManager final : public Component {
  NV1_COMPONENT(MusicManager)

 public:
  // The volume of sound effects, and of music while no player state exists.
  static constexpr float DEFAULT_VOLUME = 0.5f;
  // The clip every button tap plays.
  static constexpr std::string_view MUSIC_BUTTON = "sound_901";
  static constexpr std::string_view ObjectName = "MusicManager";

  // The component; the first call makes its object.
  static MusicManager* ShareMusicManager();
  // The component, or null; never makes it.
  static MusicManager* ExistingMusicManager() { return shareMusicManager.get(); }

  // From the cache, else from the package (cached when found; a missing clip is looked up
  // again next time).
  std::shared_ptr<AudioClip> LoadClip(std::string_view name);

  // loopNum below 0 loops for ever; 0 and above plays once (callers pass 0 for effects, -1 for
  // music). The playing source, or null when the switch is off or the clip is missing.
  AudioSource* PlaySound(std::string_view name, int loopNum) { return PlaySound(name, loopNum, DEFAULT_VOLUME); }
  AudioSource* PlaySound(std::string_view name, int loopNum, float volume);

  // A player of that name already there is re-levelled, set to loop or not, rewound when asked,
  // and started when it is not playing (paused or finished); otherwise a new player starts.
  void PlayMusic(std::string_view name, int loopNum) { PlayMusic(name, loopNum, MusicVolume(), false); }
  void PlayMusic(std::string_view name, int loopNum, bool isResetWhenExist) {
    PlayMusic(name, loopNum, MusicVolume(), isResetWhenExist);
  }
  void PlayMusic(std::string_view name, int loopNum, float volume, bool isResetWhenExist);
  void PlayBGM(std::string_view name, int loopNum, float volume, bool isResetWhenExist) {
    PlayMusic(name, loopNum, volume, isResetWhenExist);
  }

  // Stops and removes the player (its source is destroyed); the name is forgotten in any case.
  void StopMusic(std::string_view name);
  // Every music player; sound effects play on.
  void StopAllMusic();
  void StopBGM() { StopAllMusic(); }
  // Names without a player are ignored.
  void PauseMusic(std::string_view name);
  void ChangeMusicVolume(std::string_view name, float volume);

  // The player state's sound volume (MainController::GameData), or DEFAULT_VOLUME without one.
  static float MusicVolume();

  // Pool sizes, for tests of the recycling.
  size_t IdleSoundSourceCount() const { return idleSoundSources.size(); }
  size_t PlayingSoundSourceCount() const { return playingSoundSources.size(); }
  // The live music player of that name, or null.
  AudioSource* MusicPlayer(std::string_view name) const;

  // Forgets the component (its object stays where it is).
  static void ResetForTests();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  // Whether a player state exists with its sound switch off.
  static bool IsSoundSwitchedOff();
  AudioSource* TakeSoundSource();

  static inline Ref<MusicManager> shareMusicManager;
  std::deque<Ref<AudioSource>> idleSoundSources;
  std::vector<Ref<AudioSource>> playingSoundSources;
  std::map<std::string, Ref<AudioSource>, std::less<>> musicPlayers;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> musicDataCache;
};

}  // namespace nv1::game
