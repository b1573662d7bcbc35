#pragma once
// Where a gang item slot sits: one of the 24 warehouse places or one of the current hero's
// three equipment places.
namespace nv1::game {

enum class Nv1GangItemSlotKind { Warehouse = 0, Equipment = 1 };

}  // namespace nv1::game
