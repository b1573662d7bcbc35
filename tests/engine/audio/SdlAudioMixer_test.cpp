// The SDL2_mixer mixer on the silent output (SDL's dummy driver): each live voice holds its own
// channel, channels grow past SDL2_mixer's first eight and are reused once free, and pause,
// resume and stop reach the channel. Music plays on the stream from its bytes, undecoded, and
// follows its voice.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioTestSounds.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/SdlAudioMixer.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

class SdlAudioMixerTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    mixer = std::dynamic_pointer_cast<SdlAudioMixer>(SdlAudioMixer::Create(AudioOutput::Device::Silent));
    ASSERT_NE(mixer, nullptr);
  }
  std::shared_ptr<SdlAudioMixer> mixer;
};

TEST_F(SdlAudioMixerTest, EveryLiveVoiceHasItsOwnChannel) {
  // Long enough that none runs out on the device while the test looks, short of being streamed.
  auto clip = testing::WavClip("sound_401", 4.5);
  ASSERT_FALSE(clip->streamed());
  std::vector<AudioVoiceId> voices;
  std::set<int> channels;
  for (int i = 0; i < 12; ++i) {
    voices.push_back(mixer->Play(clip, 0.5f, i % 2 == 0, 0, "many"));
    channels.insert(mixer->ChannelOf(voices.back()));
    EXPECT_TRUE(mixer->IsOutputPlaying(voices.back())) << i;
  }
  EXPECT_EQ(channels.size(), 12u);
  EXPECT_EQ(channels.count(-1), 0u);

  mixer->Pause(voices[3]);
  EXPECT_TRUE(mixer->IsOutputPaused(voices[3]));
  mixer->Resume(voices[3]);
  EXPECT_FALSE(mixer->IsOutputPaused(voices[3]));
  // Seeking keeps the voice on its channel, paused or not.
  mixer->Pause(voices[4]);
  mixer->Seek(voices[4], 3.5);
  EXPECT_TRUE(mixer->IsOutputPaused(voices[4]));
  EXPECT_NEAR(mixer->Position(voices[4]), 3.5, 1e-9);

  const int freed = mixer->ChannelOf(voices[5]);
  mixer->Stop(voices[5]);
  EXPECT_EQ(mixer->ChannelOf(voices[5]), -1);
  const AudioVoiceId next = mixer->Play(clip, 1, false, 3.0, "next");
  EXPECT_EQ(mixer->ChannelOf(next), freed);
  EXPECT_TRUE(mixer->IsOutputPlaying(next));
}

TEST_F(SdlAudioMixerTest, AVoiceThatRanOutLetsGoOfItsChannel) {
  auto clip = testing::WavClip("sound_901", 0.1);
  const AudioVoiceId voice = mixer->Play(clip, 1, false, 0, "short");
  EXPECT_GE(mixer->ChannelOf(voice), 0);
  StepFrames(8);  // the engine's clock passes the clip's end; the frame hook notices
  EXPECT_EQ(mixer->ChannelOf(voice), -1);
  EXPECT_EQ(mixer->State(voice), AudioVoiceState::Ended);
}

TEST_F(SdlAudioMixerTest, MusicStreamsFromItsBytesAndTheStreamFollowsItsVoice) {
  const MixerFunctions& mix = MixerLibrary::Loaded();
  auto music = testing::WavClip("bgm1", 20.0);
  ASSERT_TRUE(music->streamed());
  const AudioVoiceId voice = mixer->Play(music, 0.5f, true, 4.0, "MusicManager");
  EXPECT_TRUE(mixer->IsStreamed(voice));
  EXPECT_EQ(mixer->ChannelOf(voice), -1);
  EXPECT_TRUE(mixer->IsOutputPlaying(voice));
  EXPECT_EQ(mix.VolumeMusic(-1), MIX_MAX_VOLUME / 2);

  mixer->SetVolume(voice, 0.25f);
  EXPECT_EQ(mix.VolumeMusic(-1), 32);
  mixer->Pause(voice);
  EXPECT_TRUE(mixer->IsOutputPaused(voice));
  // A seek or a change of the loop flag while paused starts the stream again where it is, paused.
  mixer->Seek(voice, 15.0);
  mixer->SetLoop(voice, false);
  EXPECT_TRUE(mixer->IsOutputPaused(voice));
  EXPECT_NEAR(mixer->Position(voice), 15.0, 1e-9);
  mixer->Resume(voice);
  EXPECT_TRUE(mixer->IsOutputPlaying(voice));

  // Music that starts while the stream is held plays decoded on a channel.
  auto other = testing::WavClip("bgm2", 9.0);
  const AudioVoiceId second = mixer->Play(other, 1, true, 0, "MusicManager");
  EXPECT_FALSE(mixer->IsStreamed(second));
  EXPECT_GE(mixer->ChannelOf(second), 0);
  EXPECT_TRUE(mixer->IsOutputPlaying(second));
  EXPECT_TRUE(other->decoded());
  EXPECT_FALSE(music->decoded());

  mixer->Stop(voice);
  EXPECT_FALSE(mixer->IsStreamed(voice));
  EXPECT_EQ(mix.PlayingMusic(), 0);
  // The stream is free for the next.
  const AudioVoiceId again = mixer->Play(music, 1, false, 0, "MusicManager");
  EXPECT_TRUE(mixer->IsStreamed(again));
  EXPECT_NE(mix.PlayingMusic(), 0);
  EXPECT_FALSE(music->decoded());
}

TEST_F(SdlAudioMixerTest, MusicThatRunsOutLetsGoOfTheStream) {
  auto music = testing::WavClip("bgm3", AudioClip::kStreamedFromSeconds);
  const AudioVoiceId voice = mixer->Play(music, 1, false, AudioClip::kStreamedFromSeconds - 0.05, "once");
  ASSERT_TRUE(mixer->IsStreamed(voice));
  StepFrames(8);
  EXPECT_EQ(mixer->State(voice), AudioVoiceState::Ended);
  EXPECT_FALSE(mixer->IsStreamed(voice));
  EXPECT_EQ(MixerLibrary::Loaded().PlayingMusic(), 0);
}

}  // namespace
}  // namespace nv1
