#pragma once
// Checks the game content against the rules the game relies on (ContentValidator) once the
// art is generated and collected, so the store pictures can be looked up. A content folder
// without tables/ is no game content and is not checked.
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class ContentValidateStep final : public PackStep {
 public:
  std::string_view Name() const override { return "validate"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
