/*
 * Brings one asset package into use and keeps loaded assets by path until nobody owns them.
 * ConfigurePlayMode has to come before InitializeAsync, which runs the package's initialise,
 * version and manifest steps in that order and then builds the set of available paths. A loaded
 * path carries owner keys naming a load scope, a scene or the persistent owner. Releasing strips
 * the matching keys, lets go of handles whose last key went, and then asks the package to unload
 * what is unused. Dispose empties all tables and stops an initialisation that is still waiting.
 */
#include "src/app/Nv1QuillboxService.h"

#include <algorithm>
#include <charconv>

#include "engine/assets/AssetOperation.h"
#include "engine/assets/PackageManager.h"
#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Waits.h"

namespace nv1::game {
namespace {

// Given separately to the version request and the manifest update, so each has its own 60 seconds;
// the initialise step is passed no limit.
constexpr float kPackageRequestTimeoutSeconds = 60;

std::string ModeName(PackagePlayMode mode) { return std::string(PlayModeName(mode)); }

// The wait for a package operation. The predicate is made here, outside any co_await
// expression: g++ 12 destroys a lambda written inside one twice, which would drop the
// operation under the wait.
detail::FrameAwaiter UntilDone(std::shared_ptr<AssetOperation> operation) {
  return WaitUntil([operation = std::move(operation)] { return operation->IsDone(); });
}

// Raises the step's error unless the finished operation succeeded.
void ThrowUnlessSucceeded(const AssetOperation& operation, std::string_view stepName) {
  // Call it only after the wait: an operation that is still running has not succeeded either and
  // would throw.
  if (operation.status() != OperationStatus::Succeeded)
    throw InvalidOperationError(std::string(stepName) + "失败：" + operation.error());
}

// A whole number as the scene handle's decimal text is written; surrounding blanks and a
// leading sign are accepted as well.
std::optional<int> ParseSceneHandle(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  // std::from_chars accepts a minus but not a plus, so only the plus is removed: " +12 " gives 12
  // and "-12" gives -12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Rejects a number too large for int, trailing text as in "12a", and a lone "+", which leaves
  // nothing to read.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

Nv1QuillboxService::Nv1QuillboxService() = default;
Nv1QuillboxService::~Nv1QuillboxService() = default;

// Null before InitializeAsync has created the package, after Dispose, and once the manager has
// dropped it, so the result needs a test and must not be kept across a wait.
AssetPackage* Nv1QuillboxService::Package() const {
  // Looked up each time: the package manager owns the package and may drop it.
  return holdsPackage_ ? PackageManager::TryGetPackage(DefaultPackageName) : nullptr;
}

// True means the mode was taken. After initialisation the answer is false even for the mode
// already in use, but only a different one is worth a warning.
bool Nv1QuillboxService::ConfigurePlayMode(PackagePlayMode playMode) {
  if (!isInitialized_) {
    playMode_ = playMode;
    return true;
  }
  if (playMode != playMode_)
    Log::Warning("Nv1 Quillbox playMode already initialized. current=" + ModeName(playMode_) +
                 " requested=" + ModeName(playMode));
  return false;
}

Task<> Nv1QuillboxService::InitializeAsync() {
  if (isInitialized_) co_return;
  if (!PackageManager::IsInitialized()) PackageManager::Initialize();
  AssetPackage& package = PackageManager::CreatePackage(DefaultPackageName);
  // Must precede the reuse branch: RebuildAvailableAssetPathSet goes through Package(), which
  // returns null while this is false and would leave the path set empty.
  holdsPackage_ = true;
  const std::string modeName = ModeName(playMode_);
  // A package that is already initialised keeps its manifest, so the three steps and the play mode
  // test below are skipped.
  if (package.InitializeStatus() == OperationStatus::Succeeded && package.IsValid()) {
    isInitialized_ = true;
    RebuildAvailableAssetPathSet();
    Log::Info("Nv1 Quillbox reused initialized package. package=" + std::string(DefaultPackageName) +
              " playMode=" + modeName);
    co_return;
  }
  // Other modes stop here, before any operation starts, and isInitialized_ stays false.
  if (playMode_ != PackagePlayMode::Offline && playMode_ != PackagePlayMode::EditorSimulated)
    throw NotSupportedError("Nv1 Quillbox 暂未接入运行模式：" + modeName);

  // Each wait may outlive this service's state: stop when it was disposed or destroyed.
  const std::weak_ptr<int> alive = lifetime_;
  // Remembers the count at the start. If it is 3 and Dispose runs during a wait, it becomes 4 and
  // the next still() throws.
  const int disposeCount = disposeCount_;
  auto still = [&] {
    // The order matters: disposeCount_ is a member, so it may be read only once the weak pointer
    // has shown that the service still exists.
    if (alive.expired() || disposeCount_ != disposeCount) throw OperationCanceledError();
  };
  const std::string packageName(DefaultPackageName);

  const std::shared_ptr<AssetOperation> initialize = package.InitializeAsync(playMode_);
  co_await UntilDone(initialize);
  // Comes directly after the wait, before the result is judged, so that a disposed service ends in
  // a cancellation and not in a step error.
  still();
  ThrowUnlessSucceeded(*initialize, "初始化 Quillbox 默认包");

  // Looked up by name again because the reference from CreatePackage may no longer be valid if the
  // manager dropped the package during the wait.
  AssetPackage* held = PackageManager::TryGetPackage(packageName);
  if (!held) throw InvalidOperationError("请求 Quillbox 包版本失败：the package was destroyed");
  const std::shared_ptr<AssetOperation> version = held->RequestPackageVersionAsync(true, kPackageRequestTimeoutSeconds);
  co_await UntilDone(version);
  still();
  ThrowUnlessSucceeded(*version, "请求 Quillbox 包版本");

  held = PackageManager::TryGetPackage(packageName);
  if (!held) throw InvalidOperationError("更新 Quillbox 资源清单失败：the package was destroyed");
  // Needs the version found by the step before, so the two requests cannot run side by side.
  const std::shared_ptr<AssetOperation> manifest =
      held->UpdatePackageManifestAsync(version->packageVersion(), kPackageRequestTimeoutSeconds);
  co_await UntilDone(manifest);
  still();
  ThrowUnlessSucceeded(*manifest, "更新 Quillbox 资源清单");

  // Set only after the last step has succeeded, so a failed or cancelled run leaves the service
  // uninitialised and InitializeAsync can be called again.
  isInitialized_ = true;
  RebuildAvailableAssetPathSet();
  Log::Info("Nv1 Quillbox initialized. package=" + packageName + " playMode=" + modeName);
}

// Tests the package as well as the flag, since the manager may have dropped it after a successful
// start.
void Nv1QuillboxService::EnsureInitialized() const {
  if (!isInitialized_ || !Package())
    throw InvalidOperationError("Nv1 Quillbox 尚未初始化，请先等待 Nv1QuillboxService.InitializeAsync。");
}

void Nv1QuillboxService::RebuildAvailableAssetPathSet() {
  availableAssetPathSet_.clear();
  // Paths already reported were missing from the earlier manifest; with a new one they may be
  // reported afresh.
  missingRawFileManifestLogSet_.clear();
  if (AssetPackage* package = Package()) {
    std::vector<AssetInfo> infos = package->GetAllAssetInfos();
    availableAssetPathSet_.reserve(infos.size());
    // The paths can be moved out because the vector is local and is not read again. Invalid
    // entries and empty paths are left out.
    for (AssetInfo& info : infos)
      if (info.valid && !info.path.empty()) availableAssetPathSet_.insert(std::move(info.path));
  }
}

void Nv1QuillboxService::LogMissingRawFileManifestPath(std::string_view assetPath) {
  if (assetPath.empty() || assetPath.find("/QxRes/GameData/") == std::string_view::npos) return;
  // The insertion fails for a path already in the set, so each path is reported once until a
  // rebuild or Dispose clears the set.
  if (!missingRawFileManifestLogSet_.emplace(assetPath).second) return;
  Log::Warning("Nv1 Quillbox raw file is not in manifest: " + std::string(assetPath) +
               ". Check DefaultPackage IgnoreRuleName=RawFileIgnoreRule and original_data PackRuleName=PackRawFile.");
}

// No value means that the asset did not load, which keeps it apart from an asset that loaded with
// no bytes.
std::optional<ByteBuffer> Nv1QuillboxService::LoadTextAssetBytesSync(std::string_view assetPath) {
  std::shared_ptr<TextAsset> text = LoadAssetSync<TextAsset>(assetPath);
  if (!text) return std::nullopt;
  return text->bytes();
}

bool Nv1QuillboxService::TryLoadRawFileBytesSync(std::string_view assetPath, ByteBuffer& bytes) {
  // Emptied first so that a failed load does not leave the caller with bytes from an earlier one.
  bytes.clear();
  std::shared_ptr<RawFileAsset> file;
  if (!TryLoadAssetSync<RawFileAsset>(assetPath, file)) return false;
  bytes = file->bytes();
  return true;
}

// ---- Owners -----------------------------------------------------------------------------

bool Nv1QuillboxService::IsSceneScopedAssetPath(std::string_view assetPath) {
  // Assets below these folders go away with their scope or scene. The closing slash keeps a
  // sibling folder that merely begins with the same letters from matching.
  static constexpr std::string_view kPrefixes[] = {
      "Assets/QxRes/Prefabs/Nv1/",
      "Assets/QxRes/UIImage/",
      "Assets/QxRes/FlashGO_nv1/",
      "Assets/QxRes/FlashRuntime_nv1/sprite/",
  };
  for (std::string_view prefix : kPrefixes)
    if (assetPath.starts_with(prefix)) return true;
  return false;
}

// The first rule that fits decides. A path outside the scene folders is persistent even inside a
// scope. Otherwise an open scope "battle" gives its prefix plus "battle", and with no scope an
// active scene with handle 12 gives the scene prefix plus "12". Without a loaded active scene the
// asset becomes persistent.
std::string Nv1QuillboxService::ResolveAssetOwnerKey(std::string_view assetPath) const {
  if (!IsSceneScopedAssetPath(assetPath)) return std::string(PersistentOwnerKey);
  if (!activeAssetLoadScopeName_.empty()) return std::string(AssetScopeOwnerPrefix) + activeAssetLoadScopeName_;
  const Scene& active = SceneManager::GetActiveScene();
  if (active.isLoaded()) return std::string(SceneOwnerPrefix) + std::to_string(active.handle());
  return std::string(PersistentOwnerKey);
}

// A path loaded both as an asset and for its sub-assets appears twice, once from each table.
std::vector<std::string> Nv1QuillboxService::LoadedAssetPaths() const {
  std::vector<std::string> paths;
  paths.reserve(loadedAssetHandleDic_.size() + loadedSubAssetsHandleDic_.size());
  for (const auto& [path, handle] : loadedAssetHandleDic_) paths.push_back(path);
  for (const auto& [path, handle] : loadedSubAssetsHandleDic_) paths.push_back(path);
  return paths;
}

std::vector<std::string> Nv1QuillboxService::AvailableAssetPathsStartingWith(std::string_view prefix) const {
  std::vector<std::string> paths;
  for (const std::string& path : availableAssetPathSet_)
    if (path.starts_with(prefix)) paths.push_back(path);
  // Sorted so that the result does not depend on the order in which the set is walked.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Reads the owners of main assets only; paths held through the sub-asset table are not counted.
size_t Nv1QuillboxService::AssetPathsHeldByScope(std::string_view scopeName) const {
  const std::string owner = std::string(AssetScopeOwnerPrefix) + std::string(scopeName);
  size_t held = 0;
  for (const auto& [path, keys] : loadedAssetOwnerDic_) held += keys.contains(owner) ? 1 : 0;
  return held;
}

bool Nv1QuillboxService::IsUnloadedSceneOwner(std::string_view ownerKey) {
  if (!ownerKey.starts_with(SceneOwnerPrefix)) return false;
  const std::optional<int> handle = ParseSceneHandle(ownerKey.substr(SceneOwnerPrefix.size()));
  // A scene key whose number cannot be read can belong to no loaded scene, so it counts as
  // unloaded and its assets can be released.
  if (!handle) return true;
  for (const Scene* scene : SceneManager::GetLoadedScenes())
    if (scene && scene->isLoaded() && scene->handle() == *handle) return false;
  return true;
}

// The first load of a path creates its key set. Loading it again under another owner adds a second
// key, and the asset then stays until both are gone; the same owner twice changes nothing.
void Nv1QuillboxService::AddOwner(OwnerTable& owners, const std::string& assetPath) {
  owners[assetPath].insert(ResolveAssetOwnerKey(assetPath));
}

// Does not call Release itself; ReleaseHandles does that first. Both tables change together so
// that no owner entry outlasts its handle entry.
void Nv1QuillboxService::DropEntry(HandleTable& handles, OwnerTable& owners, const std::string& assetPath) {
  handles.erase(assetPath);
  owners.erase(assetPath);
}

// Gives a copy, and an empty set for an unknown path; the lookup adds no entry to the table.
std::set<std::string> Nv1QuillboxService::AssetOwnersOf(std::string_view assetPath) const {
  auto it = loadedAssetOwnerDic_.find(assetPath);
  return it == loadedAssetOwnerDic_.end() ? std::set<std::string>{} : it->second;
}

std::set<std::string> Nv1QuillboxService::SubAssetsOwnersOf(std::string_view assetPath) const {
  auto it = loadedSubAssetsOwnerDic_.find(assetPath);
  return it == loadedSubAssetsOwnerDic_.end() ? std::set<std::string>{} : it->second;
}

// ---- Scopes -----------------------------------------------------------------------------

void Nv1QuillboxService::BeginAssetLoadScope(std::string_view scopeName) {
  EnsureInitialized();
  // An empty activeAssetLoadScopeName_ means that no scope is open, so an empty name cannot open
  // one.
  if (scopeName.empty()) throw ArgumentError("Nv1 Quillbox 资源作用域名称不能为空。");
  // Scopes do not nest: new assets take their owner from the single active name, so the open scope
  // has to be ended first.
  if (!activeAssetLoadScopeName_.empty())
    throw InvalidOperationError("Nv1 Quillbox 已处于资源作用域：" + activeAssetLoadScopeName_ + "。");
  activeAssetLoadScopeName_ = std::string(scopeName);
}

void Nv1QuillboxService::EndAssetLoadScope(std::string_view scopeName) {
  // A wrong name throws and leaves the open scope active. Ending a scope releases nothing; its
  // assets keep their key until ReleaseAssetLoadScopeAsync.
  if (scopeName != activeAssetLoadScopeName_)
    throw InvalidOperationError("Nv1 Quillbox 结束资源作用域不匹配：current=" + activeAssetLoadScopeName_ +
                                ", requested=" + std::string(scopeName) + "。");
  activeAssetLoadScopeName_.clear();
}

// The name is taken by value so that the coroutine owns its text however late the body runs.
Task<> Nv1QuillboxService::ReleaseAssetLoadScopeAsync(std::string scopeName) {
  if (!isInitialized_ || scopeName.empty()) co_return;
  const size_t released = ReleaseMatchingOwners(std::string(AssetScopeOwnerPrefix) + scopeName);
  co_await UnloadReleasedAssetsAsync(released);
}

// ---- Release ----------------------------------------------------------------------------

template <class IsReleasedOwner>
std::vector<std::string> Nv1QuillboxService::CollectUnownedPaths(OwnerTable& owners, IsReleasedOwner isReleased) {
  std::vector<std::string> unowned;
  for (auto& [path, keys] : owners) {
    // Changes the key sets of paths that are not returned as well: with keys {A, B} and A
    // released, B remains and the path is kept, while {A} alone becomes empty and is listed.
    std::erase_if(keys, isReleased);
    // Only collected here, because erasing an entry inside this loop would invalidate the
    // iteration.
    if (keys.empty()) unowned.push_back(path);
  }
  return unowned;
}

void Nv1QuillboxService::ReleaseHandles(HandleTable& handles, OwnerTable& owners,
                                        const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // A path without a handle, or with an invalid one, just loses its entries.
    if (auto it = handles.find(path); it != handles.end() && it->second.IsValid()) it->second.Release();
    DropEntry(handles, owners, path);
  }
}

size_t Nv1QuillboxService::ReleaseMatchingOwners(std::string_view ownerKey) {
  auto matches = [ownerKey](const std::string& key) { return key == ownerKey; };
  const auto assets = CollectUnownedPaths(loadedAssetOwnerDic_, matches);
  const auto subAssets = CollectUnownedPaths(loadedSubAssetsOwnerDic_, matches);
  ReleaseHandles(loadedAssetHandleDic_, loadedAssetOwnerDic_, assets);
  ReleaseHandles(loadedSubAssetsHandleDic_, loadedSubAssetsOwnerDic_, subAssets);
  // Counts paths let go, not keys removed: three assets and two sub-asset entries give 5, and an
  // asset that another owner still holds adds nothing.
  return assets.size() + subAssets.size();
}

// Call it after the scene has gone, since each key is compared with the scenes loaded at that
// moment. Keys without the scene prefix are kept.
Task<> Nv1QuillboxService::ReleaseUnloadedSceneAssetsAsync() {
  if (!isInitialized_) co_return;
  auto unloaded = [](const std::string& key) { return IsUnloadedSceneOwner(key); };
  const auto assets = CollectUnownedPaths(loadedAssetOwnerDic_, unloaded);
  const auto subAssets = CollectUnownedPaths(loadedSubAssetsOwnerDic_, unloaded);
  ReleaseHandles(loadedAssetHandleDic_, loadedAssetOwnerDic_, assets);
  ReleaseHandles(loadedSubAssetsHandleDic_, loadedSubAssetsOwnerDic_, subAssets);
  co_await UnloadReleasedAssetsAsync(assets.size() + subAssets.size());
}

Task<> Nv1QuillboxService::UnloadReleasedAssetsAsync(size_t releasedHandleCount) {
  AssetPackage* package = Package();
  // When no handle was released the unload pass is skipped, as there is nothing new for it to
  // find.
  if (releasedHandleCount < 1 || !package) co_return;
  // Only logs after the wait: nothing here touches the service once it has suspended.
  try {
    std::shared_ptr<AssetOperation> operation = package->UnloadUnusedAssetsAsync();
    co_await UntilDone(operation);
    if (operation->status() != OperationStatus::Succeeded)
      Log::Warning("[Nv1QuillboxService] 回收未使用资源失败：" + operation->error());
  } catch (const std::exception& e) {
    // Only logged, because the handles and table entries are already gone by now and the caller
    // can go on without the unload.
    Log::Warning(std::string("[Nv1QuillboxService] 回收未使用资源异常：") + e.what());
  }
}

// Disregards owners, so persistent assets go as well. It does not start the package's unload pass.
void Nv1QuillboxService::ReleaseAllAssets() {
  for (auto& [path, handle] : loadedAssetHandleDic_)
    if (handle.IsValid()) handle.Release();
  loadedAssetHandleDic_.clear();
  loadedAssetOwnerDic_.clear();
  for (auto& [path, handle] : loadedSubAssetsHandleDic_)
    if (handle.IsValid()) handle.Release();
  loadedSubAssetsHandleDic_.clear();
  loadedSubAssetsOwnerDic_.clear();
  // Closes an open scope too; ending it by name afterwards throws.
  activeAssetLoadScopeName_.clear();
}

void Nv1QuillboxService::Dispose() {
  ReleaseAllAssets();
  availableAssetPathSet_.clear();
  missingRawFileManifestLogSet_.clear();
  // Only lets go of the package, which stays with PackageManager; a later InitializeAsync can take
  // it up again through its reuse branch.
  holdsPackage_ = false;
  isInitialized_ = false;
  // A count, not a flag: an initialisation that was waiting still notices the disposal even if the
  // service has been initialised again in the meantime.
  ++disposeCount_;
}

}  // namespace nv1::game
