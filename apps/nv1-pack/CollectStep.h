#pragma once
// Collects the content files that the rules of package.json name into the package (or, with a
// rule of the "builtin" list, into the built-in resources). Files are visited in sorted order
// so two runs over the same content write the same package.
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class CollectStep final : public PackStep {
 public:
  std::string_view Name() const override { return "collect"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
