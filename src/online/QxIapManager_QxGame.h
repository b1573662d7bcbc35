#pragma once
// The store's listener: at start-up it initialises the platform's online services (started, not
// awaited) and, at the end of start-up, is handed the catalogue's product ids to register.
//
// This platform has no store service yet: the product ids are kept for it and the store never
// counts as initialised. The purchases themselves (receipts, verification with the pay server,
// crediting, confirmation) join this class with the purchase flow.
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace nv1::game {

class QxIapManager_QxGame {
 public:
  static QxIapManager_QxGame& Instance();

  // Initialises the platform's online services for the environment "production"; failures are
  // swallowed (the task completes normally). With no such service layer here it completes at once.
  Task<> Initialize_Async();

  // Nothing for an empty list or an initialised store; otherwise starts registering the
  // products (logged) and keeps their ids.
  void InitProduct(const std::vector<std::string>& productIds);
  // Both the store controller and its extensions are set: never on this platform yet.
  bool IsInitialized() const { return false; }

  const std::vector<std::string>& requestedProductIds() const { return requestedProductIds_; }
  static void ResetForTests();

 private:
  std::vector<std::string> requestedProductIds_;
};

}  // namespace nv1::game
