/*
 * Builds the local store from package settings and a packaged product table, or gives null. The
 * checks run in a fixed order (choice, outcome, receipt key, package name, table) and the first
 * that fails ends the attempt, so one log line names one problem at a time. The store is
 * constructed last, once its options are complete.
 */
#include "src/online/Nv1StoreSelection.h"

#include <nlohmann/json.hpp>

#include "engine/assets/PackageSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Utf8.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

namespace {

constexpr const char* kChoiceSetting = "NV1_STORE";
constexpr const char* kOutcomeSetting = "NV1_LOCAL_STORE_OUTCOME";
constexpr const char* kReceiptKeySetting = "NV1_STORE_RECEIPT_KEY";
constexpr const char* kPackageSetting = "NV1_APPLICATION_ID";

// Returns null so that a caller can log and leave in one statement. The reasons passed in name the
// setting or asset and leave out the setting's value, which keeps the receipt key out of the log.
std::shared_ptr<IStoreService> Refuse(const std::string& why) {
  Log::Error("[Nv1StoreSelection] " + why + "; the game runs without a store");
  return nullptr;
}

}  // namespace

// All or nothing: one bad row rejects the whole table, and `error` is written only then. An empty
// product list is accepted and gives an empty vector.
std::optional<std::vector<LocalStoreListing>> Nv1StoreSelection::ParseListings(const std::string& text,
                                                                                 std::string& error) {
  // With exceptions off, malformed text parses to a discarded value, which is not an object and so
  // fails the next check.
  const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object() || !doc.contains("products") || !doc["products"].is_array()) {
    error = "the store table is not an object with a list of products";
    return std::nullopt;
  }
  std::vector<LocalStoreListing> listings;
  for (const auto& row : doc["products"]) {
    LocalStoreListing listing;
    for (auto [key, into] : {std::pair{"productId", &listing.productId}, std::pair{"priceText", &listing.priceText},
                             std::pair{"price", &listing.price}, std::pair{"currency", &listing.currency}}) {
      // The order matters: operator[] on a const json value needs the key to exist, so contains
      // comes first. A row with the number 4.99 as its "price" is refused, because the price must
      // be text.
      if (!row.is_object() || !row.contains(key) || !row[key].is_string() || row[key].get<std::string>().empty()) {
        error = std::string("a product of the store table has no text \"") + key + "\"";
        return std::nullopt;
      }
      *into = row[key].get<std::string>();
    }
    listings.push_back(std::move(listing));
  }
  return listings;
}

std::shared_ptr<IStoreService> Nv1StoreSelection::FromSettings() {
  const std::string choice = PackageSettings::GetString(kChoiceSetting, "local");
  // Running without a store is a valid choice here, so it gives null without an error in the log.
  if (choice == "none") return nullptr;
  if (choice != "local") return Refuse(std::string("unknown store in the setting ") + kChoiceSetting);
  const auto outcome = ParseLocalStoreOutcome(PackageSettings::GetString(kOutcomeSetting, "approve"));
  if (!outcome) return Refuse(std::string("the setting ") + kOutcomeSetting + " is not understood");
  LocalStoreOptions options;
  options.outcome = *outcome;
  options.receiptKey = PackageSettings::GetString(kReceiptKeySetting, "");
  options.packageName = PackageSettings::GetString(kPackageSetting, "");
  if (options.receiptKey.empty()) return Refuse(std::string("the setting ") + kReceiptKeySetting + " is not set");
  if (options.packageName.empty()) return Refuse(std::string("the setting ") + kPackageSetting + " is not set");
  std::shared_ptr<TextAsset> table;
  if (!QxUtility::QxTryLoadRes<TextAsset>(kStoreTableAsset, table) || !table)
    return Refuse(std::string("the package has no store table ") + kStoreTableAsset);
  std::string error;
  auto listings = ParseListings(Utf8::DecodeLenient(table->bytes()), error);
  if (!listings) return Refuse(std::string(kStoreTableAsset) + ": " + error);
  options.listings = std::move(*listings);
  return std::make_shared<LocalStore>(Application::persistentDataPath(), std::move(options));
}

}  // namespace nv1::game
