#pragma once
// Scripted input for the built game's city, as `--input` reads it: taps through the logo and
// the title to the street map and, when asked, the start of the first stage, its tutorial played
// through by a player who keeps doing what the tips teach (tap a tip away, drag the boxer onto the
// enemy, press the skill button, drag the barmaid onto the boxer, send the boxer at the second
// enemy) and the victory closed by taps.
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
// The tutorial's places on the screen (pixels, y up), where its script puts its characters: the
// boxer and the first enemy where they meet, the barmaid where she stops, the boxer where he
// stands once the first enemy is down, the second enemy beside the barmaid; and the first skill
// button. Each is only where the script puts it in the step that uses it.
constexpr int kBoxerX = 400, kBoxerY = 281, kEnemyX = 934, kEnemyY = 267;
constexpr int kBarmaidX = 400, kBarmaidY = 220, kBoxerLaterX = 736, kBoxerLaterY = 281;
constexpr int kSecondEnemyX = 457, kSecondEnemyY = 216;
constexpr int kSkillX = 66, kSkillY = 60;
// The battle starts after the map's start. The tutorial is played until a frame between its
// last command (the win, about frame 2650 of a seeded run) and the victory's modal 5 s later,
// while touches change nothing; only taps at the top follow (the modals, then the map, where the
// other moves would press its buttons).
constexpr int kBattleFrom = 600, kTutorialUntil = 2800;

// Writes the script to `file` and returns its path. With playTutorial false the first stage is
// only started: its first tip stays up.
inline std::string WriteCityScript(const std::filesystem::path& file, bool playFirstStage, bool playTutorial = true) {
  nlohmann::json events = nlohmann::json::array();
  auto tap = [&](int frame, int x, int y) {
    events.push_back({{"frame", frame}, {"kind", "down"}, {"x", x}, {"y", y}});
    events.push_back({{"frame", frame + 1}, {"kind", "up"}, {"x", x}, {"y", y}});
  };
  // The title waits for its tap once the logo has played (about 4 s); taps that come while the
  // map opens or on the open map's empty cell change nothing.
  for (int frame : {240, 300, 360}) tap(frame, kEmptyCellX, kEmptyCellY);
  auto drag = [&](int frame, int x0, int y0, int x1, int y1) {
    events.push_back({{"frame", frame}, {"kind", "down"}, {"x", x0}, {"y", y0}});
    events.push_back({{"frame", frame + 1}, {"kind", "move"}, {"x", (x0 + x1) / 2}, {"y", (y0 + y1) / 2}});
    events.push_back({{"frame", frame + 2}, {"kind", "move"}, {"x", x1}, {"y", y1}});
    events.push_back({{"frame", frame + 3}, {"kind", "up"}, {"x", x1}, {"y", y1}});
  };
  if (playFirstStage) tap(kMapLiveFrame, kStartButtonX, kStartButtonY);
  if (playFirstStage && playTutorial) {
    // Every step of the tutorial, again and again: each does nothing where its step has not come
    // (a tip's catcher takes no drag, and the script allows no move at all).
    for (int frame = kBattleFrom; frame < kTutorialUntil; frame += 40) {
      tap(frame, kTopX, kTopY);
      drag(frame + 5, kBoxerX, kBoxerY, kEnemyX, kEnemyY);
      tap(frame + 12, kSkillX, kSkillY);
      drag(frame + 17, kBarmaidX, kBarmaidY, kBoxerLaterX, kBoxerLaterY);
      drag(frame + 25, kBoxerLaterX, kBoxerLaterY, kSecondEnemyX, kSecondEnemyY);
    }
    // The victory waits 5 s after the win; it and the modals after it close on taps.
    for (int frame = kTutorialUntil; frame < kFirstStageRunFrames - 600; frame += 30) tap(frame, kTopX, kTopY);
  }
  std::ofstream(file) << events.dump();
  return file.string();
}

}  // namespace nv1::testing
