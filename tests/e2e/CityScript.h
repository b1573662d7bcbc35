#pragma once
// Scripted input for the built game's city, as `--input` reads it: taps through the logo and
// the title to the street map and, when asked, the start of the first stage with its battle
// left to the heroes and the victory closed by taps.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace nv1::testing {

// Screen pixels (y up) of the default 1334 x 750 screen, where the city's 1136 x 640 map is
// drawn 1.171875 times as large: an empty cell of the map (column 7, row 2), the start button in
// the lower-right corner, and a spot at the top of the screen that is bare ground in the battle
// (above where characters walk, no hero to select) and the crossing bar's background between two
// buttons in the city.
constexpr int kEmptyCellX = 968, kEmptyCellY = 445;
constexpr int kStartButtonX = 1127, kStartButtonY = 100;
constexpr int kTopX = 667, kTopY = 740;
// The map is live a second and a half after the title's tap.
constexpr int kMapLiveFrame = 480;
// A run long enough for the first stage to be won and the map to show again.
constexpr int kFirstStageRunFrames = 9000;

// Writes the script to `file` and returns its path.
inline std::string WriteCityScript(const std::filesystem::path& file, bool playFirstStage) {
  nlohmann::json events = nlohmann::json::array();
  auto tap = [&](int frame, int x, int y) {
    events.push_back({{"frame", frame}, {"kind", "down"}, {"x", x}, {"y", y}});
    events.push_back({{"frame", frame + 1}, {"kind", "up"}, {"x", x}, {"y", y}});
  };
  // The title waits for its tap once the logo has played (about 4 s); taps that come while the
  // map opens or on the open map's empty cell change nothing.
  for (int frame : {240, 300, 360}) tap(frame, kEmptyCellX, kEmptyCellY);
  if (playFirstStage) {
    // The start, pressed and released; the battle runs on its own; the victory waits 5 s after
    // the win and closes on a tap.
    tap(kMapLiveFrame, kStartButtonX, kStartButtonY);
    for (int frame = 900; frame < kFirstStageRunFrames - 600; frame += 30) tap(frame, kTopX, kTopY);
  }
  std::ofstream(file) << events.dump();
  return file.string();
}

}  // namespace nv1::testing
