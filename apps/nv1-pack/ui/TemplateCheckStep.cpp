#include "apps/nv1-pack/ui/TemplateCheckStep.h"

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/StagedPackage.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"

namespace nv1::pack {

void TemplateCheckStep::Run(PackContext& context) {
  StagedPackage staged(context);
  AssetPackage& package = staged.package();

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
