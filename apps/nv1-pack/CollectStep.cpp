/*
 * Turns the collect rules into package entries: for each rule it walks a folder, takes the files
 * whose names match, checks their bytes and hands them to the pack context with a target path and
 * import settings. Run does the asset rules first and the builtin rules after them. A PackError on
 * one file ends the step there, with the earlier files already handed over.
 */
#include "apps/nv1-pack/CollectStep.h"

#include <algorithm>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/SourceCheck.h"

namespace nv1::pack {

namespace {

constexpr std::string_view kSidecarSuffix = ".meta.json";

// The size must be greater than the suffix, so a file named just ".meta.json" is no sidecar and
// the subtraction below cannot wrap on a short name.
bool IsSidecar(const std::string& name) {
  return name.size() > kSidecarSuffix.size() &&
         name.compare(name.size() - kSidecarSuffix.size(), kSidecarSuffix.size(), kSidecarSuffix) == 0;
}

std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // A rule whose folder does not exist collects nothing; it is not an error.
  if (!std::filesystem::is_directory(folder, ec)) return files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder); it != std::filesystem::recursive_directory_iterator(); ++it) {
    // A symlink could pull files from outside the content folder into the package.
    if (it->is_symlink()) throw PackError(it->path().string() + ": symbolic links are not packed");
    if (it->is_regular_file()) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The suffix goes after the full file name, so "a.png" pairs with "a.png.meta.json". A missing
// sidecar gives an empty object, a broken one a PackError.
nlohmann::ordered_json ReadSidecar(const std::filesystem::path& file, const std::string& sourceName) {
  std::filesystem::path sidecar = file;
  sidecar += std::string(kSidecarSuffix);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(sidecar, ec)) return nlohmann::ordered_json::object();
  std::string text = PackContext::ReadFile(sidecar);
  auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    throw PackError(sourceName + std::string(kSidecarSuffix) + ": not a JSON object");
  return doc;
}

void Collect(PackContext& context, const CollectRule& rule, bool builtin) {
  const std::filesystem::path folder = context.content() / rule.from;
  for (const std::filesystem::path& file : FilesBelow(folder)) {
    const std::string fileName = file.filename().string();
    if (IsSidecar(fileName) || !PackRules::Matches(rule.match, fileName)) continue;
    // The target is built from the path below the rule's folder, while messages name the path
    // below the content folder.
    const std::filesystem::path below = file.lexically_relative(folder);
    const std::string sourceName = file.lexically_relative(context.content()).generic_string();
    const std::string target = PackRules::Expand(rule.to, below);
    std::string bytes = PackContext::ReadFile(file);
    CheckSource(rule.kind, bytes, sourceName);
    nlohmann::ordered_json import = ReadSidecar(file, sourceName);
    if (builtin) {
      context.AddBuiltin(target, rule.kind, bytes, std::move(import));
    } else {
      context.AddContentFile(target, rule.kind, sourceName, bytes, std::move(import));
    }
  }
}

}  // namespace

void CollectStep::Run(PackContext& context) {
  for (const CollectRule& rule : context.rules().assets) Collect(context, rule, false);
  for (const CollectRule& rule : context.rules().builtin) Collect(context, rule, true);
}

}  // namespace nv1::pack
