#pragma once
// The developer menu's commands, in the order of its buttons: money, combat points, game speed,
// the battle's force-win and no-damage switches, the two rate-prompt previews and the heroes'
// maximum equipment. Each command on the player state saves it and logs the new values; without
// a player state it fails with a warning.
#include <functional>
#include <vector>

#include "src/city/Nv1DebugMenuEntry.h"

namespace nv1::game {

class Nv1DebugMenuRegistry {
 public:
  static constexpr int MaxEntryCount = 20;
  static constexpr int DefaultGrantAmount = 10000;
  static constexpr int MaxAmount = 999999999;

  static std::vector<Nv1DebugMenuEntry> CreateEntries(std::function<bool()> tryShowTwoButtonRateView,
                                                      std::function<bool()> tryShowThreeButtonRateView);

  // The slots the last maximum-equipment command filled (0 after a failure).
  static inline int lastEquippedSlotCount = 0;
  static void ResetForTests() { lastEquippedSlotCount = 0; }
};

}  // namespace nv1::game
