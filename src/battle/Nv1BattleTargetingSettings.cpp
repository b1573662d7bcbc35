/*
 * Keeps the two targeting choices in static members and mirrors them to the stored settings.
 * Initialize reads the store into memory, while the two main setters write memory first, then the
 * store, and save at once. Both routes for the range pass through IsValidDetectionRange, so an
 * unknown number ends as the default in memory and in the store.
 */
#include "src/battle/Nv1BattleTargetingSettings.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"

namespace nv1::game {

namespace {

const std::string kRangeKey(Nv1BattleTargetingSettings::DetectionRangeStoredSettingKey);
const std::string kHealingKey(Nv1BattleTargetingSettings::SmartHealingStoredSettingKey);

// The fallback range's name, as the warnings print it.
constexpr const char* kFallbackName = "FullScreen";

}  // namespace

bool Nv1BattleTargetingSettings::IsValidDetectionRange(Nv1BattleDetectionRange range) {
  // Unsigned, so that negative values are out of range too.
  return static_cast<uint32_t>(range) <= 2u;
}

void Nv1BattleTargetingSettings::Initialize() {
  // A missing key yields the default and so passes the check without a warning or a write; a
  // stored 7 fails it and is overwritten with 2.
  const int stored = StoredSettings::GetInt(kRangeKey, static_cast<int>(DefaultDetectionRange));
  auto range = static_cast<Nv1BattleDetectionRange>(stored);
  if (!IsValidDetectionRange(range)) {
    Log::Warning("[Nv1BattleTargetingSettings] 非法近战索敌范围 " + std::to_string(stored) + "，已回退为 " +
                 kFallbackName + "。");
    range = DefaultDetectionRange;
    StoredSettings::SetInt(kRangeKey, static_cast<int>(range));
    StoredSettings::Save();
  }
  detectionRange_ = range;
  // Any stored number but 0 counts as on.
  isSmartHealingEnabled_ = StoredSettings::GetInt(kHealingKey, DefaultSmartHealingEnabled ? 1 : 0) != 0;
}

void Nv1BattleTargetingSettings::SetDetectionRange(Nv1BattleDetectionRange range) {
  if (!IsValidDetectionRange(range)) {
    Log::Warning("[Nv1BattleTargetingSettings] 收到非法近战索敌范围 " + std::to_string(static_cast<int32_t>(range)) +
                 "，已回退为 " + kFallbackName + "。");
    range = DefaultDetectionRange;
  }
  detectionRange_ = range;
  StoredSettings::SetInt(kRangeKey, static_cast<int>(range));
  StoredSettings::Save();
}

void Nv1BattleTargetingSettings::SetSmartHealingEnabled(bool enabled) {
  isSmartHealingEnabled_ = enabled;
  StoredSettings::SetInt(kHealingKey, enabled ? 1 : 0);
  StoredSettings::Save();
}

// The stored values stay as they are, so a later Initialize would load them again.
void Nv1BattleTargetingSettings::ResetForTests() {
  detectionRange_ = DefaultDetectionRange;
  isSmartHealingEnabled_ = DefaultSmartHealingEnabled;
}

}  // namespace nv1::game
