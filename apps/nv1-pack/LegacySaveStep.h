#pragma once
// Writes the demo's save of the earlier edition, so the one-time import can be tried: the
// progress authored in content/legacy-save/nvsd.json (the earlier edition's keys) becomes
// "demo/legacy-save/plain/nvsd.json" (its text) and "demo/legacy-save/enciphered/nvsd.json" (the
// enciphered zlib form, under the setting NV1_LEGACY_SAVE_KEY) in the package folder. They are no
// package assets: the game never loads them; a player copies one into the folder the import
// looks in. A content folder without that file has nothing to write.
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class LegacySaveStep final : public PackStep {
 public:
  static constexpr const char* kSource = "legacy-save/nvsd.json";
  static constexpr const char* kPlainOut = "demo/legacy-save/plain/nvsd.json";
  static constexpr const char* kEncipheredOut = "demo/legacy-save/enciphered/nvsd.json";

  std::string_view Name() const override { return "legacy save"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
