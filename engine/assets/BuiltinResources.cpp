/*
 * Serves resources from a built-in folder that has its own index, independent of whether a package
 * is ready. All functions share one process-wide state: the folder is set first, the first lookup
 * parses the index, and loaded objects are cached by name and type. Load reports failure by
 * returning null, and its dependencies come from the built-in index first, then from the default
 * package if that is valid.
 */
#include "engine/assets/BuiltinResources.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <typeindex>

#include "engine/assets/AssetPackage.h"
#include "engine/assets/PackageManager.h"
#include "engine/assets/PackagePath.h"
#include "engine/core/Errors.h"
#include "engine/core/FileDescriptor.h"
#include "engine/core/Log.h"

namespace nv1 {

namespace {

struct BuiltinState {
  std::filesystem::path folder;
  std::optional<AssetManifest> index;
  // Tells an index that failed to load from one not yet looked for.
  bool indexTried = false;
  std::map<std::tuple<std::string, std::type_index>, LoadedAsset> cache;
  // Handles to package assets that cached built-ins depend on. Built-ins are not evicted singly,
  // so these are held until Release.
  std::vector<AssetHandle> dependencyHandles;
};

BuiltinState& State() {
  static BuiltinState state;
  return state;
}

FileBytes ReadFile(const std::filesystem::path& path) {
  try {
    return FileDescriptor::ReadFile(path.string());
  } catch (const IOError&) {
    throw IOError("[BuiltinResources] cannot read " + path.string());
  }
}

// Null when there is no usable index. The flag is set before the attempt, so a missing or broken
// index is looked for and logged once, not on every lookup.
const AssetManifest* Index() {
  BuiltinState& state = State();
  if (!state.indexTried) {
    state.indexTried = true;
    const std::filesystem::path file = state.folder / "index.json";
    std::error_code ec;
    if (!state.folder.empty() && std::filesystem::is_regular_file(file, ec)) {
      try {
        state.index = AssetManifest::Parse(ReadFile(file).chars(), file.string(), AssetManifest::kBuiltinFormat);
      } catch (const std::exception& e) {
        Log::Error(std::string("[BuiltinResources] ") + e.what());
      }
    }
  }
  return state.index ? &*state.index : nullptr;
}

}  // namespace

void BuiltinResources::SetFolder(std::filesystem::path folder) {
  ResetForTests();
  folder = folder.lexically_normal();
  // Load takes the parent of this folder as its root. "data/builtin/" has an empty filename and
  // its parent would be "data/builtin"; with the trailing separator cut, the parent is "data" as
  // needed.
  if (folder.filename().empty()) folder = folder.parent_path();
  State().folder = std::move(folder);
}

const std::filesystem::path& BuiltinResources::Folder() { return State().folder; }

bool BuiltinResources::Exists(std::string_view name) {
  const AssetManifest* index = Index();
  return index && index->Find(name);
}

// Keeps the order of the index and leaves out entries marked invalid.
std::vector<std::string> BuiltinResources::NamesOfKind(std::string_view kind) {
  std::vector<std::string> names;
  if (const AssetManifest* index = Index())
    for (const AssetEntry& entry : index->entries())
      if (entry.valid && entry.kind == kind) names.push_back(entry.path);
  return names;
}

// An unlisted name or a kind the type does not accept gives null without a log line; an exception
// while reading or loading is logged and also gives null. Failures are not cached, so each later
// call tries again.
std::shared_ptr<void> BuiltinResources::Load(const AssetTypeInfo& type, std::string_view name) {
  BuiltinState& state = State();
  std::tuple<std::string, std::type_index> key{std::string(name), type.type};
  if (auto it = state.cache.find(key); it != state.cache.end()) return it->second.object;
  const AssetManifest* index = Index();
  const AssetEntry* entry = index ? index->Find(name) : nullptr;
  if (!entry || !type.acceptsKind(entry->kind)) return nullptr;
  AssetPackage* package = PackageManager::TryGetPackage("DefaultPackage");
  // A package that is not valid is passed as null, so a dependency that needs it fails with a
  // message naming the dependent asset.
  AssetDependencies dependencies(package && package->IsValid() ? package : nullptr, entry->path, true);
  try {
    // The index's file names are relative to the folder that holds the built-in folder.
    const std::filesystem::path file = PackagePath::ResolveInside(state.folder.parent_path(), entry->file);
    FileBytes bytes = ReadFile(file);
    // Checked like every package file: a built-in file (the settings with their keys among them)
    // that was changed is refused, not read as something else.
    if (bytes.size() != entry->size)
      throw InvalidDataError("file is " + std::to_string(bytes.size()) + " bytes, the index says " +
                             std::to_string(entry->size));
    if (!entry->hash.empty() && !AssetManifest::HashMatches(entry->hash, bytes.chars()))
      throw InvalidDataError("the file's bytes do not match the index's hash");
    AssetLoadRequest request{*entry, bytes.span(), dependencies, &bytes};
    LoadedAsset loaded = type.load(request, false);
    // Moved into the shared state because the local dependency holder ends with this call while
    // the cached object lives on.
    for (auto& handle : dependencies.TakeHandles()) state.dependencyHandles.push_back(handle);
    if (!loaded.object) return nullptr;
    state.cache.emplace(std::move(key), loaded);
    return loaded.object;
  } catch (const std::exception& e) {
    // Without this, dependencies loaded before the failure would stay counted as in use in the
    // package.
    for (auto& handle : dependencies.TakeHandles()) handle.Release();
    Log::Error("[BuiltinResources] cannot load " + std::string(name) + " as " + std::string(type.typeName) + ": " +
               e.what());
    return nullptr;
  }
}

// The handles are released before the state that lists them is replaced. The replacement also
// clears the folder, so SetFolder is needed before further lookups; objects that callers still
// share stay alive.
void BuiltinResources::Release() {
  BuiltinState& state = State();
  for (auto& handle : state.dependencyHandles) handle.Release();
  state = BuiltinState{};
}

}  // namespace nv1
