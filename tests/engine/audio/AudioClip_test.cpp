// Decoding clips: the three formats to their lengths in the output's format, damaged bytes,
// and clips loaded from the package by their file names.
#include <gtest/gtest.h>

#include "engine/audio/AudioClipAssetTraits.h"
#include "engine/assets/PackageFixture.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Errors.h"
#include "engine/audio/AudioTestSounds.h"

namespace nv1 {
namespace {

TEST(AudioClipTest, WavOggAndMp3DecodeToTheirLength) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    double seconds;
    double tolerance;
  };
  const Case cases[] = {
      {"wav 44.1 kHz stereo", testing::WavBytes(0.25), 0.25, 0},
      {"wav 22.05 kHz mono, resampled", testing::WavBytes(0.5, 22050, 1), 0.5, 0.002},
      {"ogg", testing::OggFixtureBytes(), 0.5, 0.002},
      {"mp3", testing::SilentMp3Bytes(40), 40 * 1152 / 44100.0, 0.002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = AudioClip::LoadFromMemory(c.bytes, "clip");
    EXPECT_NEAR(clip->length(), c.seconds, c.tolerance + 1e-9);
    EXPECT_EQ(clip->frames(), int64_t(std::llround(clip->length() * AudioOutput::kFrequency)));
    EXPECT_EQ(clip->name(), "clip");
  }
  // Decoding needs no sound card: the silent output serves it.
  EXPECT_EQ(AudioOutput::device(), AudioOutput::Device::Silent);
}

TEST(AudioClipTest, BytesThatAreNoSoundAreRefusedWithTheirSource) {
  std::vector<uint8_t> cutWav = testing::WavBytes(0.1);
  cutWav.resize(30);
  const std::vector<std::vector<uint8_t>> cases = {{}, {'n', 'o', 'i', 's', 'e'}, cutWav};
  for (const auto& bytes : cases) {
    try {
      AudioClip::LoadFromMemory(bytes, "sound_1", "Assets/QxRes/Audio/sound_1.wav");
      ADD_FAILURE() << bytes.size() << " bytes were taken for a sound";
    } catch (const InvalidDataError& e) {
      EXPECT_NE(std::string(e.what()).find("[Audio] Assets/QxRes/Audio/sound_1.wav: "), std::string::npos) << e.what();
    }
  }
}

class AudioClipAssetTest : public testing::PackageFixture {
 protected:
  void SetUp() override {
    testing::PackageFixture::SetUp();
    PackageManager::Configure({folder_.path(), {}});
  }
};

TEST_F(AudioClipAssetTest, ClipsLoadFromThePackageUnderTheirFileNames) {
  const auto wav = testing::WavBytes(0.1);
  const auto mp3 = testing::SilentMp3Bytes(4);
  Add("Assets/QxRes/Audio/sound_901.wav", "audio", std::string(wav.begin(), wav.end()));
  Add("Assets/QxRes/Audio/bgm3.mp3", "audio", std::string(mp3.begin(), mp3.end()));
  Add("Assets/QxRes/Audio/sound_2.wav", "audio", "not a sound");
  Add("Assets/QxRes/Audio/readme.txt", "text", "text");
  WritePackage();
  ASSERT_EQ(BringUp(), "");

  for (const char* name : {"sound_901.wav", "bgm3.mp3"}) {
    AssetHandle handle = Package().LoadAssetSync<AudioClip>(std::string("Assets/QxRes/Audio/") + name);
    ASSERT_TRUE(handle.Succeeded()) << handle.lastError();
    EXPECT_EQ(handle.AssetObject<AudioClip>()->name(), std::string(name).substr(0, std::string(name).find('.')));
  }
  AssetHandle bad = Package().LoadAssetSync<AudioClip>("Assets/QxRes/Audio/sound_2.wav");
  EXPECT_FALSE(bad.Succeeded());
  EXPECT_NE(bad.lastError().find("[Audio] Assets/QxRes/Audio/sound_2.wav: not a sound"), std::string::npos)
      << bad.lastError();
  EXPECT_FALSE(Package().LoadAssetSync<AudioClip>("Assets/QxRes/Audio/readme.txt").Succeeded());
}

}  // namespace
}  // namespace nv1
