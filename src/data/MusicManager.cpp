/*
 * Plays effects and music through audio sources that all sit on one persistent object. An effect
 * takes a source from the idle queue, or a new one, and moves to the playing list; Update returns
 * it to the queue once it has finished. Music bypasses that pool: each name maps to its own
 * source, which is reused by PlayMusic and destroyed by the stop methods. Both paths check the
 * sound switch first and get their clip through LoadClip.
 */
#include "src/data/MusicManager.h"

#include "engine/core/SceneObject.h"
#include "src/startup/MainController.h"
#include "src/app/QxUtility.h"
#include "src/data/GameData.h"

namespace nv1::game {

MusicManager* MusicManager::ShareMusicManager() {
  // Also true after the component was destroyed, so the next call builds a new object.
  if (!shareMusicManager) {
    SceneObject* object = SceneObject::Create(std::string(ObjectName));
    Object::DontDestroyOnLoad(object);
    shareMusicManager = object->AddComponent<MusicManager>();
  }
  return shareMusicManager.get();
}

std::shared_ptr<AudioClip> MusicManager::LoadClip(std::string_view name) {
  if (auto it = musicDataCache.find(name); it != musicDataCache.end()) return it->second;
  std::shared_ptr<AudioClip> clip = QxUtility::QxLoadAudioClip(name);
  if (clip) musicDataCache.emplace(std::string(name), clip);
  return clip;
}

float MusicManager::MusicVolume() {
  const std::shared_ptr<GameData> state = MainController::GameData();
  return state ? state->soundVolume : DEFAULT_VOLUME;
}

bool MusicManager::IsSoundSwitchedOff() {
  const std::shared_ptr<GameData> state = MainController::GameData();
  // Without a player state the sound counts as on.
  return state && !state->isSoundOpen;
}

AudioSource* MusicManager::TakeSoundSource() {
  // The oldest idle source first; one destroyed from outside is dropped.
  while (!idleSoundSources.empty()) {
    Ref<AudioSource> source = idleSoundSources.front();
    idleSoundSources.pop_front();
    if (source) return source.get();
  }
  return sceneObject()->AddComponent<AudioSource>();
}

AudioSource* MusicManager::PlaySound(std::string_view name, int loopNum, float volume) {
  // Tested at the start of a sound; nothing here stops what already plays when the switch goes
  // off.
  if (IsSoundSwitchedOff()) return nullptr;
  std::shared_ptr<AudioClip> clip = LoadClip(name);
  // Checked before a source is taken, so a missing clip does not pull one out of the idle queue.
  if (!clip) return nullptr;
  AudioSource* source = TakeSoundSource();
  source->set_clip(std::move(clip));
  source->set_volume(volume);
  source->set_loop(loopNum < 0);
  source->Play();
  playingSoundSources.emplace_back(source);
  return source;
}

void MusicManager::PlayMusic(std::string_view name, int loopNum, float volume, bool isResetWhenExist) {
  if (IsSoundSwitchedOff()) return;
  if (AudioSource* player = MusicPlayer(name)) {
    player->set_volume(volume);
    player->set_loop(loopNum < 0);
    if (isResetWhenExist) player->set_time(0);
    if (!player->isPlaying()) player->Play();
    return;
  }
  std::shared_ptr<AudioClip> clip = LoadClip(name);
  if (!clip) return;
  AudioSource* player = sceneObject()->AddComponent<AudioSource>();
  player->set_clip(std::move(clip));
  player->set_volume(volume);
  player->set_loop(loopNum < 0);
  player->Play();
  // The name may still map to a source destroyed from outside; insert_or_assign replaces that dead
  // entry, where emplace would keep it.
  musicPlayers.insert_or_assign(std::string(name), Ref<AudioSource>(player));
}

AudioSource* MusicManager::MusicPlayer(std::string_view name) const {
  auto it = musicPlayers.find(name);
  return it == musicPlayers.end() ? nullptr : it->second.get();
}

void MusicManager::StopMusic(std::string_view name) {
  auto it = musicPlayers.find(name);
  if (it == musicPlayers.end()) return;
  if (AudioSource* player = it->second.get()) {
    player->Stop();
    Object::Destroy(player);
  }
  musicPlayers.erase(it);
}

void MusicManager::StopAllMusic() {
  for (auto& [name, ref] : musicPlayers) {
    if (AudioSource* player = ref.get()) {
      player->Stop();
      Object::Destroy(player);
    }
  }
  musicPlayers.clear();
}

void MusicManager::PauseMusic(std::string_view name) {
  if (AudioSource* player = MusicPlayer(name)) player->Pause();
}

void MusicManager::ChangeMusicVolume(std::string_view name, float volume) {
  if (AudioSource* player = MusicPlayer(name)) player->set_volume(volume);
}

void MusicManager::Update() {
  // From the last to the first, so removing an entry leaves the ones still to visit in place.
  for (size_t i = playingSoundSources.size(); i-- > 0;) {
    AudioSource* source = playingSoundSources[i].get();
    if (!source) {
      playingSoundSources.erase(playingSoundSources.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // A looping source stays in the playing list, even while paused, until its loop flag is
    // cleared or it is destroyed.
    if (source->loop() || source->isPlaying()) continue;
    // An idle source should not hold on to its last clip; the cache keeps the clip for the next
    // play.
    source->set_clip(nullptr);
    idleSoundSources.emplace_back(source);
    playingSoundSources.erase(playingSoundSources.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void MusicManager::OnDestroy() {
  // After ResetForTests another component may be the shared one; destroying an older one must not
  // clear it.
  if (shareMusicManager.get() == this) shareMusicManager.reset();
}

void MusicManager::ResetForTests() { shareMusicManager.reset(); }

}  // namespace nv1::game
