/*
 * Picks the data folder from a list of sources, the first non-empty one winning, then makes it and
 * hands it to the rest of the engine. The three methods build on each other: Prepare calls Create,
 * which calls Resolve, and Resolve itself only works out a path.
 */
#include "engine/platform/DataDirectory.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/StoredSettings.h"

namespace nv1 {
namespace {
std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as unset, so the search moves on to the next source.
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}
}  // namespace

std::string DataDirectory::Resolve(const std::optional<std::string>& fromCommandLine) {
  if (fromCommandLine && !fromCommandLine->empty()) return *fromCommandLine;
  if (auto dir = Env("NV1_DATA_DIR")) return *dir;
  if (auto xdg = Env("XDG_DATA_HOME")) return (std::filesystem::path(*xdg) / "nv1").string();
  if (auto home = Env("HOME")) return (std::filesystem::path(*home) / ".local" / "share" / "nv1").string();
  throw IOError("No data folder: give --data-dir, or set NV1_DATA_DIR, XDG_DATA_HOME or HOME.");
}

std::string DataDirectory::Create(const std::optional<std::string>& fromCommandLine) {
  std::string dir = Resolve(fromCommandLine);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The folder test runs only when creation reported no error, and may set `ec` itself.
  if (ec || !std::filesystem::is_directory(dir, ec))
    throw IOError("The data folder " + dir + " cannot be created: " + (ec ? ec.message() : "not a folder"));
  return dir;
}

std::string DataDirectory::Prepare(const std::optional<std::string>& fromCommandLine) {
  std::string dir = Create(fromCommandLine);
  Application::SetPersistentDataPath(dir);
  StoredSettings::Open(dir);
  return dir;
}

}  // namespace nv1
