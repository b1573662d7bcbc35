#pragma once
// nv1-pack's run: read the rules, run every step into a staging folder beside the output, then
// put the finished package in place of the old one. A failing step leaves the old package as it
// was and removes the staging folder.
#include <memory>
#include <string>
#include <vector>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

struct PackResult {
  bool ok = false;
  std::string error;                 // the first failure, naming its source
  std::vector<std::string> report;   // what was written
  std::vector<std::string> warnings;  // what was written but looks wrong (printed even when quiet)
};

class PackPipeline {
 public:
  // The steps in the order they run. Later tools add theirs here.
  static std::vector<std::unique_ptr<PackStep>> DefaultSteps();

  static PackResult Run(const PackOptions& options);
  static PackResult Run(const PackOptions& options, const std::vector<std::unique_ptr<PackStep>>& steps);
  // What runs that were killed left beside the output: their staging folders are removed, and
  // an old package they had moved aside goes back in place when there is no package, else is
  // removed. Folders of runs that are still going are left alone. Run calls it first.
  static void RemoveLeftovers(const std::filesystem::path& out);

  // The file that marks a folder as written by nv1-pack; only such a folder (or an empty one) is
  // ever replaced.
  static constexpr const char* kMarkerFile = ".nv1-package";
};

}  // namespace nv1::pack
