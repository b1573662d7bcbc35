// Clips: the three formats to their lengths in the output's format, a WAV's length read from
// its header without the sound library (the decoded samples agree, on every sound of the real
// package too), damaged bytes, and clips loaded from the package by their file names.
#include <gtest/gtest.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <filesystem>

#include "engine/audio/AudioClipAssetTraits.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/PackageFixture.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/RecordingAudioMixer.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Errors.h"
#include "engine/core/FileDescriptor.h"
#include "engine/audio/AudioTestSounds.h"

namespace nv1 {
namespace {

// A WAV of `frames` frames of silence in any format: the tag, the bits per sample, and an
// extensible header naming the tag as its sub-format when `extensible`; a "LIST" chunk of odd
// length before the data.
std::vector<uint8_t> FormatWav(uint16_t tag, int bits, int rate, int channels, uint32_t frames, bool extensible) {
  // Builds the file front to back with lambdas that append to out, and goes back only for the
  // total length, which is not known until the end.
  std::vector<uint8_t> out;
  auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  // WAV numbers are little-endian, so the low byte goes first whatever the host's own order.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  // Bytes in one frame: 2 channels of 24 bits give 6. One channel of 4 bits gives 0 by integer
  // division, which also leaves the data chunk empty; the ADPCM case relies on that.
  const uint16_t block = uint16_t(channels * bits / 8);
  text("RIFF");
  u32(0);  // patched below
  text("WAVE");
  text("fmt ");
  // The longer chunk is the 16 plain bytes, a 2-byte extension length and the 22 bytes it
  // announces.
  u32(extensible ? 40 : 16);
  u16(extensible ? 0xFFFE : tag);
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate) * block);
  u16(block);
  u16(uint16_t(bits));
  if (extensible) {
    u16(22);
    u16(uint16_t(bits));
    u32(channels == 2 ? 3 : 4);
    // The real tag stands here, since the field at the front only says that the header is
    // extensible. Its 2 bytes and the 14 that follow make up the 16-byte sub-format.
    u16(tag);
    const uint8_t guid[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.insert(out.end(), guid, guid + 14);
  }
  text("LIST");
  // The odd length 3 is followed by a padding byte that the length does not count. A reader that
  // skips exactly 3 bytes would look for "data" one byte too early.
  u32(3);
  out.insert(out.end(), {'a', 'b', 'c', 0});
  text("data");
  u32(frames * block);
  out.insert(out.end(), size_t(frames) * block, tag == 7 ? 0xFF : tag == 6 ? 0xD5 : 0);
  // The RIFF length leaves out its own 8-byte head. With a plain header the data starts at 56, so
  // 800 one-byte frames make a file of 856 bytes and a value of 848, written at offset 4.
  const uint32_t riff = uint32_t(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(riff >> (8 * i));
  return out;
}

// Starts each test with no output device and the sound library reset, so that a test can see
// whether something brought them up. Decoding switches the output to Silent, so TearDown puts both
// back for the tests that follow.
class AudioClipHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioOutput::Open(AudioOutput::Device::None);
    MixerLibrary::ResetForTests();
  }
  void TearDown() override {
    AudioOutput::Open(AudioOutput::Device::None);
    MixerLibrary::ResetForTests();
  }
};

// Runs in three stages whose order matters: read lengths from headers, play on the recorder, and
// only then decode. Once chunk() has been called, the checks that the library was never started
// could no longer hold.
TEST_F(AudioClipHeaderTest, AWavHasItsLengthFromItsHeaderWithoutTheSoundLibraryAndItsSamplesAgree) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"16-bit stereo 44.1 kHz", testing::WavBytes(0.25)},
      {"16-bit mono 22.05 kHz", testing::WavBytes(0.5, 22050, 1)},
      {"8-bit mono 11.025 kHz", FormatWav(1, 8, 11025, 1, 3000, false)},
      {"24-bit stereo 48 kHz", FormatWav(1, 24, 48000, 2, 4800, false)},
      {"32-bit float, extensible", FormatWav(3, 32, 44100, 2, 4410, true)},
      {"mu-law mono 8 kHz", FormatWav(7, 8, 8000, 1, 800, false)},
      {"16-bit PCM, extensible", FormatWav(1, 16, 32000, 2, 3200, true)},
  };
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = AudioClip::LoadFromMemory(c.bytes, "clip");
    EXPECT_FALSE(clip->decoded());
    EXPECT_GT(clip->length(), 0.05);
    // frames() counts frames at the output's rate, not the file's, so a resampled clip has a
    // different number here than in its header.
    EXPECT_EQ(clip->frames(), int64_t(std::llround(clip->length() * AudioOutput::kFrequency)));
    clips.push_back(clip);
  }
  // The silent recording mixer plays them to their ends on their lengths alone.
  RecordingAudioMixer recorder;
  // Playing goes by the clip's length alone and must not trigger decoding either; the two checks
  // after this confirm it.
  for (auto& clip : clips) recorder.Play(clip, 1, false, 0, "test");
  EXPECT_EQ(recorder.Records().size(), clips.size());
  EXPECT_FALSE(MixerLibrary::LoadStarted());
  EXPECT_EQ(AudioOutput::device(), AudioOutput::Device::None);

  // Decoded, each has the length its header gave (to a frame, where SDL resamples).
  for (size_t i = 0; i < clips.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // The first call that needs samples: it decodes the clip and, as the last check shows, opens
    // the silent output.
    Mix_Chunk* chunk = clips[i]->chunk();
    ASSERT_NE(chunk, nullptr);
    // alen is in bytes, so it is divided by the size of an output frame before the comparison.
    EXPECT_NEAR(double(chunk->alen / AudioOutput::kBytesPerFrame), double(clips[i]->frames()), 2.0);
  }
  EXPECT_EQ(AudioOutput::device(), AudioOutput::Device::Silent);
}

// Runs over the package folder that the build passes in as NV1_DEMO_PACKAGE and compares each
// audio entry's length from its header with its decoded samples.
TEST_F(AudioClipHeaderTest, EverySoundOfThePackageReadsItsLengthFromItsHeaderAsItsSamplesGiveIt) {
  const std::filesystem::path package = NV1_DEMO_PACKAGE;
  const std::string manifestFile = (package / "DefaultPackage.manifest.json").string();
  const AssetManifest manifest =
      AssetManifest::Parse(FileDescriptor::ReadFile(manifestFile).chars(), manifestFile);
  size_t sounds = 0, streamed = 0;
  // Start values beyond any real length, so the first clip of each sort replaces them. If no clip
  // were streamed, 1e9 would pass the last checks unnoticed, but the count of at least 11 rules
  // that out.
  double shortestStreamed = 1e9, longestDecoded = 0;
  for (const AssetEntry& entry : manifest.entries()) {
    if (entry.kind != "audio") continue;
    SCOPED_TRACE(entry.path);
    FileBytes bytes = FileDescriptor::ReadFile((package / entry.file).string());
    // Read before the bytes are moved into the clip below.
    const std::optional<WavHeader> header = WavHeader::Read(bytes.span(), entry.path);
    ASSERT_TRUE(header.has_value()) << "a sound whose length a headless run would have to decode";
    auto clip = AudioClip::Load(std::move(bytes), "clip", entry.path);
    ++sounds;
    streamed += clip->streamed();
    if (clip->streamed()) shortestStreamed = std::min(shortestStreamed, clip->length());
    else longestDecoded = std::max(longestDecoded, clip->length());
    // Streamed clips are decoded whole here as well, so their lengths are checked in the same way.
    ASSERT_NE(clip->chunk(), nullptr);
    EXPECT_NEAR(double(clip->chunk()->alen / AudioOutput::kBytesPerFrame), double(clip->frames()), 2.0);
  }
  EXPECT_GT(sounds, 50u);
  // The music loops (the ten of the battles and the city's), and only they, are long enough to
  // be streamed.
  EXPECT_GE(streamed, 11u);
  // Integer division: 11 streamed clips need at least 48 sounds, since 48 / 4 is 12.
  EXPECT_LT(streamed, sounds / 4);
  // Far from the line between them, either side.
  EXPECT_GT(shortestStreamed, AudioClip::kStreamedFromSeconds + 1);
  EXPECT_LT(longestDecoded, AudioClip::kStreamedFromSeconds - 1);
}

// Damage is done at fixed offsets of the plain 44-byte header: the format chunk's name is at 12,
// the channel count at 22 and the data chunk's name at 36. A renamed chunk is passed over as
// unknown, so the fault shows up at what is then out of order or lacking. The cut at 30 leaves 10
// of the 16 format bytes that start at 20.
TEST(WavHeaderTest, DamagedHeadersAreRefusedByNameAndOtherFilesAreLeftToTheDecoder) {
  std::vector<uint8_t> noFormat = testing::WavBytes(0.01);
  std::memcpy(noFormat.data() + 12, "junk", 4);
  std::vector<uint8_t> noData = testing::WavBytes(0.01);
  std::memcpy(noData.data() + 36, "junk", 4);
  std::vector<uint8_t> noChannels = testing::WavBytes(0.01);
  noChannels[22] = 0;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {"no format chunk", noFormat, "the WAVE data chunk comes before its format chunk"},
      {"no data chunk", noData, "the WAVE file has no data chunk"},
      {"no channels", noChannels, "the WAVE format has no channels, rate or frame size"},
      {"cut in its format", std::vector<uint8_t>(noData.begin(), noData.begin() + 30),
       "the WAVE format chunk is cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      WavHeader::Read(c.bytes, "Assets/QxRes/Audio/sound_1.wav");
      ADD_FAILURE() << "read";
    } catch (const InvalidDataError& e) {
      // The whole text is compared, so a change of wording or prefix in the reader has to be made
      // here too.
      EXPECT_EQ(std::string(e.what()), std::string("[Audio] Assets/QxRes/Audio/sound_1.wav: ") + c.error);
    }
  }
  // A data chunk cut short counts the whole frames that are there.
  std::vector<uint8_t> cut = testing::WavBytes(0.1);
  // 447 bytes: the header, 100 whole frames of 4 bytes and 3 bytes of the next. The data chunk
  // still announces the full length, so the count has to come from the bytes present.
  cut.resize(44 + 4 * 100 + 3);
  EXPECT_EQ(WavHeader::Read(cut, "cut")->frames, 100);
  // Not a WAVE file, or one whose frames have no fixed size: the decoder decides.
  EXPECT_FALSE(WavHeader::Read(testing::SilentMp3Bytes(2), "mp3").has_value());
  // A frame size of 0 alone is no damage here: the tag is not one the reader measures, so it
  // returns nothing instead of throwing.
  EXPECT_FALSE(WavHeader::Read(FormatWav(2, 4, 22050, 1, 100, false), "adpcm").has_value());
}

// Only the first WAV must match exactly; the small 1e-9 covers floating-point rounding. The others
// may be 2 ms off. The MP3 has 40 frames of 1152 samples, 46080 / 44100 or about 1.045 seconds.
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

// Covers no bytes at all, a few that match no format, and a WAV cut inside its format chunk. In
// each case the error must begin its account with the source path, not with the clip's name
// "sound_1".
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

// Configures the package manager after the base SetUp, which resets it.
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
    // The clip's name is the file name without folder or extension: "sound_901.wav" gives
    // "sound_901".
    EXPECT_EQ(handle.AssetObject<AudioClip>()->name(), std::string(name).substr(0, std::string(name).find('.')));
  }
  AssetHandle bad = Package().LoadAssetSync<AudioClip>("Assets/QxRes/Audio/sound_2.wav");
  EXPECT_FALSE(bad.Succeeded());
  // A decoding failure surfaces as a failed handle that carries the clip's own message, not as an
  // exception to the caller.
  EXPECT_NE(bad.lastError().find("[Audio] Assets/QxRes/Audio/sound_2.wav: not a sound"), std::string::npos)
      << bad.lastError();
  // The file is present and readable, but its entry is of kind "text", so it cannot be loaded as a
  // clip.
  EXPECT_FALSE(Package().LoadAssetSync<AudioClip>("Assets/QxRes/Audio/readme.txt").Succeeded());
}

}  // namespace
}  // namespace nv1
