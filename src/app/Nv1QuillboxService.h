#pragma once
// The game's only door to its asset package "DefaultPackage": brings the package up, loads
// assets synchronously by package path ("Assets/QxRes/..."), keeps one handle per path, and
// records for every loaded path which owners still need it:
//   "persistent"          the whole run (fonts, audio, tables, text tables, the anchor catalogue)
//   "scene:" + handle     the scene that was active when a scene-scoped asset was loaded
//   "scope:" + name       the load scope that was open when it was loaded
// After a scene load, or when a scope is released, the handles of paths that no owner needs
// any more are released and the package is asked to unload what no handle holds. Interface
// templates and images and animation templates and sprites are scene-scoped; everything else
// stays for the run.
//
// Invariant: a path is in an owner table exactly when it is in the matching handle table, and
// its owner set is never empty; removing a path's last owner releases its handle in the same
// step. Keys compare as exact, case-sensitive text.
//
// Main thread only. The asynchronous members continue on later frames.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetPackage.h"
#include "engine/assets/PackagePlayMode.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/StringHash.h"
#include "engine/core/Task.h"
#include "engine/platform/Bytes.h"

namespace nv1::game {

class Nv1QuillboxService {
 public:
  static constexpr std::string_view DefaultPackageName = "DefaultPackage";
  static constexpr std::string_view PersistentOwnerKey = "persistent";
  static constexpr std::string_view SceneOwnerPrefix = "scene:";
  static constexpr std::string_view AssetScopeOwnerPrefix = "scope:";

  // Empty tables; offline play mode.
  Nv1QuillboxService();
  ~Nv1QuillboxService();
  Nv1QuillboxService(const Nv1QuillboxService&) = delete;
  Nv1QuillboxService& operator=(const Nv1QuillboxService&) = delete;

  static PackagePlayMode GetDefaultPlayMode() { return PackagePlayMode::Offline; }

  // The package while one is held (after initialisation, before Dispose); else null.
  AssetPackage* Package() const;
  PackagePlayMode PlayMode() const { return playMode_; }
  bool IsInitialized() const { return isInitialized_; }

  // Stores the mode before initialisation (true). Afterwards false, with a warning when the
  // requested mode differs from the current one. Modes other than offline and editor-simulated
  // are refused when the service initialises.
  bool ConfigurePlayMode(PackagePlayMode playMode);

  // Initialises the package manager and "DefaultPackage", requests its version and loads its
  // manifest (60 s time-outs). A failed step raises InvalidOperationError naming the step;
  // an unsupported play mode raises NotSupportedError. Returns at once when initialised;
  // reuses a package that an earlier service of this process initialised. Disposing the
  // service while this waits makes it end with OperationCanceledError.
  Task<> InitializeAsync();

  // InvalidOperationError unless initialised and holding a package.
  void EnsureInitialized() const;

  // The asset at the path as T, or null (with a warning) when it is missing or of another
  // type. An empty path gives null without a log; before initialisation it raises.
  template <LoadableAsset T>
  std::shared_ptr<T> LoadAssetSync(std::string_view assetPath);

  // For assets that may miss in normal play: only paths the manifest lists are tried, and a
  // miss is silent (except a game-data table, warned about once per path).
  template <LoadableAsset T>
  bool TryLoadAssetSync(std::string_view assetPath, std::shared_ptr<T>& asset);

  // The asset's sub-assets of type T: a list when there are some; an empty list (with a
  // warning) when the load gave none of that type; nothing when the load failed or the path
  // is empty.
  template <LoadableAsset T>
  std::optional<std::vector<std::shared_ptr<T>>> LoadSubAssetsSync(std::string_view assetPath);

  // The bytes of the text asset at the path, nothing when it is missing.
  std::optional<ByteBuffer> LoadTextAssetBytesSync(std::string_view assetPath);
  // The bytes of the file at the path whatever its kind; false for an empty path or one the
  // manifest does not list.
  bool TryLoadRawFileBytesSync(std::string_view assetPath, ByteBuffer& bytes);

  // One scope at a time. Begin raises ArgumentError for an empty name and
  // InvalidOperationError while another scope is open; End raises InvalidOperationError for a
  // name other than the open scope's. A refused call changes nothing.
  void BeginAssetLoadScope(std::string_view scopeName);
  void EndAssetLoadScope(std::string_view scopeName);
  // Releases what only the scope held (whether or not it is still open).
  Task<> ReleaseAssetLoadScopeAsync(std::string scopeName);

  // Called after every scene load: releases what only scenes that are no longer loaded held.
  Task<> ReleaseUnloadedSceneAssetsAsync();

  // Releases every handle and closes any open scope; the package keeps its cache until the
  // next unload request.
  void ReleaseAllAssets();
  // ReleaseAllAssets, then forgets the manifest paths, the package and the initialised state.
  void Dispose();

  // Interface templates, interface images, animation templates and animation sprites.
  static bool IsSceneScopedAssetPath(std::string_view assetPath);
  // The owner a load of the path made now would be recorded under.
  std::string ResolveAssetOwnerKey(std::string_view assetPath) const;
  // "scene:" owners whose scene is not loaded any more (or whose handle is not a number).
  static bool IsUnloadedSceneOwner(std::string_view ownerKey);

  // Reading the tables, for tests and diagnostics.
  const std::string& ActiveAssetLoadScopeName() const { return activeAssetLoadScopeName_; }
  std::set<std::string> AssetOwnersOf(std::string_view assetPath) const;
  std::set<std::string> SubAssetsOwnersOf(std::string_view assetPath) const;
  // Every path a handle is held for: assets, then sub-assets, each in path order.
  std::vector<std::string> LoadedAssetPaths() const;
  bool IsAssetPathAvailable(std::string_view assetPath) const { return availableAssetPathSet_.contains(assetPath); }
  // The listed paths that start with the prefix, in path order.
  std::vector<std::string> AvailableAssetPathsStartingWith(std::string_view prefix) const;
  // How many loaded paths the scope holds (alone or with other owners).
  size_t AssetPathsHeldByScope(std::string_view scopeName) const;
  // Why the last load of a listed path failed (the package's message), empty after a success.
  const std::string& LastLoadError() const { return lastLoadError_; }

 private:
  using HandleTable = std::map<std::string, AssetHandle, std::less<>>;
  using OwnerTable = std::map<std::string, std::set<std::string>, std::less<>>;

  template <LoadableAsset T>
  bool TryGetOrLoadAssetSync(std::string_view assetPath, std::shared_ptr<T>& asset);
  void AddOwner(OwnerTable& owners, const std::string& assetPath);
  static void DropEntry(HandleTable& handles, OwnerTable& owners, const std::string& assetPath);
  void LogMissingRawFileManifestPath(std::string_view assetPath);
  void RebuildAvailableAssetPathSet();

  size_t ReleaseMatchingOwners(std::string_view ownerKey);
  template <class IsReleasedOwner>
  static std::vector<std::string> CollectUnownedPaths(OwnerTable& owners, IsReleasedOwner isReleased);
  static void ReleaseHandles(HandleTable& handles, OwnerTable& owners, const std::vector<std::string>& paths);
  Task<> UnloadReleasedAssetsAsync(size_t releasedHandleCount);

  bool holdsPackage_ = false;
  PackagePlayMode playMode_ = GetDefaultPlayMode();
  bool isInitialized_ = false;
  HandleTable loadedAssetHandleDic_;
  OwnerTable loadedAssetOwnerDic_;
  HandleTable loadedSubAssetsHandleDic_;
  OwnerTable loadedSubAssetsOwnerDic_;
  std::string activeAssetLoadScopeName_;
  // Looked up by view: a path arrives as a view and is asked for on every load.
  std::unordered_set<std::string, StringHash, std::equal_to<>> availableAssetPathSet_;
  std::string lastLoadError_;
  std::set<std::string, std::less<>> missingRawFileManifestLogSet_;

  // Waits check these after every resume: the service may be disposed or destroyed meanwhile.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  int disposeCount_ = 0;
};

template <LoadableAsset T>
bool Nv1QuillboxService::TryGetOrLoadAssetSync(std::string_view assetPath, std::shared_ptr<T>& asset) {
  asset.reset();
  const std::string path(assetPath);
  if (auto cached = loadedAssetHandleDic_.find(path);
      cached != loadedAssetHandleDic_.end() && cached->second.IsValid()) {
    // A cached asset of another type gives nothing and stays cached for its own type.
    asset = cached->second.AssetObject<T>();
    if (asset) AddOwner(loadedAssetOwnerDic_, path);
    return asset != nullptr;
  }
  DropEntry(loadedAssetHandleDic_, loadedAssetOwnerDic_, path);
  AssetHandle handle = Package()->LoadAssetSync<T>(path);
  asset = handle.AssetObject<T>();
  if (!asset) {
    lastLoadError_ = handle.lastError();
    if (handle.IsValid()) handle.Release();
    return false;
  }
  lastLoadError_.clear();
  loadedAssetHandleDic_.emplace(path, handle);
  AddOwner(loadedAssetOwnerDic_, path);
  return true;
}

template <LoadableAsset T>
std::shared_ptr<T> Nv1QuillboxService::LoadAssetSync(std::string_view assetPath) {
  if (assetPath.empty()) return nullptr;
  EnsureInitialized();
  std::shared_ptr<T> asset;
  if (!TryGetOrLoadAssetSync<T>(assetPath, asset)) {
    Log::Warning("Nv1 Quillbox load failed: " + std::string(assetPath));
    return nullptr;
  }
  return asset;
}

template <LoadableAsset T>
bool Nv1QuillboxService::TryLoadAssetSync(std::string_view assetPath, std::shared_ptr<T>& asset) {
  asset.reset();
  if (assetPath.empty()) return false;
  EnsureInitialized();
  if (!availableAssetPathSet_.contains(assetPath)) {
    LogMissingRawFileManifestPath(assetPath);
    return false;
  }
  return TryGetOrLoadAssetSync<T>(assetPath, asset);
}

template <LoadableAsset T>
std::optional<std::vector<std::shared_ptr<T>>> Nv1QuillboxService::LoadSubAssetsSync(std::string_view assetPath) {
  if (assetPath.empty()) return std::nullopt;
  EnsureInitialized();
  const std::string path(assetPath);
  AssetHandle handle;
  bool reused = false;
  if (auto cached = loadedSubAssetsHandleDic_.find(path);
      cached != loadedSubAssetsHandleDic_.end() && cached->second.IsValid()) {
    handle = cached->second;
    reused = true;
  } else {
    DropEntry(loadedSubAssetsHandleDic_, loadedSubAssetsOwnerDic_, path);
    handle = Package()->LoadSubAssetsSync<T>(path);
  }
  std::vector<std::shared_ptr<T>> list = handle.SubAssetObjects<T>();
  if (!list.empty()) {
    loadedSubAssetsHandleDic_.insert_or_assign(path, handle);
    AddOwner(loadedSubAssetsOwnerDic_, path);
    return list;
  }
  const bool gaveList = handle.Succeeded();
  if (handle.IsValid() && !reused) handle.Release();
  Log::Warning("Nv1 Quillbox sub assets load failed: " + path);
  if (!gaveList) return std::nullopt;
  return list;
}

}  // namespace nv1::game
