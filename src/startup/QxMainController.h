#pragma once
// How the online services and the purchase bookkeeping reach the root controller without
// depending on it: a static facade and one shared facade object (QxMainControllerFacade::Shared).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Task.h"

namespace nv1::game {

class GameData;

class QxMainControllerFacade {
 public:
  // The one facade object, made with the class.
  static QxMainControllerFacade& Shared();

  // The controller's player state; null while no controller lives or no state is loaded.
  std::shared_ptr<GameData> gameData() const;
  // Read from the engine's system information on every call.
  std::string deviceModel() const;
  std::string operatingSystem() const;
  void Save() const;
  // Starts the routine on the live controller's object, so that it keeps running across scene
  // loads and ends with the controller. Nothing (the routine is never started) when the
  // routine is empty or no controller lives.
  void StartCoroutine(const std::function<Task<>()>& routine) const;
};

class QxMainController {
 public:
  static bool IsExistInstance();
  static QxMainControllerFacade& Instance() { return QxMainControllerFacade::Shared(); }
  static bool IsGameDataNotNull();
  // A server time is known (QxDefine::currentServerTime > 0).
  static bool IsCurrentServerTimeValid();
  // The server time in Unix seconds, else the device's current Unix seconds.
  static int64_t GetCurrentServerTime();
  static void Save();
};

}  // namespace nv1::game
