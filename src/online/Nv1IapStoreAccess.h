#pragma once
// What the bank's purchase service asks of the store and the purchase flow: whether the store
// has initialised, a product's price text and sale flag, and the start of a purchase (which ends
// with "EVENT_PAY_SUCCESS" or "EVENT_PAY_FAILED" on the event bus). Tests script it.
#include <cstdint>
#include <functional>
#include <string>

namespace nv1::game {

struct Nv1IapStoreAccess {
  std::function<bool()> isInitialized;
  // Empty when the store does not list the product.
  std::function<std::string(const std::string& productId)> localPrice;
  std::function<bool(const std::string& productId)> availableToPurchase;
  // productIdentity, iapId, completion callback.
  std::function<void(const std::string&, int64_t, std::function<void()>)> buyProduct;

  // The store's listener and the purchase flow of this build.
  static Nv1IapStoreAccess Platform();
};

}  // namespace nv1::game
