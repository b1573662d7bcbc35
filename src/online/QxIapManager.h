#pragma once
// The purchase flow's front end. At the end of start-up, once the store catalogue has been
// rebuilt, Init hands the catalogue's distinct store product ids to the store's listener.
#include <string>
#include <vector>

namespace nv1::game {

class QxIapManager {
 public:
  static QxIapManager& Instance();

  // The distinct product ids of the products the store sells, in catalogue order (a repeated id
  // kept once), to QxIapManager_QxGame::InitProduct; true.
  bool Init();
  // The ids Init hands over.
  static std::vector<std::string> DistinctStoreProductIds();

  static void ResetForTests();
};

}  // namespace nv1::game
