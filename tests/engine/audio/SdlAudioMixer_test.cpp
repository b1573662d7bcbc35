// The SDL2_mixer mixer on the silent output (SDL's dummy driver): each live voice holds its own
// channel, channels grow past SDL2_mixer's first eight and are reused once free, and pause,
// resume and stop reach the channel.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioTestSounds.h"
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
  // Long enough that none runs out on the device while the test looks.
  auto clip = testing::WavClip("bgm", 30.0);
  std::vector<AudioVoiceId> voices;
  std::set<int> channels;
  for (int i = 0; i < 12; ++i) {
    voices.push_back(mixer->Play(clip, 0.5f, i % 2 == 0, 0, "many"));
    channels.insert(mixer->ChannelOf(voices.back()));
    EXPECT_TRUE(mixer->IsChannelPlaying(voices.back())) << i;
  }
  EXPECT_EQ(channels.size(), 12u);
  EXPECT_EQ(channels.count(-1), 0u);

  mixer->Pause(voices[3]);
  EXPECT_TRUE(mixer->IsChannelPaused(voices[3]));
  mixer->Resume(voices[3]);
  EXPECT_FALSE(mixer->IsChannelPaused(voices[3]));
  // Seeking keeps the voice on its channel, paused or not.
  mixer->Pause(voices[4]);
  mixer->Seek(voices[4], 12.5);
  EXPECT_TRUE(mixer->IsChannelPaused(voices[4]));
  EXPECT_NEAR(mixer->Position(voices[4]), 12.5, 1e-9);

  const int freed = mixer->ChannelOf(voices[5]);
  mixer->Stop(voices[5]);
  EXPECT_EQ(mixer->ChannelOf(voices[5]), -1);
  const AudioVoiceId next = mixer->Play(clip, 1, false, 3.0, "next");
  EXPECT_EQ(mixer->ChannelOf(next), freed);
  EXPECT_TRUE(mixer->IsChannelPlaying(next));
}

TEST_F(SdlAudioMixerTest, AVoiceThatRanOutLetsGoOfItsChannel) {
  auto clip = testing::WavClip("sound_901", 0.1);
  const AudioVoiceId voice = mixer->Play(clip, 1, false, 0, "short");
  EXPECT_GE(mixer->ChannelOf(voice), 0);
  StepFrames(8);  // the engine's clock passes the clip's end; the frame hook notices
  EXPECT_EQ(mixer->ChannelOf(voice), -1);
  EXPECT_EQ(mixer->State(voice), AudioVoiceState::Ended);
}

}  // namespace
}  // namespace nv1
