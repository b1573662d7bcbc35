#pragma once
// A summoned helper: a hero read from the table "summon", whose rows lack attackDeadType.
// Summons are shared repository objects with no talent table.
#include "src/data/QxHero.h"

namespace nv1::game {

class QxSummonHero : public QxHero {
 public:
  void InitFromBinaryReader(Nv1BinaryReader& reader) override { InitHeroFromBinaryReader(reader, false); }
};

}  // namespace nv1::game
