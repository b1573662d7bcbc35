#pragma once
// The game started in-process on the demo package, the way the program starts it, with the local
// store (its outcome chosen per test) and the local pay server; the bank's purchase service over
// the real flow. Restart ends the run and starts the next one on the same data folder, as a
// player's next start would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/LocalStore.h"
#include "engine/render/RenderDevice.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/online/Nv1PlatformIapService.h"
#include "src/online/QxIapManager_QxGame.h"
#include "src/startup/MainController.h"
#include "src/startup/Nv1GameModules.h"
#include "support/DemoGame.h"
#include "support/EngineFixture.h"
#include "support/LocalPayServer.h"
#include "support/TempDirectory.h"

namespace nv1::game::testing {

class PurchaseFlowTest : public nv1::testing::EngineFixture {
 protected:
  using Json = nlohmann::ordered_json;

  void SetUp() override {
    EngineFixture::SetUp();
    ResetGameStatics();
  }
  void TearDown() override {
    EndRun();
    unsetenv("NV1_LOCAL_STORE_OUTCOME");
    EngineFixture::TearDown();
  }

  // Start-up to the city with the store's outcome; the store has initialised and run its restore.
  void Boot(const char* outcome = "approve") {
    setenv("NV1_LOCAL_STORE_OUTCOME", outcome, 1);
    InstallDemoGame(data.path(), NV1_DEMO_PACKAGE);
    ASSERT_TRUE(RunStartUp([this] { StepFrames(1); })) << MainController::StartupFailure();
    StepFrames(3);
    service.emplace();
  }
  void EndRun() {
    service.reset();
    HttpClient::ResetForTests();
    MainThreadDispatcher::ResetForTests();
    RenderDevice::SetCurrent(nullptr);
    ResetGameStatics();
  }
  // The next start on the same data folder (the engine made afresh).
  void Restart(const char* outcome = "approve") {
    EndRun();
    EngineFixture::TearDown();
    EngineFixture::SetUp();
    ResetGameStatics();
    Boot(outcome);
  }

  // Frames until `done` holds, each after a short real pause so replies can land.
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      StepFrames(1);
    }
    return true;
  }
  // Frames for about `seconds` of game time, replies landing as they come.
  void StepFor(double seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      StepFrames(1);
    }
  }

  static std::shared_ptr<GameData> State() { return MainController::GameData(); }

  // The bank's products as the purchase service lists them, and the one of an iap id.
  std::vector<Nv1IapProductDetails> Products() {
    Task<std::vector<Nv1IapProductDetails>> listed =
        service->LoadProductDetailsAsync(QxDataManager::ShareDataManager()->iapArray, {});
    StepUntil([&] { return listed.IsCompleted(); }, std::chrono::seconds(120));
    return listed.GetResult();
  }
  Nv1IapProductDetails Product(int64_t iapId) {
    for (auto& p : Products())
      if (p.CatalogIapId() == iapId) return p;
    ADD_FAILURE() << "no product " << iapId;
    return Products().front();
  }
  // A purchase through the bank's service; `details` must outlive it.
  Task<Nv1IapPurchaseResult> Buy(const Nv1IapProductDetails& details, CancellationToken token = {}) {
    return service->PurchaseAsync(&details, token);
  }

  // The pay server's requests of one message type, in arrival order.
  std::vector<Json> Requests(int type) {
    std::vector<Json> out;
    for (const auto& entry : server->RequestLog())
      if (entry.value("type", -1) == type) out.push_back(entry);
    return out;
  }
  std::vector<int> RequestTypes() {
    std::vector<int> out;
    for (const auto& entry : server->RequestLog()) out.push_back(entry.value("type", -1));
    return out;
  }
  size_t StorePending() const {
    LocalStore reader(data.path(), {});
    return reader.PendingPurchases().size();
  }

  nv1::testing::TempDirectory data;
  nv1::testing::LocalPayServer server;
  std::optional<Nv1PlatformIapService> service;
};

}  // namespace nv1::game::testing
