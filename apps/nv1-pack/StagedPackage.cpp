/*
 * Opens the staging folder as an asset package by pointing the package manager at it and driving
 * the start-up operations to completion one after another. The manager's previous locations are
 * saved before that and restored on destruction, so instances should be released in reverse order
 * of creation.
 */
#include "apps/nv1-pack/StagedPackage.h"

#include "engine/EngineModules.h"
#include "src/startup/Nv1GameComponents.h"

namespace nv1::pack {

StagedPackage::StagedPackage(PackContext& context)
    : saved_(PackageManager::Locations()), package_(context.rules().packageName) {
  EngineModules::Install();
  game::Nv1GameComponents::Register();
  const bool simulated = context.options().simulate;
  PackageManager::Configure(simulated ? PackageLocations{{}, context.staging()} : PackageLocations{context.staging(), {}});
  const PackagePlayMode mode = simulated ? PackagePlayMode::EditorSimulated : PackagePlayMode::Offline;
  try {
    Await(package_.InitializeAsync(mode));
    auto version = package_.RequestPackageVersionAsync();
    Await(version);
    Await(package_.UpdatePackageManifestAsync(version->packageVersion()));
  } catch (...) {
    // A constructor that throws never gets its destructor run, so the saved locations are restored
    // here.
    PackageManager::Configure(saved_);
    throw;
  }
}

StagedPackage::~StagedPackage() { PackageManager::Configure(saved_); }

void StagedPackage::Await(const std::shared_ptr<AssetOperation>& operation) {
  // Nothing else updates the manager here, so the loop does it, up to 1000 times. An operation
  // that has not succeeded by then throws.
  for (int i = 0; i < 1000 && !operation->IsDone(); ++i) PackageManager::Update(0);
  if (operation->status() != OperationStatus::Succeeded)
    throw PackError("the staged package does not open: " + operation->error());
}

}  // namespace nv1::pack
