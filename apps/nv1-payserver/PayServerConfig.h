#pragma once
// Where the pay server's settings come from when it runs as a program: the game's settings file
// (an object of "NAME": "value"; an environment variable of the same name overrides a value)
// for the message key (NV1_PAY_SERVER_KEY), the receipt key the store signs with
// (NV1_STORE_RECEIPT_KEY), the package name (NV1_APPLICATION_ID) and the ports of the two
// addresses the game is pointed at (NV1_PAY_SERVER_URL, NV1_PAY_SERVER_FALLBACK_URL); and the
// store-product table (rows with "id" and "productIdentity") for the catalogue.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "apps/nv1-payserver/PayServer.h"

namespace nv1::payserver {

class PayServerConfig {
 public:
  static constexpr int kDefaultControlPort = 18463;

  // Raises InvalidDataError naming the file or the setting that is missing or unusable.
  static PayServerOptions FromFiles(const std::filesystem::path& settingsFile, const std::filesystem::path& productsFile);
  static std::map<std::string, int64_t> LoadProducts(const std::filesystem::path& productsFile);
  // The port of an address such as "http://localhost:18461/"; none without one.
  static std::optional<int> PortOf(std::string_view url);
};

}  // namespace nv1::payserver
