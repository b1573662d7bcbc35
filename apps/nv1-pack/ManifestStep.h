#pragma once
// Writes what makes the staging folder a package: the version file, the manifest and the
// built-in index. The version is a hash of every entry, so it changes exactly when the package's
// content does. Runs last.
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class ManifestStep final : public PackStep {
 public:
  std::string_view Name() const override { return "manifest"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
