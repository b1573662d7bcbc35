/*
 * Reads the package folder from the command line, falls back to the default one, and sets it in
 * the package manager before initialising that.
 */
#include "engine/assets/PackageOption.h"

#include <cstring>

#include "engine/assets/PackageManager.h"
#include "engine/core/Errors.h"

namespace nv1 {

std::optional<std::filesystem::path> PackageOption::Parse(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Other arguments are passed over; the first "--package" decides and later ones are not read.
    if (std::strcmp(argv[i], "--package") != 0) continue;
    if (i + 1 >= argc || argv[i + 1][0] == '\0') throw ArgumentError("--package needs a folder");
    return std::filesystem::path(argv[i + 1]);
  }
  return std::nullopt;
}

std::filesystem::path PackageOption::Apply(int argc, char** argv) {
  std::filesystem::path folder = Parse(argc, argv).value_or(PackageManager::DefaultPackageFolder());
  PackageManager::UsePackageFolder(folder);
  PackageManager::Initialize();
  return folder;
}

}  // namespace nv1
