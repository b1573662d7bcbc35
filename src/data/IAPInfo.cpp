/*
 * Fills one store product row from the table body. The reads must keep this order, because the
 * body carries no field names and a swapped pair would shift values silently.
 */
#include "src/data/IAPInfo.h"

namespace nv1::game {

void IAPInfo::InitFromBinaryReader(Nv1BinaryReader& reader) {
  id = reader.ReadInt32();
  dollor = reader.ReadSingle();
  price91 = reader.ReadInt32();
  cp = reader.ReadInt32();
  money = reader.ReadInt32();
  productIdentity = Nv1TableText::Read(reader);
  productIdentity91 = Nv1TableText::Read(reader);
  discountRate = reader.ReadInt32();
  pictureId = reader.ReadInt32();
  scale = reader.ReadInt32();
  promotion = reader.ReadInt32();
  isFirstPurchaseDouble = reader.ReadBoolean();
  firstPurchaseBonusMoney = reader.ReadInt32();
  firstPurchaseBonusCp = reader.ReadInt32();
}

}  // namespace nv1::game
