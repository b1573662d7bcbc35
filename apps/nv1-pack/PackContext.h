#pragma once
// What the steps of nv1-pack share: the options, the staging folder the package is written to,
// the manifest and built-in index being filled, and the report. Every step is one class in its
// own file (PackStep.h); PackPipeline.cpp lists them in order.
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/PackRules.h"
#include "engine/assets/AssetManifest.h"

namespace nv1::pack {

// A source that cannot be packed. The message names the file; the tool exits non-zero.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PackOptions {
  std::filesystem::path content;
  std::filesystem::path out;
  // Write a simulated build: content files are referenced in place, not copied.
  bool simulate = false;
  // Check the game content's rules (ContentValidateStep); off for small test fixtures.
  bool validate = true;
};

class PackContext {
 public:
  PackContext(PackOptions options, std::filesystem::path staging);

  const PackOptions& options() const { return options_; }
  const std::filesystem::path& content() const { return options_.content; }
  const std::filesystem::path& staging() const { return staging_; }
  PackRules& rules() { return rules_; }
  AssetManifest& manifest() { return manifest_; }
  AssetManifest& builtin() { return builtin_; }

  // Stores bytes as the package asset `packagePath` (files/<packagePath> in the package).
  void AddPackageFile(const std::string& packagePath, const std::string& kind, std::string_view bytes,
                      nlohmann::ordered_json import = nlohmann::ordered_json::object());
  // The same, but bytes equal to those of a file stored earlier by this function are not stored
  // again: the new asset's entry points at that file.
  void AddSharedPackageFile(const std::string& packagePath, const std::string& kind, std::string_view bytes,
                            nlohmann::ordered_json import = nlohmann::ordered_json::object());
  // A content file as a package asset: copied, or referenced in place for a simulated build.
  void AddContentFile(const std::string& packagePath, const std::string& kind, const std::string& contentRelative,
                      std::string_view bytes, nlohmann::ordered_json import = nlohmann::ordered_json::object());
  // Stores bytes as the built-in resource `name` (builtin/<file name> in the package).
  void AddBuiltin(const std::string& name, const std::string& kind, std::string_view bytes,
                  nlohmann::ordered_json import = nlohmann::ordered_json::object());

  // True when a package path or built-in name is already taken; a second source for the same
  // target is a PackError raised by the Add functions.
  bool HasPackagePath(const std::string& packagePath) const;

  // A setting for steps that need one (table keys): the environment variable of that name, else
  // the value in content/settings/Nv1Settings.json; empty counts as not set. Never report it.
  std::optional<std::string> Setting(std::string_view key) const;

  void Report(std::string line) { report_.push_back(std::move(line)); }
  const std::vector<std::string>& report() const { return report_; }
  // Something the package can be built with but that looks wrong on screen.
  void Warn(std::string line) { warnings_.push_back(std::move(line)); }
  const std::vector<std::string>& warnings() const { return warnings_; }

  static std::string ReadFile(const std::filesystem::path& path);
  static void WriteFile(const std::filesystem::path& path, std::string_view bytes);

 private:
  void CheckNewTarget(const AssetManifest& list, const std::string& target, std::string_view what) const;

  PackOptions options_;
  std::filesystem::path staging_;
  PackRules rules_;
  AssetManifest manifest_;
  std::map<std::string, std::string> sharedFiles_;  // size and hash -> stored file
  AssetManifest builtin_{std::string(AssetManifest::kBuiltinFormat)};
  std::vector<std::string> report_;
  std::vector<std::string> warnings_;
};

}  // namespace nv1::pack
