#pragma once
// Which list a shop item slot shows: one of the 20 stock places, one of the 24 warehouse places
// or one equipment place of a hero row in the battle-team tab.
namespace nv1::game {

enum class Nv1ShopItemSlotKind { Shop = 0, Warehouse = 1, Equipment = 2 };

}  // namespace nv1::game
