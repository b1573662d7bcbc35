#pragma once
// What an item move of the gang screen came to. NotEnoughMoney is kept for its number; no move
// returns it.
namespace nv1::game {

enum class Nv1GangActionResult {
  Success = 0,
  Invalid = 1,                 // no player state or hero, an index outside 0..23, nothing to move
  NoChange = 2,                // the same slot, or equipment onto equipment
  UnidentifiedItem = 3,        // the warehouse item to wear is not identified
  IncompatibleItem = 4,        // the current hero cannot wear the item at that place
  TargetItemUnidentified = 5,  // the warehouse item that would come back onto the hero is not identified
  NotEnoughMoney = 6,
};

}  // namespace nv1::game
