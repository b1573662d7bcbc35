/*
 * Forwards calls from the online services to the live MainController and the time helpers. Neither
 * class keeps state, so each answer reflects the controller and server time at the moment of the
 * call.
 */
#include "src/startup/QxMainController.h"

#include "engine/core/SystemInfo.h"
#include "src/startup/MainController.h"
#include "src/app/QxDefine.h"
#include "src/app/TimeHelper.h"

namespace nv1::game {

QxMainControllerFacade& QxMainControllerFacade::Shared() {
  // Built on the first call and shared by all later ones.
  static QxMainControllerFacade shared;
  return shared;
}

std::shared_ptr<GameData> QxMainControllerFacade::gameData() const { return MainController::GameData(); }

std::string QxMainControllerFacade::deviceModel() const { return SystemInfo::deviceModel(); }

std::string QxMainControllerFacade::operatingSystem() const { return SystemInfo::operatingSystem(); }

// The success flag of SaveGameData is dropped, so callers cannot tell a failed write.
void QxMainControllerFacade::Save() const { MainController::SaveGameData(); }

void QxMainControllerFacade::StartCoroutine(const std::function<Task<>()>& routine) const {
  MainController* controller = MainController::Controller();
  if (!routine || !controller) return;
  // A coroutine made by a capturing lambda reads its captures from the lambda object, so the
  // routine's own copy of it is kept until the routine ends.
  auto keep = std::make_shared<std::function<Task<>()>>(routine);
  Task<> task = (*keep)();
  // The empty callback exists for its capture: it holds the copy until the task completes.
  task.OnCompleted([keep] {});
  controller->StartRoutine(std::move(task));
}

bool QxMainController::IsExistInstance() { return MainController::Controller() != nullptr; }

bool QxMainController::IsGameDataNotNull() { return MainController::GameData() != nullptr; }

bool QxMainController::IsCurrentServerTimeValid() { return QxDefine::currentServerTime > 0; }

int64_t QxMainController::GetCurrentServerTime() {
  // Zero or a negative server time counts as unknown and falls back to the device clock.
  return QxDefine::currentServerTime > 0 ? QxDefine::currentServerTime : TimeHelper::Get1970TimeStamp();
}

void QxMainController::Save() { MainController::SaveGameData(); }

}  // namespace nv1::game
