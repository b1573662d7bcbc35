#pragma once
// Copies the fonts the game needs from the installed system font packages into the package
// under the names the game asks for; a face of a collection is written as a font of its own.
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class FontStep final : public PackStep {
 public:
  std::string_view Name() const override { return "fonts"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
