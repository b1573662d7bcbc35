// Audio sources on the recording mixer, stepped by whole frames of 1/60 s: what plays, when a
// one-shot ends and how long it was heard, pause and resume, restart, loops, seeking, several
// sources on one object, and the source's life.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioMixer.h"
#include "engine/audio/AudioTestSounds.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

// Binds the tests to the recording mixer: SetUp puts a fresh mixer in place after the engine
// fixture is up, and the checks then read what the sources did from its records. The cast fails
// the test at once if the current mixer is of another kind.
class AudioSourceTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    AudioMixer::ResetForTests();
    recorder = std::dynamic_pointer_cast<RecordingAudioMixer>(AudioMixer::Current());
    ASSERT_NE(recorder, nullptr);
  }
  void TearDown() override {
    // Gives up this share of the mixer before the reset; held longer, it would keep the old mixer
    // alive past it.
    recorder.reset();
    EngineFixture::TearDown();
    AudioMixer::ResetForTests();
  }
  // Makes a new scene object per call, so two sources made here don't share one. The object's name
  // is what a play's record later shows as its source. A null clip is allowed and gives a source
  // with nothing to play.
  AudioSource* Source(const std::string& objectName, std::shared_ptr<AudioClip> clip, bool loop = false) {
    SceneObject* object = SceneObject::Create(objectName);
    AudioSource* source = object->AddComponent<AudioSource>();
    source->set_clip(std::move(clip));
    source->set_loop(loop);
    return source;
  }
  std::shared_ptr<RecordingAudioMixer> recorder;
};

TEST_F(AudioSourceTest, AOneShotPlaysToItsEndAndIsRecordedForItsLength) {
  AudioSource* source = Source("MusicManager", testing::WavClip("sound_901", 0.25));
  source->set_volume(0.5f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  StepFrames(6);  // 0.1 s
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.1, 1e-6);
  StepFrames(8);  // 0.233 s
  EXPECT_TRUE(source->isPlaying());
  // 14 frames are 0.233 s, still short of the 0.25 s clip; 16 are 0.267 s, past it. The end is
  // noticed on a frame, and the time then goes back to 0.
  StepFrames(2);  // 0.267 s: ran out
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);

  const auto& records = recorder->Records();
  ASSERT_EQ(records.size(), 1u);
  const AudioPlayRecord& r = records[0];
  EXPECT_EQ(r.clip, "sound_901");
  EXPECT_EQ(r.source, "MusicManager");
  EXPECT_FLOAT_EQ(r.volume, 0.5f);
  EXPECT_TRUE(r.ended);
  EXPECT_FALSE(r.stopped);
  // The tolerance is far below a frame: a play is recorded as ending at the clip's own end, 0.25
  // s, not at the 0.267 s frame that noticed it.
  EXPECT_NEAR(r.playedSeconds, 0.25, 1e-9);
  EXPECT_NEAR(r.endedAt - r.startedAt, 0.25, 1e-9);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndPlayResumesFromIt) {
  AudioSource* source = Source("bgm", testing::WavClip("bgm1", 1.0));
  source->Play();
  StepFrames(12);  // 0.2 s
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // The 30 frames go by on the clock but not for the clip, so they count neither in the time nor
  // in playedSeconds, which comes to 0.2 + 0.1 + 0.1 = 0.4 s below.
  StepFrames(30);  // paused for 0.5 s
  EXPECT_NEAR(source->time(), 0.2, 1e-6);
  source->Play();  // resumes: no new play
  EXPECT_TRUE(source->isPlaying());
  StepFrames(6);
  EXPECT_NEAR(source->time(), 0.3, 1e-6);
  source->Pause();
  // UnPause continues the same play just as Play does on a paused source, so there is still a
  // single record.
  source->UnPause();
  StepFrames(6);
  EXPECT_NEAR(source->time(), 0.4, 1e-6);
  ASSERT_EQ(recorder->Records().size(), 1u);
  EXPECT_NEAR(recorder->Records()[0].playedSeconds, 0.4, 1e-6);

  // Play while playing starts over: the first play is stopped where it was.
  source->Play();
  EXPECT_NEAR(source->time(), 0, 1e-9);
  const auto& records = recorder->Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].stopped);
  EXPECT_NEAR(records[0].playedSeconds, 0.4, 1e-6);
  EXPECT_FALSE(records[1].ended);
}

TEST_F(AudioSourceTest, LoopsWrapUntilTheyStopLooping) {
  AudioSource* source = Source("loop", testing::WavClip("sound_40", 0.25), true);
  source->Play();
  // 0.6 s is two rounds of 0.25 s and 0.1 s of the third, and the time is the place within the
  // round.
  StepFrames(36);  // 0.6 s: two and a bit rounds
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.1, 1e-6);
  // Clearing the flag doesn't cut the sound. The third round goes from 0.1 s to 0.2 s after six
  // frames and passes its end at 0.25 s within the next six. That is a natural end, so ended is
  // set and stopped is not, with 3 x 0.25 = 0.75 s played.
  source->set_loop(false);  // plays on to the end of this round
  StepFrames(6);
  EXPECT_TRUE(source->isPlaying());
  StepFrames(6);  // 0.3 s into the round
  EXPECT_FALSE(source->isPlaying());
  const AudioPlayRecord& r = recorder->Records().at(0);
  EXPECT_TRUE(r.ended);
  EXPECT_FALSE(r.stopped);
  EXPECT_NEAR(r.playedSeconds, 0.75, 1e-6);
}

TEST_F(AudioSourceTest, SettingTheTimeSeeksOrSetsTheNextStart) {
  struct Case {
    bool loop;
    float seekTo;
    bool playingAfter;
    float timeAfter;
  };
  // The clip lasts 0.5 s. A one-shot sent to its end or beyond finishes and reads 0, while a loop
  // takes the remainder: 0.6 - 0.5 = 0.1.
  const Case cases[] = {
      {false, 0.0f, true, 0.0f},   // rewind
      {false, 0.4f, true, 0.4f},
      {false, 0.5f, false, 0.0f},  // to the end of a one-shot: done
      {false, 7.0f, false, 0.0f},
      {true, 0.6f, true, 0.1f},    // wrapped into a loop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seekTo) + (c.loop ? " loop" : ""));
    AudioSource* source = Source("seek", testing::WavClip("sound_5", 0.5), c.loop);
    source->Play();
    // Moves the play to 0.1 s first, so that the rewind to 0 is a real change.
    StepFrames(6);
    source->set_time(c.seekTo);
    EXPECT_EQ(source->isPlaying(), c.playingAfter);
    EXPECT_NEAR(source->time(), c.timeAfter, 1e-6);
    source->Stop();
  }
  // Set while stopped, the time is where the next play starts, once.
  AudioSource* source = Source("later", testing::WavClip("sound_6", 0.5));
  source->set_time(0.3f);
  EXPECT_FLOAT_EQ(source->time(), 0.3f);
  source->Play();
  EXPECT_NEAR(recorder->Records().back().startPosition, 0.3, 1e-6);
  StepFrames(6);
  EXPECT_NEAR(source->time(), 0.4, 1e-6);
  // The stop uses up nothing but the play: the 0.3 s start was spent by the first Play, so the
  // next one starts at 0.
  source->Stop();
  source->Play();
  EXPECT_NEAR(recorder->Records().back().startPosition, 0, 1e-9);
}

TEST_F(AudioSourceTest, SourcesOfOneObjectPlayTogether) {
  SceneObject* object = SceneObject::Create("MusicManager");
  auto clip = testing::WavClip("sound_901", 0.2);
  std::vector<AudioSource*> sources;
  // Starts the sources three frames (0.05 s) apart. After the loop they have played 0.15, 0.1 and
  // 0.05 s of the 0.2 s clip, so all three still sound. Four more frames bring them to 0.217,
  // 0.167 and 0.117 s, and just the first has run out.
  for (int i = 0; i < 3; ++i) {
    sources.push_back(object->AddComponent<AudioSource>());
    sources.back()->set_clip(clip);
    sources.back()->Play();
    StepFrames(3);
  }
  for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(recorder->LiveVoiceCount(), 3u);
  StepFrames(4);  // the first ran out (0.2 s), the others play on
  EXPECT_FALSE(sources[0]->isPlaying());
  EXPECT_TRUE(sources[1]->isPlaying());
  EXPECT_EQ(recorder->PlayedClips(), (std::vector<std::string>{"sound_901", "sound_901", "sound_901"}));
  EXPECT_EQ(object->GetComponents<AudioSource>().size(), 3u);
}

// Disabling the source, destroying its object and changing its clip each stop the sound under way.
// That gives three stopped records, and the new clip's play is the fourth. The refused Play on the
// disabled source adds none, or the count would be five.
TEST_F(AudioSourceTest, TheSourcesLifeEndsItsSound) {
  LogCapture log;
  auto clip = testing::WavClip("bgm2", 2.0);
  AudioSource* disabled = Source("disabled", clip);
  disabled->Play();
  disabled->SetEnabled(false);
  EXPECT_FALSE(disabled->isPlaying());
  disabled->Play();  // refused
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[AudioSource] cannot play a disabled audio source"));

  AudioSource* destroyed = Source("destroyed", clip);
  destroyed->Play();
  // The pointer isn't used after this; that the sound stopped is read from the recorder, once a
  // frame has been stepped.
  Object::Destroy(destroyed->sceneObject());

  AudioSource* swapped = Source("swapped", clip);
  swapped->Play();
  swapped->set_clip(testing::WavClip("bgm3", 2.0));
  EXPECT_FALSE(swapped->isPlaying());
  swapped->Play();
  StepFrames(1);

  const auto& records = recorder->Records();
  ASSERT_EQ(records.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(records[i].stopped) << records[i].source;
  EXPECT_EQ(records[3].clip, "bgm3");
  EXPECT_EQ(recorder->LiveVoiceCount(), 1u);
}

TEST_F(AudioSourceTest, VolumeStaysInRangeAndChangesWhatPlays) {
  AudioSource* source = Source("v", testing::WavClip("sound_7", 1.0));
  // One value below the range, one above and one inside it.
  for (float v : {-1.0f, 2.0f, 0.25f}) {
    source->set_volume(v);
    EXPECT_GE(source->volume(), 0.0f);
    EXPECT_LE(source->volume(), 1.0f);
  }
  source->Play();
  // A change during a play reaches the record of that play, not just the next one.
  source->set_volume(0.75f);
  EXPECT_FLOAT_EQ(recorder->Records()[0].volume, 0.75f);
  // No clip: nothing plays, nothing is recorded.
  AudioSource* empty = Source("empty", nullptr);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_EQ(recorder->Records().size(), 1u);
}

// Plays one loop and then kRecordLimit + 50 one-shots, 51 more plays than the recorder keeps. The
// loop is the oldest record but is still going, so finished one-shots are dropped in its place and
// it stays at the front.
TEST_F(AudioSourceTest, ALongRunKeepsTheLatestPlaysAndEveryPlayStillGoing) {
  AudioSource* music = Source("bgm", testing::WavClip("bgm1", 1.0), true);
  music->Play();
  AudioSource* effect = Source("effects", testing::WavClip("sound_3", 0.01));
  const size_t plays = RecordingAudioMixer::kRecordLimit + 50;
  for (size_t i = 0; i < plays; ++i) {
    effect->Play();
    // One frame (about 0.017 s) outlasts the 0.01 s clip, so each one-shot has ended before the
    // next Play and its record may be dropped.
    StepFrames(1);
  }
  EXPECT_FALSE(effect->isPlaying());
  const auto& records = recorder->Records();
  EXPECT_EQ(records.size(), RecordingAudioMixer::kRecordLimit);
  EXPECT_EQ(records.front().clip, "bgm1");  // still looping: kept
  EXPECT_FALSE(records.front().ended);
  EXPECT_EQ(records.back().clip, "sound_3");
  EXPECT_TRUE(records.back().ended);
}

}  // namespace
}  // namespace nv1
