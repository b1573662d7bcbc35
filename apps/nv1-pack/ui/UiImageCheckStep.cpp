/*
 * Compares the manifest's paths with the interface images that UiImageRequirements asks for and
 * fails the package when one is absent.
 */
#include "apps/nv1-pack/ui/UiImageCheckStep.h"

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/TableSources.h"
#include "apps/nv1-pack/ui/UiImageRequirements.h"

namespace nv1::pack {

void UiImageCheckStep::Run(PackContext& context) {
  // Like the other content rules: for the game's content (it has tables), unless switched off.
  std::error_code ec;
  // A missing tables folder, or one that cannot be examined, skips the check without a report.
  if (!context.options().validate || !std::filesystem::is_directory(context.content() / TableSources::kTablesFolder, ec))
    return;
  std::set<std::string, std::less<>> assets;
  for (const AssetEntry& entry : context.manifest().entries()) assets.insert(entry.path);
  const std::vector<std::string> missing = UiImageRequirements::Missing(assets);
  if (missing.empty()) {
    context.Report("ui: every interface image the game loads by name is there in every folder that needs it");
    return;
  }
  // The error names the first missing path and counts the others: three missing give one name and
  // "(and 2 more)".
  std::string more = missing.size() > 1 ? " (and " + std::to_string(missing.size() - 1) + " more)" : "";
  throw PackError(missing.front() + ": missing; the game loads this interface image by name and its language "
                  "does not fall back to another folder for it" + more);
}

}  // namespace nv1::pack
