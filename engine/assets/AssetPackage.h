#pragma once
// A named package of assets (the game uses "DefaultPackage"), the stand-in for a platform
// package manager. Life: created -> InitializeAsync(play mode) -> RequestPackageVersionAsync ->
// UpdatePackageManifestAsync(version) -> loads. The three steps complete on later frames
// (PackageManager::Update). Loads are synchronous and by exact package path: only paths the
// manifest lists load, and their files are read from the package folder (or, for a simulated
// build, from content/) after the checks of PackagePath::ResolveInside.
//
// Package folder (written by nv1-pack):
//   <name>.version          the version, one line
//   <name>.manifest.json    the manifest (see AssetManifest.h)
//   files/...               the assets' bytes
//   builtin/index.json      the built-in resources (see BuiltinResources.h)
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/AssetOperation.h"
#include "engine/assets/AssetTraits.h"
#include "engine/assets/PackagePlayMode.h"
#include "engine/core/Errors.h"
#include "engine/core/FileBytes.h"

namespace nv1 {

class AssetPackage;

// Loads other assets on behalf of the asset being loaded; they are held while it is.
class AssetDependencies {
 public:
  // With `builtinFirst` (for built-in resources), names the built-in index lists load from
  // there; everything else from the package.
  AssetDependencies(AssetPackage* package, std::string dependentPath, bool builtinFirst = false)
      : package_(package), dependentPath_(std::move(dependentPath)), builtinFirst_(builtinFirst) {}
  // The asset at `path` as T; a missing or failing dependency is an InvalidDataError naming
  // both paths.
  template <LoadableAsset T>
  std::shared_ptr<T> Load(std::string_view path);
  std::shared_ptr<void> Load(const AssetTypeInfo& type, std::string_view path);
  std::vector<AssetHandle> TakeHandles() { return std::move(handles_); }
  AssetPackage* package() const { return package_; }

 private:
  AssetPackage* package_;
  std::string dependentPath_;
  bool builtinFirst_ = false;
  std::vector<AssetHandle> handles_;
};

struct AssetInfo {
  std::string path;
  std::string kind;
  bool valid = true;
};

class AssetPackage {
 public:
  explicit AssetPackage(std::string name);
  ~AssetPackage();
  AssetPackage(const AssetPackage&) = delete;
  AssetPackage& operator=(const AssetPackage&) = delete;

  const std::string& name() const { return name_; }
  PackagePlayMode playMode() const { return playMode_; }
  // None before InitializeAsync, Processing while it runs, then Succeeded or Failed.
  OperationStatus InitializeStatus() const { return initializeStatus_; }
  // Initialised and holding a manifest.
  bool IsValid() const { return initializeStatus_ == OperationStatus::Succeeded && manifest_.has_value(); }
  // The version of the active manifest; empty before one is loaded.
  const std::string& GetPackageVersion() const;

  // Reads its files from PackageManager's folder for the mode. Modes other than Offline and
  // EditorSimulated fail the operation.
  std::shared_ptr<AssetOperation> InitializeAsync(PackagePlayMode mode);
  // `appendTimeTicks` would defeat caches of a remote server; local packages have none.
  std::shared_ptr<AssetOperation> RequestPackageVersionAsync(bool appendTimeTicks = true, float timeoutSeconds = 60);
  std::shared_ptr<AssetOperation> UpdatePackageManifestAsync(const std::string& version, float timeoutSeconds = 60);
  // Drops every cached asset that no handle holds.
  std::shared_ptr<AssetOperation> UnloadUnusedAssetsAsync();

  // Synchronous typed loads. Before the package is valid they raise InvalidOperationError.
  template <LoadableAsset T>
  AssetHandle LoadAssetSync(std::string_view path) { return Load(AssetTypeInfoOf<T>(), path, false); }
  template <LoadableAsset T>
  AssetHandle LoadSubAssetsSync(std::string_view path) { return Load(AssetTypeInfoOf<T>(), path, true); }
  // The file's bytes, whatever its kind: handle.AssetObject<RawFileAsset>().
  AssetHandle LoadRawFileSync(std::string_view path);
  AssetHandle Load(const AssetTypeInfo& type, std::string_view path, bool withSubAssets);
  // Expires when the package is destroyed: for loaders that load more later.
  std::weak_ptr<int> aliveToken() const { return alive_; }

  std::vector<AssetInfo> GetAllAssetInfos() const;
  // Listed and valid in the active manifest.
  bool CheckLocationValid(std::string_view path) const;
  // Assets in the cache, held or not (for tests and diagnostics).
  size_t CachedAssetCount() const { return providers_.size(); }

  // Scripted outcome of this package's next operations of a kind (tests).
  void ScriptOperation(AssetOperationKind kind, OperationScript script);

 private:
  std::shared_ptr<AssetOperation> Start(AssetOperationKind kind, AssetOperation::Work work, float timeout);
  std::filesystem::path RootFor(const AssetEntry& entry) const;
  FileBytes ReadEntryBytes(const AssetEntry& entry) const;

  std::string name_;
  PackagePlayMode playMode_ = PackagePlayMode::None;
  OperationStatus initializeStatus_ = OperationStatus::None;
  std::filesystem::path folder_;
  std::optional<AssetManifest> manifest_;
  using ProviderKey = std::tuple<std::string, std::type_index, bool>;
  std::map<ProviderKey, std::shared_ptr<AssetProvider>> providers_;
  std::map<AssetOperationKind, OperationScript> scripts_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

template <LoadableAsset T>
std::shared_ptr<T> AssetDependencies::Load(std::string_view path) {
  return std::static_pointer_cast<T>(Load(AssetTypeInfoOf<T>(), path));
}

}  // namespace nv1
