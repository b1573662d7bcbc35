#include "apps/nv1-pack/ui/TemplateCheckStep.h"

#include "apps/nv1-pack/PackContext.h"
#include "engine/anim/AnimComponents.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PackageManager.h"
#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UISystem.h"
#include "src/app/Nv1GameComponents.h"

namespace nv1::pack {

namespace {

void Drain(const AssetOperation& operation) {
  for (int i = 0; i < 100000 && !operation.IsDone(); ++i) PackageManager::Update(1.0f / 60.0f);
}

// The package manager's folders as they were, put back however the check ends: a game that packs
// its sources at start-up (--content) configures its own package next.
class ScopedPackage {
 public:
  explicit ScopedPackage(const std::filesystem::path& folder) : saved_(PackageManager::Locations()) {
    PackageManager::Configure({folder, folder});
  }
  ~ScopedPackage() { PackageManager::Configure(saved_); }

 private:
  PackageLocations saved_;
};

}  // namespace

void TemplateCheckStep::Run(PackContext& context) {
  RegisterRenderComponents();
  RegisterAnimComponents();
  UISystem::RegisterComponents();
  game::Nv1GameComponents::Register();

  ScopedPackage scope(context.staging());
  // A package object of its own, outside the manager's named packages, so a package the
  // program already has is left alone.
  AssetPackage package(context.rules().packageName);
  const PackagePlayMode mode = context.options().simulate ? PackagePlayMode::EditorSimulated : PackagePlayMode::Offline;
  auto init = package.InitializeAsync(mode);
  Drain(*init);
  auto version = package.RequestPackageVersionAsync();
  Drain(*version);
  if (init->status() != OperationStatus::Succeeded || version->status() != OperationStatus::Succeeded)
    throw PackError("template check: the written package does not open: " + init->error() + version->error());
  auto manifest = package.UpdatePackageManifestAsync(version->packageVersion());
  Drain(*manifest);
  if (!package.IsValid()) throw PackError("template check: the written manifest does not load: " + manifest->error());

  size_t checked = 0;
  for (const AssetEntry& entry : context.manifest().entries()) {
    if (entry.kind != "template") continue;
    LogCapture log;
    AssetHandle handle = package.LoadAssetSync<Template>(entry.path);
    auto tmpl = handle.AssetObject<Template>();
    if (!tmpl) throw PackError(entry.path + ": the template does not load: " + handle.lastError());
    if (!tmpl->root()) throw PackError(entry.path + ": the template has no root");
    SceneObject* copy = nullptr;
    try {
      copy = Instantiate(*tmpl);
    } catch (const std::exception& e) {
      throw PackError(entry.path + ": the template does not instantiate: " + e.what());
    }
    Object::DestroyImmediate(copy);
    handle.Release();
    if (std::vector<std::string> errors = log.Messages(LogLevel::Error); !errors.empty())
      throw PackError(entry.path + ": instantiating the template logged an error: " + errors.front());
    ++checked;
  }
  context.Report("template check: " + std::to_string(checked) + " templates instantiate headless");
}

}  // namespace nv1::pack
