/*
 * Closes the package: refuses invalid entries, derives the version from the entries of both lists,
 * and writes the version file, the manifest and the built-in index. An asset added after this step
 * would be missing from all three.
 */
#include "apps/nv1-pack/ManifestStep.h"

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {

void ManifestStep::Run(PackContext& context) {
  AssetManifest& manifest = context.manifest();
  for (const AssetEntry& entry : manifest.entries())
    if (!entry.valid) throw PackError("package path \"" + entry.path + "\": " + entry.invalidReason);
  std::string summary;
  // The stored file's location is left out, so sharing a file between entries does not alter the
  // version.
  for (const AssetManifest* list : {&context.manifest(), &context.builtin()})
    for (const AssetEntry& entry : list->entries())
      summary += entry.path + '\n' + entry.kind + '\n' + entry.hash + '\n' + entry.import.dump() + '\n';
  const std::string hash = AssetManifest::HashBytes(summary);
  // Drops an algorithm prefix, "name:abc" becoming "abc". Without a colon, npos + 1 wraps to 0 and
  // the whole hash is kept.
  const std::string version = hash.substr(hash.find(':') + 1);
  const std::string& name = context.rules().packageName;
  manifest.set_packageName(name);
  manifest.set_version(version);
  if (context.options().simulate) {
    manifest.set_build("simulated");
    manifest.set_contentRoot(std::filesystem::absolute(context.content()).lexically_normal().string());
  }
  PackContext::WriteFile(context.staging() / (name + ".version"), version + "\n");
  PackContext::WriteFile(context.staging() / (name + ".manifest.json"), manifest.ToJson());
  PackContext::WriteFile(context.staging() / "builtin" / "index.json", context.builtin().ToJson());
  context.Report("package " + name + " version " + version + ": " + std::to_string(manifest.entries().size()) +
                 " assets, " + std::to_string(context.builtin().entries().size()) + " built-in resources" +
                 (context.options().simulate ? " (simulated build)" : ""));
}

}  // namespace nv1::pack
