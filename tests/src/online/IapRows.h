#pragma once
// A store-product row with the fields the catalogue and the bank's services read.
#include <cstdint>
#include <memory>
#include <string>

#include "src/data/IAPInfo.h"

namespace nv1::game {

inline std::shared_ptr<IAPInfo> MakeIapRow(int32_t id, const std::string& productId, float dollars, int32_t money,
                                           int32_t cp) {
  auto row = std::make_shared<IAPInfo>();
  row->id = id;
  row->productIdentity = productId;
  row->dollor = dollars;
  row->money = money;
  row->cp = cp;
  return row;
}

}  // namespace nv1::game
