#pragma once
// Values the game keeps as settings rather than code: keys, server addresses, advert ids.
// They come from the built-in settings resource "Nv1Settings" (content/settings/Nv1Settings.json,
// an object of "NAME": "value"), and an environment variable of the same name overrides a value.
// An empty value counts as not set. Never log or show what these return.
#include <optional>
#include <string>
#include <string_view>

namespace nv1 {

class PackageSettings {
 public:
  static constexpr const char* kResourceName = "Nv1Settings";

  // The value, or nothing when neither the environment nor the settings resource has one.
  // A non-text value in the resource is treated as missing, with a warning naming only the key.
  static std::optional<std::string> GetString(std::string_view key);
  static std::string GetString(std::string_view key, std::string fallback);
};

}  // namespace nv1
