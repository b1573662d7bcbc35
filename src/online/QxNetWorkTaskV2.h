#pragma once
// One queued pay-server call and its two transports: the system HTTP client (Do_old) and the
// engine's web request (Do_vireo_v2, a frame-stepped routine).
//
// Lifetime: a task is shared. The queue's lists hold it, and a run in flight holds it too, with
// the caller's callbacks and user data inside, until its callback has run; so the queue can drop
// a started task from its history at any time without freeing what the transfer still needs.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "engine/platform/HttpStatusCode.h"
#include "src/app/QX_HTTP_TYPE.h"

namespace nv1::game {

enum class HTTP_TASK_STATUS : int32_t { HTTP_TASK_CREATE = 0, HTTP_TASK_DOING = 1, HTTP_TASK_FINISH = 2 };

// The callbacks of a queued call, always run on the main thread.
using AsyncHttpCallback_v2 = std::function<void(HttpStatusCode status, const std::string& response)>;
using AsyncHttpCallback2_v2 =
    std::function<void(HttpStatusCode status, const std::string& response, const std::any& data)>;

class QxNetWorkTaskV2 : public std::enable_shared_from_this<QxNetWorkTaskV2> {
 public:
  explicit QxNetWorkTaskV2(int32_t id) : _id(id) {}

  int32_t id() const { return _id; }
  bool IsNeedDoing() const { return taskStatus == HTTP_TASK_STATUS::HTTP_TASK_CREATE; }
  // Whole seconds of `timeout`; 7 under one second.
  int32_t _GetTimeoutForSec() const;

  // The system client: GET or POST (any case); another method ends at once with (500, "").
  // A reply gives (its status, its body when the status is 200, else ""); no reply, a failed
  // read or an error status gives (500, ""). Then the callback; true.
  Task<bool> Do_old();
  // The engine's web request, polled every 0.1 s of real time: GET, POST or HEAD; another
  // method ends at once with (503, ""). Every status but 200 reaches the callback as 503.
  Task<void> Do_vireo_v2();

  AsyncHttpCallback_v2 action;
  std::string url;
  std::string bodyData;
  std::string method;
  int32_t timeout = 7000;  // milliseconds
  std::string contentType;
  HTTP_TASK_STATUS taskStatus = HTTP_TASK_STATUS::HTTP_TASK_CREATE;
  QX_HTTP_TYPE httpType = QX_HTTP_TYPE::HTTP_WEB_REQUEST;
  // When set, called instead of `action`, with userData.
  AsyncHttpCallback2_v2 callbackHasUserData;
  std::any userData;

 private:
  // Calls the callback that is set; an exception it raises is logged and ends nothing else.
  void Callback(HttpStatusCode status, const std::string& text);

  int32_t _id = 0;
};

}  // namespace nv1::game
