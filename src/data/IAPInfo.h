#pragma once
// A store product: one row of the table "iap".
#include <cstdint>
#include "src/data/Nv1TableText.h"

#include "src/data/IQxInfo.h"

namespace nv1::game {

class IAPInfo : public IQxInfo {
 public:
  int32_t id = 0;      // product id, the key of the purchase bookkeeping
  float dollor = 0;    // price in US dollars, shown when the store gives no localised price
  int32_t price91 = 0;  // price for the second store channel
  int32_t cp = 0;       // combat points credited
  int32_t money = 0;    // money credited
  Nv1TableText productIdentity;    // the store's product identifier
  Nv1TableText productIdentity91;  // the same for the second store channel
  int32_t discountRate = 0;  // extra percentage shown on the bank row; 0 shows none
  int32_t pictureId = 0;
  int32_t scale = 0;      // display scale of the picture, percent
  int32_t promotion = 0;  // badge: 1 best deal, 2 great deal, any other value none
  bool isFirstPurchaseDouble = false;  // grants a first-purchase bonus once
  int32_t firstPurchaseBonusMoney = 0;
  int32_t firstPurchaseBonusCp = 0;

  void InitFromBinaryReader(Nv1BinaryReader& reader) override;
};

}  // namespace nv1::game
