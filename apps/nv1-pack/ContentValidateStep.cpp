/*
 * Loads the content, adds the asset paths the manifest holds by now and runs the validator, whose
 * PackError skips the success report.
 */
#include "apps/nv1-pack/ContentValidateStep.h"

#include "apps/nv1-pack/ContentValidator.h"
#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {

void ContentValidateStep::Run(PackContext& context) {
  std::error_code ec;
  if (!context.options().validate) return;
  if (!std::filesystem::is_directory(context.content() / TableSources::kTablesFolder, ec)) return;
  ContentSet content = ContentSet::Load(context.content());
  // This must come before Validate, which looks pictures and templates up in this set.
  for (const AssetEntry& entry : context.manifest().entries()) content.packageAssets.insert(entry.path);
  ContentValidator::Validate(content);
  context.Report("validate: the content keeps every rule the game relies on");
}

}  // namespace nv1::pack
