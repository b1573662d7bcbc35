#pragma once
// Every template of the written package is loaded through the engine's asset package and
// instantiated headless, through the component registry with every engine and game component
// registered, as the game would: an unknown component or field, a reference that leads nowhere,
// a missing asset, or an error logged while the copy wakes up fails the package, naming the
// template and the reason. A simple image shown larger than it is drawn (its box and scale within
// the template, times the fit of the largest screen package.json names, past its picture's
// pixels; a sliced image without borders counts, as it is drawn whole) fails it too, naming the
// template, the node, the screen and both sizes. Runs after the manifest is written.
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class TemplateCheckStep final : public PackStep {
 public:
  std::string_view Name() const override { return "template-check"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
