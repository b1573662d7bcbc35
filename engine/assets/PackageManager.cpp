/*
 * Holds one process-wide state: the named packages, their folders and the queue of unfinished
 * operations. Enqueue adds to the queue; once Initialize has set the frame hook, Update steps each
 * queued operation and keeps those that are not done.
 */
#include "engine/assets/PackageManager.h"

#include <vector>

#include "engine/assets/BuiltinResources.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace nv1 {

namespace {

struct ManagerState {
  bool initialized = false;
  // -1 means no hook is set.
  int hook = -1;
  PackageLocations locations;
  // Held by pointer so that a package keeps its address when the vector grows; references from
  // CreatePackage last until the package is destroyed.
  std::vector<std::unique_ptr<AssetPackage>> packages;
  std::vector<std::shared_ptr<AssetOperation>> pending;
};

ManagerState& State() {
  static ManagerState state;
  return state;
}

}  // namespace

void PackageManager::Initialize() {
  if (State().initialized) return;
  State().initialized = true;
  // Operations complete with the frame's task continuations, on unscaled time so a paused
  // game still finishes loading.
  State().hook = Engine::AddFramePhaseHook(FramePhase::TaskContinuations, [] { Update(Time::unscaledDeltaTime()); });
}
bool PackageManager::IsInitialized() { return State().initialized; }

void PackageManager::Configure(PackageLocations locations) { State().locations = std::move(locations); }
void PackageManager::UsePackageFolder(const std::filesystem::path& packageFolder) {
  Configure({packageFolder, packageFolder});
  BuiltinResources::SetFolder(packageFolder / "builtin");
}

std::filesystem::path PackageManager::DefaultPackageFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link can't be read, the folder is relative to the working directory.
  if (ec) return "package";
  return exe.parent_path() / "package";
}

const PackageLocations& PackageManager::Locations() { return State().locations; }

const std::filesystem::path& PackageManager::FolderFor(PackagePlayMode mode) {
  // Static, because other modes get a reference to this empty path.
  static const std::filesystem::path kNone;
  if (mode == PackagePlayMode::Offline) return State().locations.offline;
  if (mode == PackagePlayMode::EditorSimulated) return State().locations.simulated;
  return kNone;
}

AssetPackage& PackageManager::CreatePackage(std::string_view name) {
  if (AssetPackage* existing = TryGetPackage(name)) return *existing;
  State().packages.push_back(std::make_unique<AssetPackage>(std::string(name)));
  return *State().packages.back();
}

AssetPackage* PackageManager::TryGetPackage(std::string_view name) {
  for (auto& package : State().packages)
    if (package->name() == name) return package.get();
  return nullptr;
}

void PackageManager::DestroyPackage(std::string_view name) {
  auto& packages = State().packages;
  std::erase_if(packages, [&](const std::unique_ptr<AssetPackage>& p) { return p->name() == name; });
}

void PackageManager::Enqueue(std::shared_ptr<AssetOperation> operation) { State().pending.push_back(std::move(operation)); }

void PackageManager::Update(float unscaledDeltaSeconds) {
  // Operations started by completion callbacks wait for the next frame.
  std::vector<std::shared_ptr<AssetOperation>> due = std::move(State().pending);
  // A moved-from vector has unspecified contents, so it is emptied explicitly before Step can lead
  // to new Enqueue calls.
  State().pending.clear();
  std::vector<std::shared_ptr<AssetOperation>> still;
  for (auto& operation : due)
    if (!operation->Step(unscaledDeltaSeconds)) still.push_back(operation);
  auto& pending = State().pending;
  // Unfinished operations go ahead of those queued during the steps. With A and B pending, if A
  // finishes and its callback queues C, the next frame steps B, then C.
  pending.insert(pending.begin(), still.begin(), still.end());
}

size_t PackageManager::PendingOperationCount() { return State().pending.size(); }

void PackageManager::ResetForTests() {
  // Without this, a later Initialize would add a second hook and Update would run twice a frame.
  if (State().hook >= 0) Engine::RemoveFramePhaseHook(State().hook);
  State().hook = -1;
  State().pending.clear();
  State().packages.clear();
  State().locations = {};
  State().initialized = false;
}

}  // namespace nv1
