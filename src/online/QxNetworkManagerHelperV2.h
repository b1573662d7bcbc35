#pragma once
// The pay-server task queue: a component on an object that survives scene loads. Senders append
// tasks (AsyncCallHttp); every tenth frame the queue takes the oldest waiting task, moves it to
// its history and starts it on its transport. A started task never holds up the next one, so
// several may be in flight; their callbacks run on the main thread as their replies arrive.
//
// The history keeps the last 15 started tasks and nothing reads it. Dropping a task from it
// drops only the list's share: a run in flight keeps its task until the callback has run.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "src/online/QxNetWorkTaskV2.h"

namespace nv1::game {

class QxNetworkManagerHelperV2 final : public Component {
  NV1_COMPONENT(QxNetworkManagerHelperV2)

 public:
  static constexpr int32_t INTERVAL_CHECK_FROM = 10;  // frames between looks at the list
  static constexpr size_t kFinishedTasksKept = 15;

  // Creates the task with the next id and appends it to the waiting list; an empty body is
  // the empty text. The returned task may still get a user-data callback before it starts.
  std::shared_ptr<QxNetWorkTaskV2> AsyncCallHttp(AsyncHttpCallback_v2 action, std::string url, std::string bodyData,
                                                 std::string method, int32_t timeout, std::string contentType,
                                                 QX_HTTP_TYPE httpType);

  const std::deque<std::shared_ptr<QxNetWorkTaskV2>>& taskList() const { return taskList_; }
  const std::deque<std::shared_ptr<QxNetWorkTaskV2>>& finishTaskList() const { return finishTaskList_; }
  int32_t frameCount() const { return frameCount_; }

  // The id the next task takes; ids grow by one per task, across every caller.
  static int32_t taskUid() { return taskUid_; }
  static void ResetTaskUidForTests() { taskUid_ = 0; }

 protected:
  void Update() override;

 private:
  // Runs a task on the system client and trims the history once the run has ended.
  Task<void> RunOnSystemClient(std::shared_ptr<QxNetWorkTaskV2> task);
  void TrimFinished();

  static inline int32_t taskUid_ = 0;
  std::deque<std::shared_ptr<QxNetWorkTaskV2>> taskList_;
  std::deque<std::shared_ptr<QxNetWorkTaskV2>> finishTaskList_;
  int32_t frameCount_ = 0;
};

}  // namespace nv1::game
