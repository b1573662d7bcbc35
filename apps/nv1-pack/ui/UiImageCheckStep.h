#pragma once
// Fails the package when an interface image the game loads by name is missing from a folder
// that must hold it (UiImageRequirements.h), naming the image's package path. Part of the
// content rules: for the game's content (a folder with tables), off with --no-validate.
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class UiImageCheckStep final : public PackStep {
 public:
  std::string_view Name() const override { return "ui-images"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
