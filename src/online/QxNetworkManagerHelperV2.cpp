/*
 * Queues HTTP tasks and starts at most one every ten frames, oldest first. AsyncCallHttp appends
 * to the waiting list; Update moves the front task to the history and starts it on the transport
 * its httpType selects. The history is trimmed at the end of a system-client run, but right after
 * the start of an engine routine.
 */
#include "src/online/QxNetworkManagerHelperV2.h"

namespace nv1::game {

std::shared_ptr<QxNetWorkTaskV2> QxNetworkManagerHelperV2::AsyncCallHttp(AsyncHttpCallback_v2 action, std::string url,
                                                                         std::string bodyData, std::string method,
                                                                         int32_t timeout, std::string contentType,
                                                                         QX_HTTP_TYPE httpType) {
  auto task = std::make_shared<QxNetWorkTaskV2>(taskUid_++);
  task->action = std::move(action);
  task->url = std::move(url);
  task->bodyData = std::move(bodyData);
  task->method = std::move(method);
  task->timeout = timeout;
  task->contentType = std::move(contentType);
  task->httpType = httpType;
  taskList_.push_back(task);
  return task;
}

void QxNetworkManagerHelperV2::Update() {
  // The count restarts even when the list is empty, so a new task waits up to ten updates for the
  // next look.
  if (++frameCount_ % INTERVAL_CHECK_FROM != 0) return;
  frameCount_ = 0;
  if (taskList_.empty()) return;
  std::shared_ptr<QxNetWorkTaskV2> task = std::move(taskList_.front());
  taskList_.pop_front();
  finishTaskList_.push_back(task);
  if (!task->IsNeedDoing()) return;
  if (task->httpType == QX_HTTP_TYPE::HTTP_WEB_REQUEST) {
    // Runs on by itself; the wait spans later frames without holding up the queue.
    RunOnSystemClient(task);
  } else {
    StartRoutine(task->Do_vireo_v2());
    TrimFinished();
  }
}

Task<void> QxNetworkManagerHelperV2::RunOnSystemClient(std::shared_ptr<QxNetWorkTaskV2> task) {
  // The component lives for the whole run, so it is still there when the run ends.
  Ref<QxNetworkManagerHelperV2> self(this);
  co_await task->Do_old();
  // The Ref is asked again after the wait, and the trim is skipped if the component is gone by
  // then.
  if (QxNetworkManagerHelperV2* helper = self.get()) helper->TrimFinished();
}

void QxNetworkManagerHelperV2::TrimFinished() {
  while (finishTaskList_.size() > kFinishedTasksKept) finishTaskList_.pop_front();
}

}  // namespace nv1::game
