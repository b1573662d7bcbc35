#pragma once
// The local pay server in the test's own process, on free loopback ports, with the demo's keys,
// package name and products, and the game's pay addresses pointed at it (the settings
// NV1_PAY_SERVER_URL and NV1_PAY_SERVER_FALLBACK_URL, set in the environment while it lives).
//
//   testing::LocalPayServer server;               // started
//   server->SetFaults(Json::parse(R"([{"type": 20001, "count": 1, "status": 503}])"));
//   ... send, step frames ...
//   server->WaitForRequests(1, 5s);  server->RequestLog()[0]["request"]["dataDic"] ...
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "apps/nv1-payserver/PayServer.h"
#include "apps/nv1-payserver/PayServerConfig.h"

namespace nv1::testing {

class LocalPayServer {
 public:
  // With a state file, the server keeps its state there.
  explicit LocalPayServer(std::optional<std::filesystem::path> stateFile = std::nullopt) {
    payserver::PayServerOptions options = DemoOptions();
    options.stateFile = std::move(stateFile);
    server_ = std::make_unique<payserver::PayServer>(std::move(options));
    server_->Start();
    Point("NV1_PAY_SERVER_URL", server_->mainUrl());
    Point("NV1_PAY_SERVER_FALLBACK_URL", server_->fallbackUrl());
  }
  ~LocalPayServer() {
    server_->Stop();
    unsetenv("NV1_PAY_SERVER_URL");
    unsetenv("NV1_PAY_SERVER_FALLBACK_URL");
  }
  LocalPayServer(const LocalPayServer&) = delete;
  LocalPayServer& operator=(const LocalPayServer&) = delete;

  payserver::PayServer* operator->() { return server_.get(); }
  payserver::PayServer& server() { return *server_; }

  // The demo's settings and products from the source tree, on free ports.
  static payserver::PayServerOptions DemoOptions() {
    const std::filesystem::path content = std::filesystem::path(NV1_SOURCE_DIR) / "content";
    payserver::PayServerOptions options = payserver::PayServerConfig::FromFiles(
        content / "settings" / "Nv1Settings.json", content / "tables" / "Common" / "iap.json");
    options.mainPort = options.fallbackPort = options.controlPort = 0;
    return options;
  }

 private:
  static void Point(const char* setting, const std::string& url) { setenv(setting, url.c_str(), 1); }
  std::unique_ptr<payserver::PayServer> server_;
};

}  // namespace nv1::testing
