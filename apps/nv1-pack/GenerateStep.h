#pragma once
// Generates art and sounds from the recipe files ("*.json") in the content folder named by
// package.json's "generate" (see ArtGenerator.h for the recipe format, ui/ImageRecipes.h for sets, languages and grey forms).
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class GenerateStep final : public PackStep {
 public:
  std::string_view Name() const override { return "generate"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
