#pragma once
// The package manager's static front: named packages, the folders they read from, and the
// per-frame step that completes their asynchronous operations. The frame loop calls Update once
// per frame; tests call it to step.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetOperation.h"
#include "engine/assets/AssetPackage.h"

namespace nv1 {

struct PackageLocations {
  std::filesystem::path offline;    // a package folder built by nv1-pack
  std::filesystem::path simulated;  // a simulated build folder (nv1-pack --simulate)
};

class PackageManager {
 public:
  // Hooks Update into the frame loop (once).
  static void Initialize();
  static bool IsInitialized();

  static void Configure(PackageLocations locations);
  // The usual set-up: the offline package in `packageFolder` (and a simulated build there too,
  // for the editor-simulated mode), its built-in resources from packageFolder/builtin.
  static void UsePackageFolder(const std::filesystem::path& packageFolder);
  // "package" beside the running executable, where the build puts it.
  static std::filesystem::path DefaultPackageFolder();
  static const PackageLocations& Locations();
  static const std::filesystem::path& FolderFor(PackagePlayMode mode);

  // The package of that name, created when absent.
  static AssetPackage& CreatePackage(std::string_view name);
  static AssetPackage* TryGetPackage(std::string_view name);
  static void DestroyPackage(std::string_view name);

  // Completes what is due of the pending operations.
  static void Update(float unscaledDeltaSeconds);
  static size_t PendingOperationCount();
  static void Enqueue(std::shared_ptr<AssetOperation> operation);

  // Destroys every package, forgets the pending operations and the folders.
  static void ResetForTests();
};

}  // namespace nv1
