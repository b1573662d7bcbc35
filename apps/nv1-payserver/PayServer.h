#pragma once
// The local pay server: three listeners on the loopback address only, the main and the fallback
// address of the same pay service (one state, one log) and a control listener. Usable from a
// test in the same process (start it on free ports, set faults, read the log) or as the
// program nv1-payserver.
//
// Every request to the pay path "/py3_nv1_vireo_check_iap" (or a heartbeat path) is decoded and kept in the request
// log, whatever happens to it: {"seq", "listener", "path", "body" (the raw body),
// "contentType", "headers" (those named "QorData-..."), "type",
// "request" (the decoded JSON, when it decodes), "error" (when it does not), "fault", "status",
// "reply"}. A body that does not decode is answered 400. Faults (PayServerFaults.h) change the
// answer; a "status" fault answers before the message is handled, every other one after.
//
// The control listener speaks plain JSON:
//   GET /requests, DELETE /requests      the request log, and clearing it
//   GET /faults, PUT /faults, POST /faults, DELETE /faults
//                                        the fault rules: read, replace, add, clear
//   GET /state, PUT /state               the server's state (PayServerState.h), read or replace
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/nv1-payserver/PayServerEnvelope.h"
#include "apps/nv1-payserver/PayServerFaults.h"
#include "apps/nv1-payserver/PayServerMessages.h"
#include "apps/nv1-payserver/PayServerState.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace nv1::payserver {

struct PayServerOptions {
  // 0 takes a free port.
  int mainPort = 0;
  int fallbackPort = 0;
  int controlPort = 0;
  std::string messageKey;
  PayServerMessages::Config messages;
  std::optional<std::filesystem::path> stateFile;  // none keeps the state in memory
};

class PayServer {
 public:
  using Json = nlohmann::ordered_json;
  static constexpr const char* kLoopback = "127.0.0.1";
  static constexpr const char* kPayPath = "/py3_nv1_vireo_check_iap";
  // The heartbeat's endpoints, answered like the pay path (the log keeps the path).
  static constexpr const char* kHeartbeatPath = "/prod/dustmere_heartbeat";
  static constexpr const char* kRewardPath = "/py3_dustmere_reward";

  // Reads the state file when there is one; raises as PayServerState::Load, and ArgumentError
  // for a message key of a wrong length.
  explicit PayServer(PayServerOptions options);
  ~PayServer();
  PayServer(const PayServer&) = delete;
  PayServer& operator=(const PayServer&) = delete;

  // Binds the three listeners and serves each on its own thread. Raises IOError naming the port
  // when one cannot be bound (nothing is left listening then).
  void Start();
  // Ends every listener; delays and trickles under way end at once.
  void Stop();

  int mainPort() const { return ports_[0]; }
  int fallbackPort() const { return ports_[1]; }
  int controlPort() const { return ports_[2]; }
  // "http://127.0.0.1:<port>/", the form the game's address settings take.
  std::string mainUrl() const;
  std::string fallbackUrl() const;

  // The control listener's operations, for a test in the same process.
  void SetFaults(const Json& rules);
  void AddFaults(const Json& rules);
  void ClearFaults();
  Json Faults() const;
  Json RequestLog() const;
  void ClearRequestLog();
  Json State() const;
  void SetState(const Json& state);
  // Blocks until the log holds `count` requests or `timeout` has passed; true when it does.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

 private:
  void HandlePay(const std::string& listener, const httplib::Request& request, httplib::Response& response);
  void InstallControl(httplib::Server& server);
  void SaveStateLocked();
  // False when the server stopped during the wait.
  bool SleepUnlessStopped(std::chrono::milliseconds duration) const;

  PayServerOptions options_;
  PayServerEnvelope envelope_;
  PayServerMessages messages_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  PayServerState state_;
  PayServerFaults faults_;
  std::vector<Json> log_;
  bool stopping_ = false;

  std::unique_ptr<httplib::Server> servers_[3];
  std::thread threads_[3];
  int ports_[3] = {0, 0, 0};
};

}  // namespace nv1::payserver
