#pragma once
// The asset service brought up on a package folder and published to QxUtility, as start-up
// does, by running whole frames of the engine until its initialisation completes.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/assets/PackageManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Task.h"
#include "src/app/Nv1QuillboxService.h"
#include "src/app/QxUtility.h"

namespace nv1::game::testing {

// Runs frames of 1/60 s until done() holds; false when it still does not after maxFrames.
inline bool RunFramesUntil(const std::function<bool()>& done, int maxFrames = 20000) {
  for (int i = 0; i < maxFrames && !done(); ++i) Engine::RunFrame(1.0 / 60.0);
  return done();
}

// Runs the task to its end and returns its result (rethrowing its failure).
template <class T>
T Complete(const Task<T>& task) {
  RunFramesUntil([&] { return task.IsCompleted(); });
  return task.GetResult();
}

// A service initialised on the package in `packageFolder` (built-in resources from its
// "builtin" folder) and published as QxUtility::quillboxService.
inline std::shared_ptr<Nv1QuillboxService> StartQuillboxService(const std::filesystem::path& packageFolder,
                                                                PackagePlayMode mode = PackagePlayMode::Offline) {
  PackageManager::UsePackageFolder(packageFolder);
  auto service = std::make_shared<Nv1QuillboxService>();
  service->ConfigurePlayMode(mode);
  Complete(service->InitializeAsync());
  QxUtility::Configure(service);
  return service;
}

}  // namespace nv1::game::testing
