#pragma once
// Reading the settings of the local services of our own: a word out of a few, and a count of
// seconds. Each gives nothing for a value it does not understand, so the caller can report the
// setting by its name.
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "engine/assets/PackageSettings.h"

namespace nv1::game::Nv1ServiceSettings {

// The index of the setting's word among `words` (the first when the setting is not set).
inline std::optional<int> ReadChoice(const char* setting, std::initializer_list<const char*> words) {
  const std::string value = PackageSettings::GetString(setting, *words.begin());
  int index = 0;
  for (const char* word : words) {
    if (value == word) return index;
    ++index;
  }
  return std::nullopt;
}

// Seconds, 0 or more and finite.
inline std::optional<double> ReadSeconds(const char* setting, const char* fallback) {
  const std::string value = PackageSettings::GetString(setting, fallback);
  double seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0)
    return std::nullopt;
  return seconds;
}

}  // namespace nv1::game::Nv1ServiceSettings
