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

// The city's screens (pixels, y up) on the road a new player takes after the first win: the
// crossing bar's gang button; on the gang screen the first warehouse place, the hero panel, the
// barmaid's portrait, her training button and back; on the training screen the barmaid's first
// talent, Confirm, the notice's OK and back (where the gang's is); an empty spot for the tap that
// takes a hint away.
constexpr int kGangButtonX = 123, kGangButtonY = 694;
constexpr int kFirstSlotX = 658, kFirstSlotY = 543;
constexpr int kHeroPanelX = 364, kHeroPanelY = 377;
constexpr int kGangBarmaidX = 413, kGangBarmaidY = 673;
constexpr int kTrainX = 417, kTrainY = 195;
constexpr int kFirstTalentX = 119, kFirstTalentY = 334;
constexpr int kConfirmX = 1204, kConfirmY = 138;
constexpr int kNoticeOkX = 783, kNoticeOkY = 221;
constexpr int kBackX = 82, kBackY = 697;
constexpr int kAnywhereX = 667, kAnywhereY = 420;
// The frames a stage started from the map is given, from START to the map again.
constexpr int kStageRunFrames = 7200;
// The fame screen: the crossing bar's button, the first row of its list (a title's plate) and a
// spot for the tap that takes the tutorial's message away.
constexpr int kFameButtonX = 770, kFameButtonY = 694;
constexpr int kFirstTitleX = 644, kFirstTitleY = 565;
constexpr int kMiddleX = 667, kMiddleY = 375;
// The shop: the crossing bar's button, the first stock place, the transaction button and the
// confirmation's yes.
constexpr int kShopButtonX = 339, kShopButtonY = 694;
constexpr int kFirstStockX = 201, kFirstStockY = 502;
constexpr int kTransactionX = 1121, kTransactionY = 49;
constexpr int kYesX = 947, kYesY = 179;
// The bank: the crossing bar's button, its combat-point tab and the first money pack's buy
// button; the bank opens kBankOpenFrames after its button, and the rows are up then when the
// store answers at once.
constexpr int kBankButtonX = 1201, kBankButtonY = 694;
constexpr int kCpTabX = 843, kCpTabY = 595;
constexpr int kFirstBuyX = 176, kFirstBuyY = 117;
constexpr int kBankOpenFrames = 90;
// The map's advert offer at its right edge (combat points above, the item below), live a second
// after the map (its first load) with the local advert service.
constexpr int kOfferX = 1174, kEnergyY = 446, kItemY = 376;
constexpr int kOfferTap = kMapLiveFrame + 60;

// Scripted input built step by step, written in the form `--input` reads.
struct CityInput {
  nlohmann::json events = nlohmann::json::array();
  void Add(int frame, const char* kind, int x, int y) {
    events.push_back({{"frame", frame}, {"kind", kind}, {"x", x}, {"y", y}});
  }
  void Tap(int frame, int x, int y) {
    Add(frame, "down", x, y);
    Add(frame + 1, "up", x, y);
  }
  void Drag(int frame, int x0, int y0, int x1, int y1, int steps = 8) {
    Add(frame, "down", x0, y0);
    for (int i = 1; i <= steps; ++i) Add(frame + i, "move", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    Add(frame + steps + 1, "up", x1, y1);
  }
  std::string Write(const std::filesystem::path& file) const {
    std::ofstream(file) << events.dump();
    return file.string();
  }

  // The logo and the title tapped through; the map is live from kMapLiveFrame.
  static CityInput FromTheTitle() {
    CityInput input;
    for (int frame : {240, 300, 360}) input.Tap(frame, kEmptyCellX, kEmptyCellY);
    return input;
  }

  // From the map at frame `at`: the gang tutorial (the first item dragged onto Rocco, the
  // barmaid chosen, her training opened), then the training tutorial (the CP hint tapped away,
  // her first talent previewed and chosen, Confirm, the notice's OK), back from both screens.
  // The last tap is at + 561.
  void GangAndTrainingTutorials(int at) {
    Tap(at + 60, kGangButtonX, kGangButtonY);
    Drag(at + 120, kFirstSlotX, kFirstSlotY, kHeroPanelX, kHeroPanelY);
    Tap(at + 180, kGangBarmaidX, kGangBarmaidY);
    Tap(at + 230, kTrainX, kTrainY);
    Tap(at + 300, kAnywhereX, kAnywhereY);        // the CP hint
    Tap(at + 340, kFirstTalentX, kFirstTalentY);  // previewed
    Tap(at + 370, kFirstTalentX, kFirstTalentY);  // chosen
    Tap(at + 410, kConfirmX, kConfirmY);
    Tap(at + 460, kNoticeOkX, kNoticeOkY);
    Tap(at + 500, kBackX, kBackY);  // the training screen
    Tap(at + 560, kBackX, kBackY);  // the gang screen
  }

  // From the map at frame `at`: the fame screen opened, the title on the row at height `rowY`
  // worn (the first row; the list scrolls a later title up to where the fame tutorial's hand
  // bounces on it), the tutorial's message tapped away, back. The last tap is at + 201.
  void WearTitle(int at, int rowY = kFirstTitleY) {
    Tap(at + 60, kFameButtonX, kFameButtonY);
    Tap(at + 120, kFirstTitleX, rowY);
    Tap(at + 160, kMiddleX, kMiddleY);
    Tap(at + 200, kBackX, kBackY);
  }

  // From the map at frame `at`: the shop opened, its first stock place bought into the
  // warehouse (chosen, the transaction button, yes), back. The last tap is at + 231.
  void BuyFirstStock(int at) {
    Tap(at + 60, kShopButtonX, kShopButtonY);
    Tap(at + 120, kFirstStockX, kFirstStockY);
    Tap(at + 150, kTransactionX, kTransactionY);
    Tap(at + 190, kYesX, kYesY);
    Tap(at + 230, kBackX, kBackY);
  }

  // From the map at frame `at`: START on the focused stage, then taps at the top until `until`,
  // which close the result's modals once the heroes have fought it out on their own.
  void StartAndFight(int at, int until) {
    Tap(at + 60, kStartButtonX, kStartButtonY);
    for (int frame = at + 600; frame < until; frame += 30) Tap(frame, kTopX, kTopY);
  }
};

// Writes the script to `file` and returns its path. With playTutorial false the first stage is
// only started: its first tip stays up.
inline std::string WriteCityScript(const std::filesystem::path& file, bool playFirstStage, bool playTutorial = true) {
  // The title waits for its tap once the logo has played (about 4 s); taps that come while the
  // map opens or on the open map's empty cell change nothing.
  CityInput input = CityInput::FromTheTitle();
  if (playFirstStage) input.Tap(kMapLiveFrame, kStartButtonX, kStartButtonY);
  if (playFirstStage && playTutorial) {
    // Every step of the tutorial, again and again: each does nothing where its step has not come
    // (a tip's catcher takes no drag, and the script allows no move at all).
    for (int frame = kBattleFrom; frame < kTutorialUntil; frame += 40) {
      input.Tap(frame, kTopX, kTopY);
      input.Drag(frame + 5, kBoxerX, kBoxerY, kEnemyX, kEnemyY, 2);
      input.Tap(frame + 12, kSkillX, kSkillY);
      input.Drag(frame + 17, kBarmaidX, kBarmaidY, kBoxerLaterX, kBoxerLaterY, 2);
      input.Drag(frame + 25, kBoxerLaterX, kBoxerLaterY, kSecondEnemyX, kSecondEnemyY, 2);
    }
    // The victory waits 5 s after the win; it and the modals after it close on taps.
    for (int frame = kTutorialUntil; frame < kFirstStageRunFrames - 600; frame += 30) input.Tap(frame, kTopX, kTopY);
  }
  return input.Write(file);
}

}  // namespace nv1::testing
