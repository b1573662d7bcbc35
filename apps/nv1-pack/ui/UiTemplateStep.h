#pragma once
// Writes the interface templates of the recipes in the content folder named by package.json's
// "ui" (UiRecipe.h): every "*.json" there is a recipe, except files whose name begins with '_',
// which hold the styles and widgets all recipes share.
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class UiTemplateStep final : public PackStep {
 public:
  std::string_view Name() const override { return "ui-templates"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
