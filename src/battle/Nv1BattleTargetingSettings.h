#pragma once
// The two player settings of automatic targeting in battle, kept in memory and in the stored
// settings: how far a melee hero looks for an enemy on its own, and whether healers switch to
// the most injured hero. Start-up loads them once, before any battle.
#include <cstdint>
#include <string_view>

namespace nv1::game {

// The melee auto-target search range.
enum class Nv1BattleDetectionRange : int32_t { None = 0, Small = 1, FullScreen = 2 };

class Nv1BattleTargetingSettings {
 public:
  static constexpr std::string_view DetectionRangeStoredSettingKey = "NV1_BATTLE_DETECTION_RANGE";
  static constexpr std::string_view SmartHealingStoredSettingKey = "NV1_BATTLE_SMART_HEALING";
  static constexpr Nv1BattleDetectionRange DefaultDetectionRange = Nv1BattleDetectionRange::FullScreen;
  static constexpr bool DefaultSmartHealingEnabled = true;

  // Loads both settings; a stored range outside 0..2 is replaced by FullScreen, stored back
  // and saved, with a warning. Raises nothing.
  static void Initialize();
  // Change memory and the stored settings (saved at once); an invalid range becomes FullScreen
  // with a warning.
  static void SetDetectionRange(Nv1BattleDetectionRange range);
  static void SetSmartHealingEnabled(bool enabled);
  static bool IsValidDetectionRange(Nv1BattleDetectionRange range);

  static Nv1BattleDetectionRange DetectionRange() { return detectionRange_; }
  static bool IsSmartHealingEnabled() { return isSmartHealingEnabled_; }
  // The property setters change memory only.
  static void SetDetectionRangeInMemory(Nv1BattleDetectionRange range) { detectionRange_ = range; }
  static void SetSmartHealingEnabledInMemory(bool enabled) { isSmartHealingEnabled_ = enabled; }

  static void ResetForTests();

 private:
  static inline Nv1BattleDetectionRange detectionRange_ = DefaultDetectionRange;
  static inline bool isSmartHealingEnabled_ = DefaultSmartHealingEnabled;
};

}  // namespace nv1::game
