#pragma once
// The game brought up on a package the way the program starts it, for tests and benchmarks that
// run the real start-up and battle scene in-process, and the statics such a run leaves behind
// put back, so the next run in the same process starts afresh.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/EngineModules.h"
#include "engine/assets/BuiltinResources.h"
#include "engine/assets/PackageManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDirectory.h"
#include "src/anim/Nv1FlashRenderTexturePresenter.h"
#include "src/startup/MainController.h"
#include "src/startup/Nv1GameModules.h"
#include "src/battle_ui/GameViewController.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "tests/support/StartupStatics.h"

namespace nv1::game::testing {

// Every static of start-up and of the battle scene back to its start state.
inline void ResetGameStatics() {
  Time::SetRealTimeSource(nullptr);
  nv1::testing::ResetStartupStatics();
  GameViewController::ResetForTests();
  Nv1SafeAreaService::ResetForTests();
  Nv1FlashRenderTexturePresenter::ResetRenderSlotsForTests();
  PackageManager::ResetForTests();
  BuiltinResources::ResetForTests();
}

// The engine's and the game's modules on the package, a 1334 x 750 screen and the data folder;
// start-up itself is the caller's to run.
inline void InstallDemoGame(const std::filesystem::path& dataDirectory, const std::filesystem::path& package) {
  Screen::SetSize(1334, 750);
  EngineModules::Install();
  DataDirectory::Prepare(dataDirectory.string());
  PackageManager::UsePackageFolder(package);
  PackageManager::Initialize();
  Nv1GameModules::Install(package);
}

// Start-up from the start-up scene, a frame at a time, until it completes or fails (at most 600
// frames); whether it completed.
inline bool RunStartUp(const std::function<void()>& stepFrame) {
  if (!SceneManager::LoadSceneNow(Nv1GameModules::kStartupScene)) return false;
  using State = MainController::StartupState;
  for (int i = 0; i < 600 && MainController::StartupOutcome() != State::Completed &&
                  MainController::StartupOutcome() != State::Failed;
       ++i)
    stepFrame();
  return MainController::StartupOutcome() == State::Completed;
}

}  // namespace nv1::game::testing
