// The sound library opened at run time: the real one gives every function, and a missing or
// incomplete one leaves sound unable to open with an error naming it, without a crash, while
// clips decoded before it stay safe to let go of.
#include <gtest/gtest.h>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioTestSounds.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/RecordingAudioMixer.h"
#include "engine/audio/SdlAudioMixer.h"
#include "engine/core/Errors.h"
#include "engine/platform/SdlLibrary.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

class MixerLibraryTest : public testing::EngineFixture {
 protected:
  void TearDown() override {
    AudioOutput::Open(AudioOutput::Device::None);
    MixerLibrary::ResetForTests();
    SdlLibrary::ResetForTests();
    EngineFixture::TearDown();
  }
};

TEST_F(MixerLibraryTest, TheBackgroundLoadGivesEveryFunction) {
  AudioOutput::Open(AudioOutput::Device::None);
  MixerLibrary::ResetForTests();
  MixerLibrary::StartLoading();
  MixerLibrary::StartLoading();  // one load, however often it is asked for
  std::string error;
  const MixerFunctions* mix = MixerLibrary::Wait(&error);
  ASSERT_NE(mix, nullptr) << error;
  for (const void* entry :
       {(const void*)mix->Init, (const void*)mix->OpenAudioDevice, (const void*)mix->CloseAudio,
        (const void*)mix->LoadWAV_RW, (const void*)mix->QuickLoad_RAW, (const void*)mix->FreeChunk,
        (const void*)mix->AllocateChannels, (const void*)mix->PlayChannelTimed, (const void*)mix->HaltChannel,
        (const void*)mix->Volume, (const void*)mix->Pause, (const void*)mix->Resume, (const void*)mix->Playing,
        (const void*)mix->Paused, (const void*)mix->LoadMUS_RW, (const void*)mix->FreeMusic,
        (const void*)mix->PlayMusic, (const void*)mix->SetMusicPosition, (const void*)mix->HaltMusic,
        (const void*)mix->VolumeMusic, (const void*)mix->PauseMusic, (const void*)mix->ResumeMusic,
        (const void*)mix->PlayingMusic, (const void*)mix->PausedMusic})
    EXPECT_NE(entry, nullptr);
  EXPECT_EQ(&MixerLibrary::Loaded(), mix);
  EXPECT_TRUE(AudioOutput::Open(AudioOutput::Device::Silent, &error)) << error;
}

TEST_F(MixerLibraryTest, AMissingOrIncompleteLibraryLeavesSoundClosedWithItsName) {
  struct Case {
    const char* fileName;
    const char* reason;
  };
  const Case cases[] = {
      {"libnv1-no-such-sound-library.so.0", "does not load"},
      // A library that opens but is not the mixer: the first function looked up is missing.
      {"libSDL2-2.0.so.0", "has no Mix_Init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    // Decoded while the real library served; freed below while none does.
    auto earlier = AudioClip::LoadFromMemory(testing::WavBytes(0.05), "earlier");
    ASSERT_NE(earlier->chunk(), nullptr);
    AudioOutput::Open(AudioOutput::Device::None);
    MixerLibrary::ResetForTests(c.fileName);
    const std::string expected = std::string("the sound library ") + c.fileName + " " + c.reason;

    std::string error;
    EXPECT_FALSE(AudioOutput::Open(AudioOutput::Device::Silent, &error));
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_EQ(AudioOutput::device(), AudioOutput::Device::None);
    EXPECT_EQ(MixerLibrary::Wait(), nullptr);
    // A WAV still has its length, from its header; its samples cannot be had.
    auto wav = AudioClip::LoadFromMemory(testing::WavBytes(0.05), "clip");
    EXPECT_NEAR(wav->length(), 0.05, 1e-9);
    EXPECT_EQ(wav->chunk(), nullptr);
    // Other formats are decoded for their length, so they do not load.
    try {
      AudioClip::LoadFromMemory(testing::SilentMp3Bytes(4), "clip");
      ADD_FAILURE() << "a clip decoded without the sound library";
    } catch (const InvalidOperationError& e) {
      EXPECT_NE(std::string(e.what()).find("[Audio] the silent audio output cannot open: " + expected),
                std::string::npos)
          << e.what();
    }
    // The speakers' mixer falls back to the one that records.
    auto mixer = SdlAudioMixer::Create(AudioOutput::Device::Silent);
    EXPECT_NE(std::dynamic_pointer_cast<RecordingAudioMixer>(mixer), nullptr);
    earlier.reset();

    MixerLibrary::ResetForTests();
    EXPECT_TRUE(AudioOutput::Open(AudioOutput::Device::Silent, &error)) << error;
    EXPECT_NE(AudioClip::LoadFromMemory(testing::WavBytes(0.05), "clip")->chunk(), nullptr);
  }
}

TEST_F(MixerLibraryTest, WithoutTheSdlLibrarySoundStaysClosedWithItsName) {
  AudioOutput::Open(AudioOutput::Device::None);
  SdlLibrary::ResetForTests("libnv1-no-such-sdl-library.so.0");
  std::string error;
  EXPECT_FALSE(AudioOutput::Open(AudioOutput::Device::Silent, &error));
  EXPECT_NE(error.find("the SDL library libnv1-no-such-sdl-library.so.0 does not load"), std::string::npos) << error;
  EXPECT_EQ(AudioOutput::device(), AudioOutput::Device::None);
  auto mixer = SdlAudioMixer::Create(AudioOutput::Device::Silent);
  EXPECT_NE(std::dynamic_pointer_cast<RecordingAudioMixer>(mixer), nullptr);

  SdlLibrary::ResetForTests();
  EXPECT_TRUE(AudioOutput::Open(AudioOutput::Device::Silent, &error)) << error;
}

}  // namespace
}  // namespace nv1
