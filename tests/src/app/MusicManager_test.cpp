// The music manager on the recording mixer, with clips from a small package: the pooled effect
// sources, the named music players, and the player state's sound switch and volume.
#include "src/data/MusicManager.h"

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioMixer.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "src/startup/MainController.h"
#include "src/app/QuillboxTestPackage.h"
#include "src/data/GameData.h"

namespace nv1::game {
namespace {

// Plays short clips by name through the shared manager, steps frames, and checks which sources
// play, wait idle or are gone. Each test starts with a fresh mixer and manager and no player
// state, so the manager's defaults apply until SetPlayerState is called. Music() makes the manager
// on first use, so a test that needs it absent must look before calling it. The frame counts
// assume 60 frames a second: 30 frames are 0.5 s.
class MusicManagerTest : public testing::QuillboxPackageTest {
 protected:
  void SetUp() override {
    QuillboxPackageTest::SetUp();
    AudioMixer::ResetForTests();
    // The cast gives null if the current mixer is of another type, and the tests that read the
    // played clips use the pointer unchecked.
    recorder_ = std::dynamic_pointer_cast<RecordingAudioMixer>(AudioMixer::Current());
    MusicManager::ResetForTests();
    // Lengths in seconds. The two short clips end within a few frames; the 2 s ones outlast every
    // stretch stepped here, so playback times can be compared without a loop wrapping them.
    AddSound("Assets/QxRes/Audio/sound_901.wav", 0.1);
    AddSound("Assets/QxRes/Audio/sound_2.wav", 0.2);
    AddSound("Assets/QxRes/Audio/bgm1.wav", 2.0);
    AddSound("Assets/QxRes/Audio/sound_904.wav", 2.0);
    Start();
  }
  void TearDown() override {
    MusicManager::ResetForTests();
    MainController::ResetForTests();
    // Let go before the mixer is reset, so that the fixture does not keep the old mixer alive.
    recorder_.reset();
    QuillboxPackageTest::TearDown();
    AudioMixer::ResetForTests();
  }
  // A live controller holding a player state, as after start-up (disabled, so that it does not
  // run start-up itself).
  void SetPlayerState(bool isSoundOpen, float soundVolume) {
    MainController* controller = SceneObject::Create("MainController")->AddComponent<MainController>();
    controller->SetEnabled(false);
    MainController::controller = controller;
    controller->gameData = std::make_shared<GameData>();
    controller->gameData->isSoundOpen = isSoundOpen;
    controller->gameData->soundVolume = soundVolume;
  }
  MusicManager& Music() { return *MusicManager::ShareMusicManager(); }

  std::shared_ptr<RecordingAudioMixer> recorder_;
};

TEST_F(MusicManagerTest, MadeOnFirstUseOnItsOwnKeptObject) {
  // Has to come first: the next call makes the manager. It also shows that starting the package
  // does not make one.
  EXPECT_EQ(MusicManager::ExistingMusicManager(), nullptr);
  MusicManager* music = MusicManager::ShareMusicManager();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(MusicManager::ExistingMusicManager(), music);
  EXPECT_EQ(MusicManager::ShareMusicManager(), music);
  EXPECT_EQ(music->sceneObject()->name(), "MusicManager");
  EXPECT_EQ(music->sceneObject()->scene(), &SceneManager::KeptScene());
  SwitchScene("MainScene");
  EXPECT_EQ(MusicManager::ExistingMusicManager(), music) << "kept across scene loads";
}

TEST_F(MusicManagerTest, TheSoundSwitchSilencesNewSoundsButStopsNothing) {
  // Started while there is no player state; once the switch is off, a call like this makes no
  // player, as the one for sound_904 shows.
  Music().PlayMusic("bgm1", -1);
  SetPlayerState(false, 0.8f);
  EXPECT_EQ(Music().PlaySound("sound_901", 0), nullptr);
  Music().PlayMusic("sound_904", -1);
  EXPECT_EQ(Music().MusicPlayer("sound_904"), nullptr);
  ASSERT_NE(Music().MusicPlayer("bgm1"), nullptr);
  EXPECT_TRUE(Music().MusicPlayer("bgm1")->isPlaying()) << "the switch itself stops nothing";
  // The refused calls did not reach the mixer at all, rather than playing silently.
  EXPECT_EQ(recorder_->PlayedClips(), std::vector<std::string>{"bgm1"});
}

TEST_F(MusicManagerTest, MusicPlaysAtThePlayerStateVolumeOrAtOneHalfWithoutOne) {
  Music().PlayMusic("bgm1", -1);
  EXPECT_FLOAT_EQ(Music().MusicPlayer("bgm1")->volume(), 0.5f);
  // A loop argument of -1 repeats the clip, 0 plays it once.
  EXPECT_TRUE(Music().MusicPlayer("bgm1")->loop());
  AudioSource* effect = Music().PlaySound("sound_901", 0);
  ASSERT_NE(effect, nullptr);
  EXPECT_FLOAT_EQ(effect->volume(), 0.5f);
  EXPECT_FALSE(effect->loop());

  // 0.8 differs from the 0.5 default, so the checks below can tell which volume was used.
  SetPlayerState(true, 0.8f);
  Music().PlayMusic("sound_904", 0);
  EXPECT_FLOAT_EQ(Music().MusicPlayer("sound_904")->volume(), 0.8f);
  EXPECT_FALSE(Music().MusicPlayer("sound_904")->loop());
  EXPECT_FLOAT_EQ(Music().PlaySound("sound_2", 0)->volume(), 0.5f) << "effects keep their own volume";
}

TEST_F(MusicManagerTest, EffectSourcesReturnToThePoolAfterTheyEndAndTheOldestIdleIsReusedFirst) {
  AudioSource* first = Music().PlaySound("sound_901", 0);   // 0.1 s
  AudioSource* second = Music().PlaySound("sound_2", 0);    // 0.2 s
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second) << "two effects at once use two sources";
  EXPECT_EQ(Music().PlayingSoundSourceCount(), 2u);

  // 7 frames are about 0.117 s: past the 0.1 s clip, short of the 0.2 s one.
  StepFrames(7);  // the first has ended
  EXPECT_EQ(Music().IdleSoundSourceCount(), 1u);
  EXPECT_EQ(first->clip(), nullptr) << "an idle source lets its clip go";
  // 13 frames in all, about 0.217 s, so the second clip is over as well.
  StepFrames(6);  // the second too
  EXPECT_EQ(Music().IdleSoundSourceCount(), 2u);
  EXPECT_EQ(Music().PlayingSoundSourceCount(), 0u);

  EXPECT_EQ(Music().PlaySound("sound_2", 0), first) << "idle the longest";
  EXPECT_EQ(Music().PlaySound("sound_2", 0), second);
  // Both pooled sources were taken by the two calls above and are still playing, so this one needs
  // a new source.
  AudioSource* third = Music().PlaySound("sound_2", 0);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(Music().sceneObject()->GetComponents<AudioSource>().size(), 3u) << "a new source only when all are busy";
}

TEST_F(MusicManagerTest, EffectsEndingInTheSameFrameQueueFromTheLastStartedBack) {
  AudioSource* first = Music().PlaySound("sound_901", 0);
  AudioSource* second = Music().PlaySound("sound_901", 0);
  // Both clips last 0.1 s and end in the same step, so idle time cannot order them; the one
  // started later is handed out first.
  StepFrames(8);
  ASSERT_EQ(Music().IdleSoundSourceCount(), 2u);
  EXPECT_EQ(Music().PlaySound("sound_2", 0), second);
  EXPECT_EQ(Music().PlaySound("sound_2", 0), first);
}

TEST_F(MusicManagerTest, ALoopingEffectStaysOutOfThePoolUntilItsSourceIsDestroyed) {
  AudioSource* loop = Music().PlaySound("sound_901", -1);
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->loop());
  // One second, ten times the clip's length: only looping keeps it playing.
  StepFrames(60);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(Music().PlayingSoundSourceCount(), 1u);
  EXPECT_EQ(Music().IdleSoundSourceCount(), 0u);
  Object::Destroy(loop);
  // The manager's counts are read after frames have run, which lets it notice the loss. The
  // pointer must not be used from here on.
  StepFrames(2);
  EXPECT_EQ(Music().PlayingSoundSourceCount(), 0u);
  EXPECT_EQ(Music().IdleSoundSourceCount(), 0u) << "a destroyed source is dropped, not pooled";
  EXPECT_NE(Music().PlaySound("sound_901", 0), nullptr);
}

TEST_F(MusicManagerTest, PlayingAPlayerAgainKeepsItsPlaceRewindsOnlyWhenAskedAndResumesWhenPaused) {
  Music().PlayMusic("bgm1", -1);
  AudioSource* player = Music().MusicPlayer("bgm1");
  ASSERT_NE(player, nullptr);
  StepFrames(30);  // 0.5 s
  Music().PlayMusic("bgm1", -1, false);
  EXPECT_EQ(Music().MusicPlayer("bgm1"), player) << "the same player";
  EXPECT_NEAR(player->time(), 0.5, 1e-3);
  // Rewinds the playing source in place; the mixer records no second play, as the check on played
  // clips shows.
  Music().PlayMusic("bgm1", -1, true);
  EXPECT_NEAR(player->time(), 0.0, 1e-3);
  EXPECT_TRUE(player->isPlaying());

  StepFrames(12);
  Music().PauseMusic("bgm1");
  EXPECT_FALSE(player->isPlaying());
  // Set while paused, so that the resume below has a changed volume to put back to the 0.5
  // default.
  Music().ChangeMusicVolume("bgm1", 0.25f);
  EXPECT_FLOAT_EQ(player->volume(), 0.25f);
  Music().PlayMusic("bgm1", -1);
  EXPECT_TRUE(player->isPlaying()) << "a paused player resumes";
  // 12 frames after the rewind are 0.2 s; the pause kept that position.
  EXPECT_NEAR(player->time(), 0.2, 1e-3);
  EXPECT_FLOAT_EQ(player->volume(), 0.5f) << "and is re-levelled";
  EXPECT_EQ(recorder_->PlayedClips(), std::vector<std::string>{"bgm1"}) << "one play throughout";

  // A finished one-shot player starts again from the beginning.
  Music().PlayMusic("sound_2", 0);
  AudioSource* once = Music().MusicPlayer("sound_2");
  // 20 frames are about 0.33 s, past the 0.2 s clip. The finished player keeps its source, so the
  // pointer stays usable.
  StepFrames(20);
  EXPECT_FALSE(once->isPlaying());
  Music().PlayMusic("sound_2", 0);
  EXPECT_TRUE(once->isPlaying());
  // Names without a player are ignored.
  Music().PauseMusic("nothing");
  Music().ChangeMusicVolume("nothing", 1);
}

TEST_F(MusicManagerTest, StoppingMusicRemovesItsPlayersAndLeavesEffectsPlaying) {
  // Looped, so that it cannot end by itself and be mistaken for stopped.
  AudioSource* effect = Music().PlaySound("sound_901", -1);
  Music().PlayMusic("bgm1", -1);
  Music().PlayMusic("sound_904", -1);
  // A Ref turns false when its object is destroyed, where a raw pointer would dangle.
  Ref<AudioSource> bgm(Music().MusicPlayer("bgm1"));

  Music().StopMusic("bgm1");
  EXPECT_FALSE(bgm) << "its source is destroyed";
  EXPECT_EQ(Music().MusicPlayer("bgm1"), nullptr);
  Music().StopMusic("bgm1");  // again: nothing

  Ref<AudioSource> city(Music().MusicPlayer("sound_904"));
  Music().StopBGM();
  EXPECT_FALSE(city);
  EXPECT_EQ(Music().MusicPlayer("sound_904"), nullptr);
  EXPECT_TRUE(effect->isPlaying());
  // The frame lets the removals finish before components are counted; the one left is the
  // effect's.
  StepFrames(1);
  EXPECT_EQ(Music().sceneObject()->GetComponents<AudioSource>().size(), 1u);

  // A name starts a fresh player after it was stopped.
  Music().PlayMusic("bgm1", -1);
  ASSERT_NE(Music().MusicPlayer("bgm1"), nullptr);
  EXPECT_TRUE(Music().MusicPlayer("bgm1")->isPlaying());
}

TEST_F(MusicManagerTest, MissingClipsGiveNothingAndAreLookedUpAtEveryCall) {
  // Drops earlier messages, since the whole list of warnings is compared below.
  log_->Clear();
  EXPECT_EQ(Music().PlaySound("sound_777", 0), nullptr);
  Music().PlayMusic("bgm9", -1);
  EXPECT_EQ(Music().MusicPlayer("bgm9"), nullptr);
  EXPECT_EQ(Music().PlaySound("sound_777", 0), nullptr);
  // The second warning for sound_777 shows that a failed lookup is not remembered, unlike the
  // successful one below.
  EXPECT_EQ(log_->Messages(LogLevel::Warning),
            (std::vector<std::string>{"QxUtility 音频缺失: sound_777", "QxUtility 音频缺失: bgm9",
                                      "QxUtility 音频缺失: sound_777"}));
  EXPECT_TRUE(Music().sceneObject()->GetComponents<AudioSource>().empty()) << "no source is taken";

  std::shared_ptr<AudioClip> clip = Music().LoadClip("sound_901");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(Music().LoadClip("sound_901"), clip) << "cached";
}

}  // namespace
}  // namespace nv1::game
