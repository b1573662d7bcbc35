/*
 * Maps the store's failure enums to fixed text. The strings are literals, so callers may keep the
 * pointers and must not free them. Each switch lists its enumerators without a default, so a
 * compiler that checks switches can warn when one is added.
 */
#include "engine/platform/StoreService.h"

namespace nv1 {

const char* StorePurchaseFailureReasonName(StorePurchaseFailureReason reason) {
  switch (reason) {
    case StorePurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case StorePurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case StorePurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case StorePurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case StorePurchaseFailureReason::UserCancelled: return "UserCancelled";
    case StorePurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case StorePurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case StorePurchaseFailureReason::Unknown: break;
  }
  // Reached for Unknown and for a value outside the enum, so the result is never null.
  return "Unknown";
}

const char* StoreInitializationFailureReasonName(StoreInitializationFailureReason reason) {
  switch (reason) {
    case StoreInitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case StoreInitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case StoreInitializationFailureReason::AppNotKnown: break;
  }
  return "AppNotKnown";
}

}  // namespace nv1
