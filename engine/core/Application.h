#pragma once
// The application's lifecycle as the game sees it: pause and resume, the quit request and the
// quit notification, frame-rate settings and the persistent data folder.
//
// Pause and resume reach OnApplicationPause(bool) of every awoken component on an active object,
// scene by scene in load order (kept objects last), each tree in pre-order, then the pause
// listeners. A quit, whether the game asks (Quit) or the platform does (window closed), goes one
// way: the driver sees IsQuitRequested, calls DeliverQuit once, which sends OnApplicationQuit the
// same way and saves the stored settings, and only then tears the engine down.
#include <functional>
#include <string>

namespace nv1 {

class Application {
 public:
  // -1: the platform's own rate (the display's in the window, unpaced headless).
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
  // 0 switches vertical sync off; the window driver applies it.
  static int vSyncCount();
  static void SetVSyncCount(int count);

  // Where saves and stored settings live (set by the driver at start-up).
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);

  static bool isPaused();
  // Driver: the application went to the background (true) or came back (false). Repeats of the
  // current state are ignored.
  static void SetPaused(bool paused);
  static int AddPauseListener(std::function<void(bool)> listener);
  static void RemovePauseListener(int id);

  // Asks the driver to end the run after the current frame.
  static void Quit();
  static bool IsQuitRequested();
  // Driver: OnApplicationQuit everywhere, then the stored settings are saved. Runs once.
  static void DeliverQuit();
  static bool IsQuitting();

  static void ResetForTests();
};

}  // namespace nv1
