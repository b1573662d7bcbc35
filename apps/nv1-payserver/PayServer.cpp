/*
 * Runs two pay listeners and a control listener that share one state, one fault list and one
 * request log under mutex_. A pay request is decoded, then matched against the faults, handled,
 * saved and logged in one locked section; delay, damage and sending follow with the lock released.
 * The control routes call the same public methods a test in the process would. Start binds every
 * port before it starts a thread, and Stop sets stopping_ and wakes the waiters before it joins.
 * changed_ signals both a new log entry and a stop.
 */
#include "apps/nv1-payserver/PayServer.h"

#include <httplib.h>

#include <iostream>

#include "engine/core/Errors.h"

namespace nv1::payserver {

namespace {

constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kJsonType = "application/json";
constexpr size_t kOversizedBody = (size_t(2) << 20) + 1;  // past any client's 1 MiB cap
// A larger request body is refused by httplib before a handler runs, so it takes no fault and
// leaves no log entry.
constexpr size_t kMaxRequestBody = size_t(1) << 20;

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Sets the reply's code and message and the payload members a fault names.
void Override(PayServer::Json& reply, const PayServer::Json& with) {
  // For {"errCode": -3, "dataDic": {"orderId": "x"}} the code is replaced and orderId is set,
  // while the other payload members, such as billNo, stay as handled.
  for (const auto& [key, value] : with.items()) {
    if (key == "dataDic") {
      if (!reply["dataDic"].is_object()) reply["dataDic"] = PayServer::Json::object();
      for (const auto& [member, v] : value.items()) reply["dataDic"][member] = v;
    } else {
      reply[key] = value;
    }
  }
}

}  // namespace

// envelope_ and messages_ read options_, not the moved-from parameter, which works because
// options_ is declared before them in the class.
PayServer::PayServer(PayServerOptions options)
    : options_(std::move(options)), envelope_(options_.messageKey), messages_(options_.messages) {
  if (options_.stateFile) state_ = PayServerState::Load(*options_.stateFile);
}

PayServer::~PayServer() { Stop(); }

std::string PayServer::mainUrl() const { return "http://" + std::string(kLoopback) + ":" + std::to_string(ports_[0]) + "/"; }
std::string PayServer::fallbackUrl() const {
  return "http://" + std::string(kLoopback) + ":" + std::to_string(ports_[1]) + "/";
}

void PayServer::Start() {
  const int wanted[3] = {options_.mainPort, options_.fallbackPort, options_.controlPort};
  const char* names[3] = {"main", "fallback", "control"};
  for (int i = 0; i < 3; ++i) {
    auto server = std::make_unique<httplib::Server>();
    // Enough workers for every request a client keeps in flight, held ones included.
    server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    server->set_payload_max_length(kMaxRequestBody);
    // One request per connection, so an idle kept-alive connection does not hold a worker thread.
    server->set_keep_alive_max_count(1);
    // Address reuse for a quick restart, but no port sharing: a second server on a port in use
    // must fail to start rather than take half of the requests.
    server->set_socket_options([](socket_t socket) {
      int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (i < 2) {
      const std::string listener = names[i];
      for (const char* path : {kPayPath, kHeartbeatPath, kRewardPath})
        server->Post(path, [this, listener](const httplib::Request& rq, httplib::Response& rs) {
          HandlePay(listener, rq, rs);
        });
    } else {
      InstallControl(*server);
    }
    int port = wanted[i];
    bool bound = port == 0 ? (port = server->bind_to_any_port(kLoopback)) > 0 : server->bind_to_port(kLoopback, port);
    if (!bound) {
      Stop();
      throw IOError("[nv1-payserver] cannot listen on " + std::string(kLoopback) + ":" + std::to_string(wanted[i]) +
                    " (" + names[i] + ")");
    }
    ports_[i] = port;
    servers_[i] = std::move(server);
  }
  {
    std::lock_guard lock(mutex_);
    // Cleared after the last bind, since a failed bind runs Stop, and before the threads start, so
    // that an old stop does not cut short the first delays.
    stopping_ = false;
  }
  // The thread holds a bare pointer to the server, so Stop must join it before it resets servers_.
  for (int i = 0; i < 3; ++i) threads_[i] = std::thread([server = servers_[i].get()] { server->listen_after_bind(); });
  // A stop before a listener runs would be lost (and its thread never end), so Start returns
  // only once all three accept connections.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int i = 0; i < 3; ++i)
    while (!servers_[i]->is_running()) {
      if (std::chrono::steady_clock::now() > deadline) {
        Stop();
        throw IOError("[nv1-payserver] the " + std::string(names[i]) + " listener did not start");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PayServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // A worker may be sleeping in a delay or a trickle, and the listener's thread does not end until
  // its workers do. Waking them first keeps the joins below short.
  changed_.notify_all();
  for (int i = 0; i < 3; ++i) {
    if (servers_[i]) servers_[i]->stop();
    if (threads_[i].joinable()) threads_[i].join();
    servers_[i].reset();
  }
}

bool PayServer::SleepUnlessStopped(std::chrono::milliseconds duration) const {
  std::unique_lock lock(mutex_);
  // changed_ is also notified for each logged request; the predicate sends such wake-ups back to
  // waiting for the rest of the duration.
  return !changed_.wait_for(lock, duration, [this] { return stopping_; });
}

// The caller holds mutex_. A failed write is only printed: the change stays in memory and the
// request is still answered.
void PayServer::SaveStateLocked() {
  if (!options_.stateFile) return;
  try {
    state_.Save(*options_.stateFile);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
  }
}

void PayServer::HandlePay(const std::string& listener, const httplib::Request& request, httplib::Response& response) {
  Json entry = Json::object();
  Json decoded;
  bool readable = false;
  try {
    decoded = envelope_.Decode(request.body);
    readable = true;
  } catch (const std::exception& e) {
    entry["error"] = e.what();
  }
  // A body that does not decode, or has no integer type, counts as -1, so rules without a type can
  // still match it.
  const int32_t type = readable && decoded["type"].is_number_integer() ? decoded["type"].get<int32_t>() : -1;

  std::optional<FaultRule> fault;
  Json reply;
  int status = 200;
  {
    std::lock_guard lock(mutex_);
    entry["seq"] = log_.size();
    entry["listener"] = listener;
    entry["path"] = request.path;
    entry["body"] = request.body;
    entry["contentType"] = request.get_header_value("Content-Type");
    Json headers = Json::object();
    for (const auto& [name, value] : request.headers)
      if (name.starts_with("QorData-")) headers[name] = value;
    entry["headers"] = std::move(headers);
    entry["type"] = type;
    if (readable) entry["request"] = decoded;
    // Taken for unreadable bodies too, which uses up a counted rule; the 400 then wins over the
    // rule's status, though its delay still applies.
    fault = faults_.Take(type, listener);
    if (fault) entry["fault"] = fault->Describe();
    if (!readable) {
      status = 400;
    } else if (fault && fault->status) {
      status = fault->status;
    } else {
      // Handling and saving come before the override and the damage, so an order is recorded even
      // when its reply is spoilt, and a retry meets it as a known one.
      reply = messages_.Handle(decoded, state_, NowSeconds());
      SaveStateLocked();
      if (fault && fault->override_) Override(reply, *fault->override_);
      entry["reply"] = reply;
    }
    entry["status"] = status;
    log_.push_back(std::move(entry));
  }
  // The entry is visible before any delay, so WaitForRequests can return while the client still
  // waits for its answer.
  changed_.notify_all();

  // The lock must be released by now: SleepUnlessStopped takes mutex_ itself, and other requests
  // go on during the wait.
  if (fault && fault->delayMs > 0 && !SleepUnlessStopped(std::chrono::milliseconds(fault->delayMs))) {
    response.status = 503;
    return;
  }
  response.status = status;
  if (status != 200) return;

  std::string body = envelope_.Encode(reply);
  if (fault && !fault->body.empty()) {
    // not-gzip and not-json are still encrypted under the right key, so decoding fails at the
    // layer named and not before. truncated turns 400 characters into 200.
    if (fault->body == "empty") body.clear();
    else if (fault->body == "not-base64") body = "this is not Base64 *";
    else if (fault->body == "not-gzip") body = envelope_.EncodeWithoutGzip(reply.dump());
    else if (fault->body == "not-json") body = envelope_.EncodeText("not JSON {");
    else if (fault->body == "truncated") body.resize(body.size() / 2);
    else if (fault->body == "oversized") body.assign(kOversizedBody, 'A');
  }
  if (fault && fault->drop) {
    // The head goes out with the body's length, then the connection closes with no body.
    const size_t length = std::max<size_t>(body.size(), 1);
    response.set_content_provider(length, kTextType, [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  if (fault && fault->trickleMs > 0) {
    const auto pause = std::chrono::milliseconds(fault->trickleMs);
    // httplib calls the provider after HandlePay has returned, so body is captured by copy. Each
    // call sends one byte: at 200 ms a body of 300 bytes takes about a minute.
    response.set_content_provider(body.size(), kTextType,
                                  [this, body, pause](size_t offset, size_t, httplib::DataSink& sink) {
                                    if (!SleepUnlessStopped(pause)) return false;
                                    return sink.write(body.data() + offset, 1);
                                  });
    return;
  }
  response.set_content(body, kTextType);
}

void PayServer::InstallControl(httplib::Server& server) {
  auto reply = [](httplib::Response& rs, const Json& json) { rs.set_content(json.dump(2), kJsonType); };
  // Runs a change; a body it cannot use is answered 400 with the reason.
  auto change = [](const httplib::Request& rq, httplib::Response& rs, const std::function<void(const Json&)>& apply) {
    try {
      // An empty body becomes JSON null, which the clear operations ignore and the fault parser
      // refuses as no rule object.
      apply(rq.body.empty() ? Json() : Json::parse(rq.body));
      rs.set_content("{\"ok\":true}", kJsonType);
    } catch (const std::exception& e) {
      rs.status = 400;
      rs.set_content(Json{{"error", e.what()}}.dump(), kJsonType);
    }
  };
  server.Get("/requests", [this, reply](const httplib::Request&, httplib::Response& rs) { reply(rs, RequestLog()); });
  server.Delete("/requests", [this, change](const httplib::Request& rq, httplib::Response& rs) {
    change(rq, rs, [this](const Json&) { ClearRequestLog(); });
  });
  server.Get("/faults", [this, reply](const httplib::Request&, httplib::Response& rs) { reply(rs, Faults()); });
  server.Put("/faults", [this, change](const httplib::Request& rq, httplib::Response& rs) {
    change(rq, rs, [this](const Json& j) { SetFaults(j); });
  });
  server.Post("/faults", [this, change](const httplib::Request& rq, httplib::Response& rs) {
    change(rq, rs, [this](const Json& j) { AddFaults(j); });
  });
  server.Delete("/faults", [this, change](const httplib::Request& rq, httplib::Response& rs) {
    change(rq, rs, [this](const Json&) { ClearFaults(); });
  });
  server.Get("/state", [this, reply](const httplib::Request&, httplib::Response& rs) { reply(rs, State()); });
  server.Put("/state", [this, change](const httplib::Request& rq, httplib::Response& rs) {
    change(rq, rs, [this](const Json& j) { SetState(j); });
  });
}

void PayServer::SetFaults(const Json& rules) {
  std::lock_guard lock(mutex_);
  // Replace parses the whole input before it assigns, so a bad rule leaves the old list in force.
  faults_.Replace(rules);
}

void PayServer::AddFaults(const Json& rules) {
  std::lock_guard lock(mutex_);
  faults_.Add(rules);
}

void PayServer::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.Clear();
}

PayServer::Json PayServer::Faults() const {
  std::lock_guard lock(mutex_);
  return faults_.ToJson();
}

PayServer::Json PayServer::RequestLog() const {
  std::lock_guard lock(mutex_);
  Json j = Json::array();
  for (const Json& e : log_) j.push_back(e);
  return j;
}

void PayServer::ClearRequestLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

PayServer::Json PayServer::State() const {
  std::lock_guard lock(mutex_);
  return state_.ToJson();
}

void PayServer::SetState(const Json& state) {
  // Parsed before the lock is taken, so unusable JSON raises with the current state untouched.
  PayServerState parsed = PayServerState::FromJson(state);
  std::lock_guard lock(mutex_);
  state_ = std::move(parsed);
  SaveStateLocked();
}

bool PayServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // A stop ends the wait too, so the count is tested again: with one entry, a count of 2 and a
  // Stop, the result is false.
  return changed_.wait_for(lock, timeout, [&] { return log_.size() >= count || stopping_; }) && log_.size() >= count;
}

}  // namespace nv1::payserver
