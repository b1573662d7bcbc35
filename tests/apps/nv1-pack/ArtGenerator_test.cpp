/*
 * Tests how JSON recipes become pictures and sounds. Small recipes go through DrawImage or
 * SynthesizeWav, and the results are compared with pixels and samples worked out by hand, or with
 * a second recipe that spells out the same result in a plainer way. Repeated runs must give equal
 * bytes, and a bad recipe must throw a PackError that names the faulty shape, note or track. The
 * tests share no state, so they can run in any order.
 */
#include "apps/nv1-pack/ArtGenerator.h"

#include <gtest/gtest.h>

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {
namespace {

using Json = nlohmann::ordered_json;

TEST(ArtGenerator, ShapesCoverTheirPixelsWithOutlinesOverFills) {
  // The rect covers x 2 to 11 and y 2 to 7, so (6, 5) lies well inside it and (2, 4) on its left
  // edge. The line is centred on x 15 and 2 wide, so it covers columns 14 and 15.
  const Json recipe = Json::parse(R"({
    "width": 20, "height": 10, "background": "#0000ff",
    "shapes": [ { "shape": "rect", "x": 2, "y": 2, "w": 10, "h": 6, "fill": "#ff0000", "outline": "#00ff00", "outlineWidth": 1 },
                { "shape": "line", "points": [[15, 0], [15, 10]], "width": 2, "color": "#ffffff80" } ] })");
  int w = 0, h = 0;
  std::vector<uint8_t> pixels = ArtGenerator::DrawImage(recipe, "r", w, h);
  // Fatal, because the pixel reader below assumes rows of 20 pixels.
  ASSERT_EQ(w, 20);
  ASSERT_EQ(h, 10);
  // Pixels lie row by row, four bytes each in the order red, green, blue, alpha. For (15, 5) the
  // offset is (5 * 20 + 15) * 4 = 460.
  auto at = [&](int x, int y) {
    const uint8_t* p = &pixels[(size_t(y) * 20 + size_t(x)) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(0, 0), (std::array<int, 4>{0, 0, 255, 255})) << "background";
  EXPECT_EQ(at(6, 5), (std::array<int, 4>{255, 0, 0, 255})) << "fill";
  EXPECT_EQ(at(2, 4), (std::array<int, 4>{0, 255, 0, 255})) << "outline on the rect's edge";
  // Alpha 0x80 is 128 of 255, so white lifts red and green from 0 to 128, while blue is 255 in
  // both layers and stays there. The opaque background keeps the alpha at 255.
  EXPECT_EQ(at(15, 5), (std::array<int, 4>{128, 128, 255, 255})) << "half-transparent white over blue";
  // The same recipe always gives the same file.
  EXPECT_EQ(ArtGenerator::EncodePng(pixels, w, h), ArtGenerator::EncodePng(ArtGenerator::DrawImage(recipe, "r", w, h), w, h));
}

// A scaled recipe is the same picture drawn finer: the recipe at scale 2 gives the pixels of the
// recipe with every length doubled, and its pixels per unit and slice borders double with it, so
// it measures as many units as the unscaled image.
TEST(ArtGenerator, AScaledRecipeIsTheSamePictureDrawnFiner) {
  // The repeat draws the ellipse at x 5 and again one step on, at x 7. At scale 2 those centres
  // fall on 10 and 14, where the doubled recipe places its two ellipses by hand.
  const Json scaled = Json::parse(R"({ "width": 10, "height": 6, "scale": 2, "import": { "border": [2, 1, 2, 1] },
    "shapes": [ { "shape": "rect", "x": 1, "y": 1, "w": 6, "h": 3, "radius": 1, "fill": "#ff0000", "outline": "#00ff00", "outlineWidth": 1 },
                { "shape": "line", "points": [[8, 0], [8, 6]], "width": 1, "color": "#ffffff" },
                { "shape": "ellipse", "cx": 5, "cy": 5, "rx": 1, "fill": "#0000ff",
                  "repeat": { "count": 2, "step": [2, 0] } } ] })");
  const Json doubled = Json::parse(R"({ "width": 20, "height": 12,
    "shapes": [ { "shape": "rect", "x": 2, "y": 2, "w": 12, "h": 6, "radius": 2, "fill": "#ff0000", "outline": "#00ff00", "outlineWidth": 2 },
                { "shape": "line", "points": [[16, 0], [16, 12]], "width": 2, "color": "#ffffff" },
                { "shape": "ellipse", "cx": 10, "cy": 10, "rx": 2, "fill": "#0000ff" },
                { "shape": "ellipse", "cx": 14, "cy": 10, "rx": 2, "fill": "#0000ff" } ] })");
  int w = 0, h = 0, dw = 0, dh = 0;
  const std::vector<uint8_t> fine = ArtGenerator::DrawImage(scaled, "s", w, h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(fine, ArtGenerator::DrawImage(doubled, "d", dw, dh));
  const Json import = ArtGenerator::ImportSettings(scaled, "s");
  // The recipe sets no pixelsPerUnit, so this is a default of 100 times the scale of 2. The width
  // stays 10 / 100 = 20 / 200 = 0.1 units.
  EXPECT_FLOAT_EQ(import["pixelsPerUnit"].get<float>(), 200);
  EXPECT_EQ(import["border"], Json::parse("[4, 2, 4, 2]"));
  EXPECT_EQ(ArtGenerator::ImportSettings(doubled, "d"), Json::object()) << "an unscaled recipe keeps its settings";
  try {
    ArtGenerator::DrawImage(Json::parse(R"({ "width": 4, "height": 4, "scale": 0 })"), "z", w, h);
    ADD_FAILURE() << "a scale of 0 draws nothing";
  } catch (const PackError& e) {
    EXPECT_STREQ(e.what(), "z: \"scale\" must be 0.25 to 8");
  }
}

TEST(ArtGenerator, WavHoldsEveryNoteAt16BitMono) {
  // The first note gives no start time and begins at 0. The second ends at 0.75 + 0.25 = 1 second,
  // which sets the length: 8000 samples of two bytes after a 44-byte header, 16044 bytes in all.
  const Json recipe = Json::parse(R"({ "sampleRate": 8000,
    "notes": [ { "duration": 0.5, "wave": "square", "frequency": 100, "volume": 1, "attack": 0, "release": 0 },
               { "at": 0.75, "duration": 0.25, "wave": "noise" } ] })");
  const std::string wav = ArtGenerator::SynthesizeWav(recipe, "s");
  ASSERT_EQ(wav.size(), 44u + 8000u * 2u) << "one second of samples";
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // Joins two little-endian bytes into a sample. The casts to uint8_t stop a negative char from
  // spreading its sign over the high byte, and the cast to int16_t restores the sample's own sign:
  // bytes 01 80 read as -32767.
  auto sample = [&](size_t i) { return int16_t(uint8_t(wav[44 + 2 * i]) | uint8_t(wav[45 + 2 * i]) << 8); };
  // At 8000 samples a second a 100 Hz wave takes 80 samples, so sample 10 is in its first half and
  // sample 50 in its second. Sample 5000 falls at 0.625 seconds, between the first note's end at
  // 0.5 and the next start at 0.75.
  EXPECT_EQ(sample(10), 32767) << "the square's first half-cycle is full scale";
  EXPECT_EQ(sample(50), -32767);
  EXPECT_EQ(sample(5000), 0) << "silence between the notes";
  EXPECT_EQ(wav, ArtGenerator::SynthesizeWav(recipe, "s")) << "noise is seeded";
}

// A pattern is the notes it spells: A4 held for two steps, a rest, then A5 an octave up; the
// second pass starts where the first one ends.
TEST(ArtGenerator, TracksSpellTheirNotesStepByStep) {
  // With steps of 0.25 seconds A4 starts at 0 and the dash holds it to 0.5, the bar takes no time,
  // the dot rests to 0.75 and A5 fills the last step. A pass lasts 4 * 0.25 = 1 second, so the
  // second A4 starts at 1.
  const Json tracks = Json::parse(R"({ "sampleRate": 8000,
    "tracks": [ { "wave": "square", "step": 0.25, "gate": 1, "volume": 1, "attack": 0, "release": 0,
                  "repeat": 2, "pattern": "A4 - | . A5" } ] })");
  const Json notes = Json::parse(R"({ "sampleRate": 8000,
    "notes": [ { "at": 0, "duration": 0.5, "wave": "square", "frequency": 440, "volume": 1, "attack": 0, "release": 0 },
               { "at": 0.75, "duration": 0.25, "wave": "square", "frequency": 880, "volume": 1, "attack": 0, "release": 0 },
               { "at": 1, "duration": 0.5, "wave": "square", "frequency": 440, "volume": 1, "attack": 0, "release": 0 },
               { "at": 1.75, "duration": 0.25, "wave": "square", "frequency": 880, "volume": 1, "attack": 0, "release": 0 } ] })");
  // Comparing whole files covers the length as well as the samples. The names t and n differ and
  // must leave no trace in the output.
  EXPECT_EQ(ArtGenerator::SynthesizeWav(tracks, "t"), ArtGenerator::SynthesizeWav(notes, "n"));
}

TEST(ArtGenerator, BadRecipesNameTheItem) {
  struct Case {
    // Has to be valid JSON even though the recipe is wrong: a parse error is not a PackError and
    // would escape the catch below.
    const char* recipe;
    bool image;
    const char* message;
  };
  const Case cases[] = {
      {R"({"width": 0, "height": 4})", true, "art.json images[0]: width and height must be 1 to 4096"},
      {R"({"width": 4, "height": 4, "shapes": [{"shape": "star"}]})", true, "shape 0: unknown shape \"star\""},
      {R"({"width": 4, "height": 4, "background": "red"})", true, "a colour must be \"#rrggbb\""},
      {R"({"width": 4, "height": 4, "shapes": [{"shape": "polygon", "points": [[0,0],[1,1]], "fill": "#fff000"}]})", true,
       "a polygon needs three points"},
      {R"({"notes": []})", false, "\"notes\" or \"tracks\" must give at least one note"},
      {R"({"tracks": [{"step": 0.1, "pattern": "A4 H2"}]})", false, "track 0: \"H2\" is not a note"},
      {R"({"tracks": [{"pattern": "A4"}]})", false, "track 0: \"step\""},
      {R"({"notes": [{"duration": 1, "wave": "organ"}]})", false, "note 0: unknown wave \"organ\""},
  };
  for (const Case& c : cases) {
    try {
      int w, h;
      if (c.image) ArtGenerator::DrawImage(Json::parse(c.recipe), "art.json images[0]", w, h);
      else ArtGenerator::SynthesizeWav(Json::parse(c.recipe), "art.json sounds[0]");
      ADD_FAILURE() << c.recipe;
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nv1::pack
