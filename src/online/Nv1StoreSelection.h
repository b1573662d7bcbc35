#pragma once
// The store as this machine has it, chosen by the setting "NV1_STORE": "local" (the default),
// the local store of our own, or "none", no store (it never initialises). The local store's
// answer to every purchase comes from "NV1_LOCAL_STORE_OUTCOME": "approve" (the default),
// "cancel", "decline", "unavailable", "pending" or "no-init"; it signs receipts with the setting
// "NV1_STORE_RECEIPT_KEY" for the package "NV1_APPLICATION_ID", and lists the products of the
// packaged store table (their price texts). Its pending purchases live in the data folder.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/LocalStore.h"

namespace nv1::game {

class Nv1StoreSelection {
 public:
  static constexpr const char* kStoreTableAsset = "Assets/QxRes/GameData/Store/store.json.bytes";

  // The chosen store, or none ("none", or a setting or table it cannot use, reported by name).
  static std::shared_ptr<IStoreService> FromSettings();
  // The products of the store table's text; none (and the reason) for a table it cannot read.
  static std::optional<std::vector<LocalStoreListing>> ParseListings(const std::string& text, std::string& error);
};

}  // namespace nv1::game
