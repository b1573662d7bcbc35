#pragma once
// Encodes the game-data tables (content/tables) into their "NV1DAT" containers at
// "Assets/QxRes/GameData/<folder>/<name>.dat.bytes", with the table keys from the content's
// settings. A content folder without tables/ has nothing to encode.
#include "apps/nv1-pack/PackStep.h"

namespace nv1::pack {

class TableStep final : public PackStep {
 public:
  std::string_view Name() const override { return "tables"; }
  void Run(PackContext& context) override;
};

}  // namespace nv1::pack
