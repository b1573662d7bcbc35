/*
 * Carries a named package from its folder on disk to typed, cached assets. Initialisation, version
 * request and manifest load are queued as operations whose work runs on a later frame; the first
 * stores the folder, the last stores the manifest, and loads need both. Load then goes from the
 * cache to the manifest entry, the checked bytes and the type's loader, and hands back a handle
 * that carries either the object or an error text. Providers stay cached at a handle count of zero
 * until an unload operation drops them. Deferred work captures a weak token beside the package
 * pointer and tests it before touching the package.
 */
#include "engine/assets/AssetPackage.h"

#include "engine/assets/BuiltinResources.h"
#include "engine/assets/PackageManager.h"
#include "engine/assets/PackagePath.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/FileDescriptor.h"
#include "engine/core/Log.h"

namespace nv1 {

namespace {

// Package files from this size up are mapped rather than read: the CJK fonts (16 MB and more)
// that FreeType reads in place for as long as they are open, and anything else as big, whose
// hash check then reads the system's cached pages instead of a copy of them.
constexpr uint64_t kMapFrom = uint64_t(1) << 20;

// Throws an IOError naming the path whichever way the file was opened, so callers need not tell a
// failed mapping from a failed read.
FileBytes ReadWholeFile(const std::filesystem::path& path, bool map = false) {
  try {
    return map ? FileDescriptor::MapFile(path.string()) : FileDescriptor::ReadFile(path.string());
  } catch (const IOError&) {
    throw IOError("[AssetPackage] cannot read " + path.string());
  }
}

// A mapped file is checked a window at a time, each window's pages given back once hashed: a
// 16 MB font costs the process a window of memory, not the whole file, and FreeType later
// brings back only the pages it reads.
bool HashMatches(const std::string& recorded, const FileBytes& bytes) {
  // Bytes that sit in a buffer of the process have no pages to give back, so they are hashed in
  // one call.
  if (!bytes.mapped()) return AssetManifest::HashMatches(recorded, bytes.chars());
  constexpr size_t kWindow = size_t(1) << 20;
  AssetManifest::HashCheck check(recorded);
  // For a mapped file of 2.5 MiB the windows start at 0, 1 and 2 MiB; substr cuts the last one to
  // the remaining 0.5 MiB. A window is hashed before its pages are released, otherwise they would
  // have to be brought in again.
  for (size_t at = 0; at < bytes.size(); at += kWindow) {
    check.Add(bytes.chars().substr(at, kWindow));
    bytes.ReleasePages(at, kWindow);
  }
  return check.Matches();
}

// Cuts blanks and line ends from both ends: "1.4\r\n" has first 0 and last 2, so three characters
// remain. Text of blanks alone returns empty here, because substr would throw when started at
// npos.
std::string Trim(std::string text) {
  const char* space = " \t\r\n";
  size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace

// Resolves one dependency or throws InvalidDataError, which fails the load of the dependent asset.
// A name the built-in index lists is not looked for in the package when its built-in load fails.
std::shared_ptr<void> AssetDependencies::Load(const AssetTypeInfo& type, std::string_view path) {
  if (builtinFirst_ && BuiltinResources::Exists(path)) {
    std::shared_ptr<void> builtin = BuiltinResources::Load(type, path);
    if (!builtin)
      throw InvalidDataError("[AssetPackage] " + dependentPath_ + ": built-in " + std::string(path) + " does not load as " +
                             std::string(type.typeName));
    // No handle is recorded for a built-in: its object is kept by the cache of BuiltinResources.
    return builtin;
  }
  if (!package_)
    throw InvalidDataError("[AssetPackage] " + dependentPath_ + ": no package to load " + std::string(path) + " from");
  // May re-enter AssetPackage::Load while that method is still loading the dependent asset.
  AssetHandle handle = package_->Load(type, path, false);
  if (!handle.Succeeded()) {
    // The error text is copied before the handle is released, so the message does not depend on
    // what the handle still refers to.
    std::string why = handle.lastError();
    handle.Release();
    throw InvalidDataError("[AssetPackage] " + dependentPath_ + kMissingDependencyMarker + std::string(path) + " (" +
                           why + ")");
  }
  // The kept handle holds the dependency's count up. AssetPackage::Load later moves these handles
  // into the dependent's provider, which ties the two lifetimes together.
  handles_.push_back(handle);
  return handle.ErasedObject();
}

AssetPackage::AssetPackage(std::string name) : name_(std::move(name)) {}

AssetPackage::~AssetPackage() {
  // The token goes first, so that anything run while the providers are torn down already sees the
  // package as gone. Operations still pending find it expired and leave the package pointer alone.
  alive_.reset();
  providers_.clear();
}

const std::string& AssetPackage::GetPackageVersion() const {
  // The method returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string kEmpty;
  return manifest_ ? manifest_->version() : kEmpty;
}

// The script stays in place for every later operation of the kind until another replaces it;
// operations already started keep their own copy.
void AssetPackage::ScriptOperation(AssetOperationKind kind, OperationScript script) { scripts_[kind] = std::move(script); }

// Common path of the asynchronous calls: attaches the scripted outcome for the kind, or the
// default of one frame, and queues the operation. Until it is queued nothing steps it, so work
// must not be expected to have run when this returns.
std::shared_ptr<AssetOperation> AssetPackage::Start(AssetOperationKind kind, AssetOperation::Work work,
                                                    float timeout) {
  OperationScript script;
  if (auto it = scripts_.find(kind); it != scripts_.end()) script = it->second;
  auto operation = std::make_shared<AssetOperation>(kind, std::move(work), script, timeout);
  PackageManager::Enqueue(operation);
  return operation;
}

std::shared_ptr<AssetOperation> AssetPackage::InitializeAsync(PackagePlayMode mode) {
  // A repeated call gets an operation that fails by itself and leaves the running or finished
  // initialisation untouched. After a failure the status is Failed, so a new attempt passes this
  // test.
  if (initializeStatus_ == OperationStatus::Processing || initializeStatus_ == OperationStatus::Succeeded) {
    auto operation = Start(AssetOperationKind::Initialize,
                           [](AssetOperation&) { return std::string("the package is already initialised"); }, 0);
    return operation;
  }
  // Set now and not when the work runs, so that a second call in the same frame is already
  // refused.
  initializeStatus_ = OperationStatus::Processing;
  playMode_ = mode;
  std::weak_ptr<int> alive = alive_;
  auto operation = Start(
      AssetOperationKind::Initialize,
      [this, mode, alive](AssetOperation&) -> std::string {
        if (alive.expired()) return "the package was destroyed";
        if (mode != PackagePlayMode::Offline && mode != PackagePlayMode::EditorSimulated)
          return "play mode " + std::string(PlayModeName(mode)) + " is not supported";
        // Looked up when the work runs, so the folder configured at that moment counts, not the
        // one at the time of the call.
        const std::filesystem::path& folder = PackageManager::FolderFor(mode);
        std::error_code ec;
        if (folder.empty()) return "no package folder is configured for " + std::string(PlayModeName(mode));
        if (!std::filesystem::is_directory(folder, ec))
          return "package folder not found for " + std::string(PlayModeName(mode)) + ": " + folder.string();
        // Stored only after the checks have passed; the later steps build their file paths from
        // it.
        folder_ = folder;
        return {};
      },
      0);
  // The status is taken from the finished operation and not set by the work, because a scripted
  // failure ends the operation without running the work.
  operation->OnCompleted([this, alive](const AssetOperation& op) {
    if (alive.expired()) return;
    initializeStatus_ = op.status();
  });
  return operation;
}

// Leaves the package unchanged: the version found is put on the operation, and the caller passes
// it on to UpdatePackageManifestAsync.
std::shared_ptr<AssetOperation> AssetPackage::RequestPackageVersionAsync(bool /*appendTimeTicks*/,
                                                                         float timeoutSeconds) {
  std::weak_ptr<int> alive = alive_;
  return Start(
      AssetOperationKind::RequestVersion,
      [this, alive](AssetOperation& op) -> std::string {
        if (alive.expired()) return "the package was destroyed";
        // Tested when the work runs, so a request queued behind a pending initialisation can still
        // succeed if that one completes first.
        if (initializeStatus_ != OperationStatus::Succeeded) return "the package is not initialised";
        const std::filesystem::path file = folder_ / (name_ + ".version");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return "version file not found: " + file.string();
        std::string version = Trim(std::string(ReadWholeFile(file).chars()));
        if (version.empty()) return "version file is empty: " + file.string();
        op.set_packageVersion(version);
        return {};
      },
      timeoutSeconds);
}

// Parses into a local manifest and makes it the active one only after all checks, so a refused
// manifest leaves the previous one in use.
std::shared_ptr<AssetOperation> AssetPackage::UpdatePackageManifestAsync(const std::string& version,
                                                                         float timeoutSeconds) {
  std::weak_ptr<int> alive = alive_;
  return Start(
      AssetOperationKind::UpdateManifest,
      [this, alive, version](AssetOperation&) -> std::string {
        if (alive.expired()) return "the package was destroyed";
        if (initializeStatus_ != OperationStatus::Succeeded) return "the package is not initialised";
        const std::filesystem::path file = folder_ / (name_ + ".manifest.json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return "manifest not found: " + file.string();
        AssetManifest manifest = AssetManifest::Parse(ReadWholeFile(file).chars(), file.string());
        if (manifest.packageName() != name_)
          return "manifest " + file.string() + " belongs to package " + manifest.packageName();
        // An exact text comparison: if the folder's files were replaced after the version request,
        // the two differ and the operation fails.
        if (manifest.version() != version)
          return "manifest " + file.string() + " has version " + manifest.version() + ", not " + version;
        // Initialisation succeeds for two modes only, so whatever is not EditorSimulated here is
        // Offline. The build must match because it decides whether content entries may be read.
        const std::string wanted = playMode_ == PackagePlayMode::EditorSimulated ? "simulated" : "offline";
        if (manifest.build() != wanted)
          return "manifest " + file.string() + " is a " + manifest.build() + " build, not " + wanted;
        if (manifest.build() == "simulated" && !std::filesystem::is_directory(manifest.contentRoot(), ec))
          return "content folder of the simulated build not found: " + manifest.contentRoot();
        manifest_ = std::move(manifest);
        return {};
      },
      timeoutSeconds);
}

std::shared_ptr<AssetOperation> AssetPackage::UnloadUnusedAssetsAsync() {
  std::weak_ptr<int> alive = alive_;
  return Start(
      AssetOperationKind::UnloadUnused,
      [this, alive](AssetOperation&) -> std::string {
        if (alive.expired()) return "the package was destroyed";
        // Dropping an asset releases its dependencies, which may free more: repeat until stable.
        bool dropped = true;
        // Suppose A has count 0 and holds B, whose path sorts first. Pass one keeps B at count 1
        // and drops A, which brings B to 0; pass two drops B; pass three drops nothing and ends
        // the loop.
        while (dropped) {
          dropped = false;
          for (auto it = providers_.begin(); it != providers_.end();) {
            if (it->second->handleCount <= 0) {
              for (auto& dependency : it->second->dependencies) dependency.Release();
              it->second->cached = false;
              // erase returns the next element, so the loop goes on without using the iterator it
              // has just invalidated.
              it = providers_.erase(it);
              dropped = true;
            } else {
              ++it;
            }
          }
        }
        return {};
      },
      0);
}

// Content entries resolve against the content root the manifest names, all others against the
// package folder. Content entries are refused outside a simulated build.
std::filesystem::path AssetPackage::RootFor(const AssetEntry& entry) const {
  if (entry.root == AssetRoot::Content) {
    if (!manifest_ || manifest_->build() != "simulated")
      throw InvalidDataError("[AssetPackage] " + entry.path + ": content file in a package that is not simulated");
    return manifest_->contentRoot();
  }
  return folder_;
}

// Picks mapping by the manifest's size, before the file is opened: a package entry of 1,048,576
// bytes is mapped, one of 1,048,575 is read. The actual size is compared before the hash, so a
// truncated file is reported without hashing it.
FileBytes AssetPackage::ReadEntryBytes(const AssetEntry& entry) const {
  const std::filesystem::path file = PackagePath::ResolveInside(RootFor(entry), entry.file);
  // The simulated build's content files are edited in place while the game runs, and a mapping
  // of a file that shrinks faults: those are always read. Built package files are replaced
  // whole, which leaves a mapping on the file it was made on.
  FileBytes bytes = ReadWholeFile(file, entry.root == AssetRoot::Package && entry.size >= kMapFrom);
  // Files of a simulated build's content folder change while the game runs; built files not.
  if (entry.root == AssetRoot::Package && bytes.size() != entry.size)
    throw InvalidDataError("[AssetPackage] " + entry.path + ": file is " + std::to_string(bytes.size()) +
                           " bytes, the manifest says " + std::to_string(entry.size));
  // Same size is not the same bytes: a flipped or overwritten byte shows in the hash.
  if (entry.root == AssetRoot::Package && !entry.hash.empty() && !HashMatches(entry.hash, bytes))
    throw InvalidDataError("[AssetPackage] " + entry.path + ": the file's bytes do not match the manifest's hash");
  return bytes;
}

// The raw type is part of the cache key, so a file loaded raw and as its own type has two separate
// providers.
AssetHandle AssetPackage::LoadRawFileSync(std::string_view path) {
  return Load(AssetTypeInfoOf<RawFileAsset>(), path, false);
}

// Throws only when the package is not valid; later failures come back as a handle with an error
// text. Only successful loads are cached, so a failed path is tried afresh on the next call.
AssetHandle AssetPackage::Load(const AssetTypeInfo& type, std::string_view path, bool withSubAssets) {
  if (!IsValid())
    throw InvalidOperationError("[AssetPackage] " + name_ + " is not initialised; cannot load " + std::string(path));
  auto handleState = std::make_shared<AssetHandle::State>();
  handleState->packageAlive = alive_;
  // The sub-asset flag belongs to the key because the loader can produce a different result with
  // it: one path loaded both ways gives two providers.
  ProviderKey key{std::string(path), type.type, withSubAssets};
  if (auto it = providers_.find(key); it != providers_.end()) {
    // A hit reads no file and adds one holder, so a provider left at count 0 is back in use at 1.
    ++it->second->handleCount;
    handleState->provider = it->second;
    return AssetHandle(handleState);
  }
  auto provider = std::make_shared<AssetProvider>();
  provider->path = std::string(path);
  provider->type = &type;
  provider->withSubAssets = withSubAssets;
  // Counts the handle this call returns.
  provider->handleCount = 1;
  handleState->provider = provider;

  const AssetEntry* entry = manifest_->Find(path);
  if (!entry) {
    provider->error = "not in the manifest";
    return AssetHandle(handleState);
  }
  if (!type.acceptsKind(entry->kind)) {
    provider->error = "a " + entry->kind + " asset cannot load as " + std::string(type.typeName);
    return AssetHandle(handleState);
  }
  AssetDependencies dependencies(this, entry->path);
  try {
    FileBytes bytes;
    // For a type that declares it does not read bytes, the file is not opened at all, so neither
    // its size nor its hash is checked.
    if (type.readsBytes) bytes = ReadEntryBytes(*entry);
    // The holder is passed along with the view so that a loader can take over the buffer or
    // mapping without a copy.
    AssetLoadRequest request{*entry, bytes.span(), dependencies, &bytes};
    provider->loaded = type.load(request, withSubAssets);
    if (!provider->loaded.object) provider->error = "the loader gave nothing";
  } catch (const std::exception& e) {
    // Clears any partial result, because the test below decides on the object alone whether the
    // load succeeded.
    provider->loaded = {};
    provider->error = e.what();
    Log::Error("[AssetPackage] " + name_ + ": cannot load " + entry->path + " as " + std::string(type.typeName) +
               ": " + e.what());
  }
  // Taken on success and failure alike. On success the provider keeps them until it is unloaded;
  // on failure they are released below, or their counts would keep the dependencies cached for an
  // asset that does not exist.
  provider->dependencies = dependencies.TakeHandles();
  if (provider->loaded.object) {
    provider->cached = true;
    providers_.emplace(std::move(key), provider);
  } else {
    for (auto& dependency : provider->dependencies) dependency.Release();
    provider->dependencies.clear();
  }
  return AssetHandle(handleState);
}

// Returns copies, so the list stays usable when another manifest is loaded. Entries marked invalid
// are included with their flag, and without a manifest the list is empty.
std::vector<AssetInfo> AssetPackage::GetAllAssetInfos() const {
  std::vector<AssetInfo> out;
  if (!manifest_) return out;
  for (const AssetEntry& entry : manifest_->entries()) out.push_back({entry.path, entry.kind, entry.valid});
  return out;
}

// Answers from the manifest alone without opening the file, so a load of an accepted path can
// still fail.
bool AssetPackage::CheckLocationValid(std::string_view path) const { return manifest_ && manifest_->Find(path); }

}  // namespace nv1
