/*
 * Gives battle objects their default behaviour: the step and draw-order hooks do nothing, and
 * CompareTo orders by layer, then by height on the field.
 */
#include "src/battle/QxObject.h"

namespace nv1::game {

void QxObject::InitWithQxObject(const QxObject& source) {
  currentPos = source.currentPos;
  posZ = source.posZ;
  isHide = false;
  isCantStop = false;
}

void QxObject::DoPreLogic(GameData*, float, QxWorld&) {}
void QxObject::DoLogic(GameData*, float, QxWorld&) {}
void QxObject::SyncWorldBottomSortingOrder(int) {}
void QxObject::SyncWorldSortingOrder(int) {}
void QxObject::SyncWorldTopSortingOrder(int) {}

int QxObject::CompareTo(const QxObject& other) const {
  if (posZ < other.posZ) return -1;
  if (posZ > other.posZ) return 1;
  // The signs are reversed against posZ: y 300 sorts before y 200.
  if (currentPos.y > other.currentPos.y) return -1;
  if (currentPos.y < other.currentPos.y) return 1;
  return 0;
}

}  // namespace nv1::game
