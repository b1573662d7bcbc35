/*
 * Looks a setting up in the process environment first and then in the JSON settings resource,
 * taking the first non-empty text it finds.
 */
#include "engine/assets/PackageSettings.h"

#include <cstdlib>

#include "engine/assets/BuiltinResources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

namespace nv1 {

std::optional<std::string> PackageSettings::GetString(std::string_view key) {
  const std::string name(key);
  // A variable that is set but empty does not hide the resource: the lookup goes on as if it were
  // unset.
  if (const char* env = std::getenv(name.c_str()); env && *env) return std::string(env);
  std::shared_ptr<JsonAsset> settings = BuiltinResources::Load<JsonAsset>(kResourceName);
  if (!settings || !settings->document().is_object()) return std::nullopt;
  auto it = settings->document().find(name);
  if (it == settings->document().end()) return std::nullopt;
  if (!it->is_string()) {
    Log::Warning("[PackageSettings] setting " + name + " is not text; ignored");
    return std::nullopt;
  }
  std::string value = it->get<std::string>();
  if (value.empty()) return std::nullopt;
  return value;
}

// A setting that is not text also gives the fallback.
std::string PackageSettings::GetString(std::string_view key, std::string fallback) {
  std::optional<std::string> value = GetString(key);
  return value ? *value : std::move(fallback);
}

}  // namespace nv1
