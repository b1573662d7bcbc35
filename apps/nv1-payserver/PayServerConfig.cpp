/*
 * Builds the PayServerOptions of a server run as a program from two JSON files. FromFiles reads
 * the settings, lets environment variables override them, takes the two pay ports out of the
 * game's addresses and adds the product table. A missing or malformed value raises
 * InvalidDataError, so no half-filled options are returned.
 */
#include "apps/nv1-payserver/PayServerConfig.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Errors.h"

namespace nv1::payserver {

namespace {

using Json = nlohmann::json;

Json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InvalidDataError("[nv1-payserver] cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const Json::exception& e) {
    throw InvalidDataError("[nv1-payserver] " + file.string() + " is not JSON: " + e.what());
  }
}

std::string Setting(const Json& settings, const std::string& name) {
  // An environment variable that is set but empty counts as unset and falls through to the file.
  if (const char* env = std::getenv(name.c_str()); env && *env) return env;
  auto it = settings.find(name);
  if (it == settings.end() || !it->is_string() || it->get<std::string>().empty())
    throw InvalidDataError("[nv1-payserver] the setting " + name + " is not set");
  return it->get<std::string>();
}

}  // namespace

std::optional<int> PayServerConfig::PortOf(std::string_view url) {
  size_t start = url.find("://");
  start = start == std::string_view::npos ? 0 : start + 3;
  std::string_view rest = url.substr(start);
  rest = rest.substr(0, rest.find('/'));
  const size_t colon = rest.rfind(':');
  // In "[::1]" the last colon lies inside the brackets and is no port separator, while "[::1]:80"
  // gives 80.
  if (colon == std::string_view::npos || rest.find(']', colon) != std::string_view::npos) return std::nullopt;
  int port = 0;
  std::string_view digits = rest.substr(colon + 1);
  // At most five digits keep port within 99999, so the sum cannot overflow before the range check.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  // 0 is refused, since PayServerOptions would take it as a request for a free port.
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

std::map<std::string, int64_t> PayServerConfig::LoadProducts(const std::filesystem::path& productsFile) {
  Json rows = ReadJson(productsFile);
  if (!rows.is_array()) throw InvalidDataError("[nv1-payserver] " + productsFile.string() + " is not a list of rows");
  std::map<std::string, int64_t> products;
  for (const Json& row : rows) {
    auto id = row.find("id");
    auto product = row.find("productIdentity");
    if (id == row.end() || !id->is_number_integer() || product == row.end() || !product->is_string())
      throw InvalidDataError("[nv1-payserver] " + productsFile.string() +
                             ": each row needs an integer \"id\" and a text \"productIdentity\"");
    // Rows with an empty product are skipped, and emplace keeps the first id when a product
    // appears twice.
    if (!product->get<std::string>().empty()) products.emplace(product->get<std::string>(), id->get<int64_t>());
  }
  return products;
}

PayServerOptions PayServerConfig::FromFiles(const std::filesystem::path& settingsFile,
                                            const std::filesystem::path& productsFile) {
  Json settings = ReadJson(settingsFile);
  if (!settings.is_object()) throw InvalidDataError("[nv1-payserver] " + settingsFile.string() + " is not an object");
  PayServerOptions options;
  options.messageKey = Setting(settings, "NV1_PAY_SERVER_KEY");
  options.messages.receiptKey = Setting(settings, "NV1_STORE_RECEIPT_KEY");
  options.messages.packageName = Setting(settings, "NV1_APPLICATION_ID");
  options.messages.products = LoadProducts(productsFile);
  for (auto [name, port] : {std::pair{"NV1_PAY_SERVER_URL", &options.mainPort},
                            std::pair{"NV1_PAY_SERVER_FALLBACK_URL", &options.fallbackPort}}) {
    std::optional<int> p = PortOf(Setting(settings, name));
    if (!p) throw InvalidDataError(std::string("[nv1-payserver] the setting ") + name + " names no port");
    *port = *p;
  }
  options.controlPort = kDefaultControlPort;
  return options;
}

}  // namespace nv1::payserver
