#pragma once
// Stands in for the player state until it lands: just what start-up, the scene flow and their
// tests touch. LoadGameData reads no save (it gives a new state), SaveGameData writes nothing
// (it only counts), money and CP are plain numbers with the real cap, and the hero roster stays
// empty until the repository's hero loader exists. The real class replaces this file whole.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "src/data/QxAchievement.h"
#include "src/data/QxHero.h"

namespace nv1::game {

class GameData {
 public:
  static constexpr int32_t MAX_MONEY = 999999999;
  static constexpr int32_t MAX_CP = 999999999;

  // The run's player state as the root controller holds it (none before start-up loaded it or
  // without a controller). The data records ask it, for instance for the worn title; the
  // start-up root installs where it lives, and tests install their own.
  static std::shared_ptr<GameData> Current() { return currentProvider ? currentProvider() : nullptr; }
  static void SetCurrentProvider(std::function<std::shared_ptr<GameData>()> provider) {
    currentProvider = std::move(provider);
  }

  // A new state; never null.
  static std::shared_ptr<GameData> LoadGameData();
  // A null state changes nothing.
  static void SaveGameData(const std::shared_ptr<GameData>& state);
  // Saves handed to SaveGameData so far, for tests of when the game saves.
  static inline int saveCountForTests = 0;

  int32_t money() const { return money_; }
  int32_t cp() const { return cp_; }
  // Adds, capped at the maximum; a negative amount is an ArgumentError.
  void GrantMoney(int32_t amount);
  void GrantCP(int32_t amount);
  // Subtracts when at least that much is held; a negative amount is an ArgumentError.
  bool TrySpendMoney(int32_t amount);
  bool TrySpendCP(int32_t amount);

  // Heroes with isJoin set.
  int32_t GetJoinHeroNum() const;
  // The heroes' stat computation is not built yet: nothing to recompute.
  void RefreshAllHeroProperties() {}

  float soundVolume = 0.5f;
  bool isSoundOpen = true;
  bool isBuySlot = false;
  std::vector<std::shared_ptr<QxHero>> heroArray;
  std::shared_ptr<QxAchievement> currentAchievement;  // the worn title, or none

 private:
  static inline std::function<std::shared_ptr<GameData>()> currentProvider;
  int32_t money_ = 0;
  int32_t cp_ = 0;
};

}  // namespace nv1::game
