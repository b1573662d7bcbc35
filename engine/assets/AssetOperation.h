#pragma once
// An asynchronous operation of the package manager (initialisation, version request, manifest
// load, unload of unused assets). It completes on a later frame: PackageManager::Update, which
// the frame loop calls once per frame, steps every pending operation. An operation with a
// time-out fails when that much unscaled time passes first.
//
// A coroutine waits for one with a named predicate:
//   auto done = [op] { return op->IsDone(); };
//   co_await WaitUntil(done);
// (g++ 12 destroys a lambda written inside the co_await expression twice, which drops the
// captured operation while the wait still uses it.)
//
// Tests script outcomes per operation kind (delay in frames, hang, failure text) through
// AssetPackage::ScriptOperation, so code above can be driven through its error paths.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv1 {

enum class OperationStatus { None = 0, Processing = 1, Succeeded = 2, Failed = 3 };

enum class AssetOperationKind { Initialize = 0, RequestVersion = 1, UpdateManifest = 2, UnloadUnused = 3 };

// How a scripted operation ends. Default: it does its work on the next frame.
struct OperationScript {
  int delayFrames = 1;     // frames before the work runs (at least 1)
  bool hang = false;       // never finishes by itself; only its time-out ends it
  std::string failWith;    // non-empty: fails with this error text instead of doing the work
};

class AssetOperation {
 public:
  // `work` runs once, on the frame the operation completes; it returns the error text, empty
  // for success. `timeoutSeconds` <= 0 means none.
  using Work = std::function<std::string(AssetOperation&)>;
  AssetOperation(AssetOperationKind kind, Work work, OperationScript script,
                 float timeoutSeconds);

  AssetOperationKind kind() const { return kind_; }
  OperationStatus status() const { return status_; }
  bool IsDone() const { return status_ == OperationStatus::Succeeded || status_ == OperationStatus::Failed; }
  const std::string& error() const { return error_; }
  // The version a version request found; empty otherwise.
  const std::string& packageVersion() const { return packageVersion_; }
  void set_packageVersion(std::string v) { packageVersion_ = std::move(v); }

  // Runs `callback` when the operation completes (at once when it already has).
  void OnCompleted(std::function<void(const AssetOperation&)> callback);

  // One frame of progress; returns true once done. Called by PackageManager::Update.
  bool Step(float unscaledDeltaSeconds);

 private:
  void Finish(std::string error);

  AssetOperationKind kind_;
  Work work_;
  OperationScript script_;
  float timeoutSeconds_;
  float elapsedSeconds_ = 0;
  int framesWaited_ = 0;
  OperationStatus status_ = OperationStatus::Processing;
  std::string error_;
  std::string packageVersion_;
  std::vector<std::function<void(const AssetOperation&)>> callbacks_;
};

}  // namespace nv1
