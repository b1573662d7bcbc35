#pragma once
// Draws the simple art and synthesises the sounds of the demo from recipes, so the package needs
// nothing from elsewhere. Output is deterministic: the same recipe gives the same bytes.
//
// Image recipe (coordinates in pixels, y down, colours "#rrggbb" or "#rrggbbaa"):
//   { "to": "Assets/...png", "builtin": false, "width": 64, "height": 64,
//     "background": "#00000000",
//     "shapes": [
//       { "shape": "rect", "x": 0, "y": 0, "w": 64, "h": 32, "radius": 6,
//         "fill": "#3060c0", "outline": "#102040", "outlineWidth": 2 },
//       { "shape": "ellipse", "cx": 32, "cy": 32, "rx": 12, "ry": 8, "fill": "#ffffff" },
//       { "shape": "polygon", "points": [[0,0],[10,0],[5,8]], "fill": "#ff0000" },
//       { "shape": "line", "points": [[0,0],[20,20]], "width": 3, "color": "#000000" },
//       { "shape": "text", "key": "GAME_NAME", "size": 28, ... } ],   // ui/ImageText.h
//     "scale": 1.5,                  // optional: drawn at 1.5 pixels per recipe pixel
//     "import": { ... } }            // sprite settings, copied to the manifest
// "scale" draws a finer picture of the same recipe (every length, text sizes included, grows by
// it) for a place that shows the image larger than its recipe's size; its pixels per unit (and
// slice borders) grow with it, so it measures as many units as the unscaled image. A recipe
// file's own "scale" (beside its "images") multiplies every image's: a file of pictures shown on
// a layer that the largest screen enlarges draws them all that much finer.
// Any shape may carry "repeat": { "count": 9, "step": [0, -7], "from": [0, 0] } (or a list of
// them for a grid): it stands for that many copies, the first moved by "from" (optional), each
// next one by the step from the one before.
// Sound recipe (seconds, Hz, volume 0..1; 16-bit mono PCM WAV):
//   { "to": "Assets/QxRes/Audio/sound_901.wav", "builtin": false, "sampleRate": 22050, "seed": 1,
//     "notes": [ { "at": 0, "duration": 0.08, "wave": "square", "frequency": 880,
//                  "endFrequency": 660, "volume": 0.4, "attack": 0.005, "release": 0.04 } ] }
// "wave" is sine, square, triangle, saw or noise. Music may give "tracks" in place of (or beside)
// the notes, one token per step:
//     "tracks": [ { "wave": "square", "step": 0.2, "volume": 0.1, "gate": 0.9, "repeat": 2,
//                   "pattern": "A3 . C4 - | E4 . . ." } ]
//   a token is a note name (A4 = 440 Hz, "C#3", "Eb5"), "." a rest, "-" holds the note before it
//   a step longer; on a noise track any other token is a hit; "|" only marks bars; a note sounds
//   for "gate" of its steps. A recipe that does not fit is a PackError
// naming the recipe file and the item.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nv1::pack {

struct ArtLanguage;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

class ArtGenerator {
 public:
  // RGBA8 pixels of an image recipe, rows top to bottom.
  // `language` is the language a per-language image is drawn for (null for others); text shapes
  // need it.
  static std::vector<uint8_t> DrawImage(const nlohmann::ordered_json& recipe, const std::string& where, int& width,
                                        int& height, const ArtLanguage* language = nullptr);
  // The sprite settings of an image recipe for the manifest: its "import", with the pixels per
  // unit and borders of a scaled recipe grown by its scale.
  // A recipe file's "scale" (1 without one); PackError naming the file when out of 0.25 to 8.
  static float FileScale(const nlohmann::ordered_json& doc, const std::string& file);
  static nlohmann::ordered_json ImportSettings(const nlohmann::ordered_json& recipe, const std::string& where);
  // The image's grey form, alpha kept.
  static void ToGray(std::vector<uint8_t>& rgba);
  static std::string EncodePng(const std::vector<uint8_t>& rgba, int width, int height);
  static std::string SynthesizeWav(const nlohmann::ordered_json& recipe, const std::string& where);
  static Rgba ParseColor(const nlohmann::ordered_json& value, const std::string& where);
};

}  // namespace nv1::pack
