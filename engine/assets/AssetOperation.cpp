/*
 * Advances one asset operation a frame at a time until its work runs, a scripted failure replaces
 * the work, or the timeout expires. All three end in Finish, which settles the status before it
 * runs the callbacks.
 */
#include "engine/assets/AssetOperation.h"

#include <cmath>

#include "engine/core/Log.h"

namespace nv1 {

AssetOperation::AssetOperation(AssetOperationKind kind, Work work, OperationScript script,
                               float timeoutSeconds)
    : kind_(kind), work_(std::move(work)), script_(std::move(script)), timeoutSeconds_(timeoutSeconds) {
  if (script_.delayFrames < 1) script_.delayFrames = 1;
}

void AssetOperation::OnCompleted(std::function<void(const AssetOperation&)> callback) {
  if (IsDone()) {
    callback(*this);
    return;
  }
  callbacks_.push_back(std::move(callback));
}

bool AssetOperation::Step(float unscaledDeltaSeconds) {
  if (IsDone()) return true;
  ++framesWaited_;
  elapsedSeconds_ += unscaledDeltaSeconds;
  // With delayFrames 3 the work runs in the third Step. This comes before the timeout check, so
  // work due in the same Step as the timeout still runs.
  if (!script_.hang && framesWaited_ >= script_.delayFrames) {
    if (!script_.failWith.empty()) {
      Finish(script_.failWith);
    } else {
      std::string error;
      try {
        error = work_(*this);
      } catch (const std::exception& e) {
        error = e.what();
      }
      Finish(std::move(error));
    }
    return true;
  }
  if (timeoutSeconds_ > 0 && elapsedSeconds_ >= timeoutSeconds_) {
    Finish("timed out after " + std::to_string(static_cast<int>(std::lround(timeoutSeconds_))) + " s");
    return true;
  }
  return false;
}

void AssetOperation::Finish(std::string error) {
  error_ = std::move(error);
  status_ = error_.empty() ? OperationStatus::Succeeded : OperationStatus::Failed;
  work_ = nullptr;
  // Taken out of the member first, so a callback cannot change the list being looped over.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& callback : callbacks) {
    try {
      callback(*this);
    } catch (const std::exception& e) {
      // One throwing callback is logged and the rest still run.
      Log::Error(std::string("[AssetPackage] completion callback failed: ") + e.what());
    }
  }
}

}  // namespace nv1
