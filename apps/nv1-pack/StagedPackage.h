#pragma once
// The package being written, opened through the engine's asset package as the game opens it, for
// the checks that run once the manifest is written. Every engine and game component type is
// registered first, so templates load through the same registry as in the game. The package
// object is the check's own, outside the package manager's named packages, and the manager's
// folders are put back when it goes: a game that packs its sources at start-up (--content)
// configures its own package next.
#include "apps/nv1-pack/PackContext.h"
#include "engine/assets/PackageManager.h"

namespace nv1::pack {

class StagedPackage {
 public:
  // Throws PackError when the staged package does not open.
  explicit StagedPackage(PackContext& context);
  ~StagedPackage();
  StagedPackage(const StagedPackage&) = delete;
  StagedPackage& operator=(const StagedPackage&) = delete;

  AssetPackage& package() { return package_; }

 private:
  static void Await(const std::shared_ptr<AssetOperation>& operation);

  PackageLocations saved_;
  AssetPackage package_;
};

}  // namespace nv1::pack
