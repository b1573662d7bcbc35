#pragma once
// Runs the engine in an SDL window (of the size it is given, resizable). The platform's events are
// read in the frame's platform-input phase: the mouse and touches become pointer input (in
// pixels, y up), minimising and restoring the window pause and resume the application, and
// closing it asks to quit. Frames are paced to the target frame rate (60 when none is set)
// by the real clock, which also drives the real time; the frame delta is capped by Time.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"

struct SDL_Window;
union SDL_Event;

namespace nv1 {

class WindowDriver {
 public:
  struct Options {
    ScreenSettings screen;  // a zero size opens the window at the screen's current size
    std::string title = "nv1";
  };

  // Opens the window; throws InvalidOperationError when SDL cannot.
  explicit WindowDriver(Options options);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  SDL_Window* window() const { return window_; }

  // Runs frames until the application asks to quit, or until maxFrames frames ran (0: no
  // limit). Returns the number of frames run. Each frame's time is the real time since the
  // previous frame began, in this call or an earlier one (none for the very first frame).
  int Run(int maxFrames);
  // Reads every waiting event (the platform-input phase does this each frame).
  void PollEvents();
  // Frame time is taken from the real clock; tests switch pacing off to step quickly.
  void SetPacing(bool paced) { paced_ = paced; }

 private:
  void Handle(const SDL_Event& event);
  void UpdateScreenSize();
  // Follows a display that says which way it is turned; one that does not keep --orientation.
  static void FollowDisplayOrientation(int sdlOrientation);
  int FingerIndex(long long sdlFinger, bool release);

  Options options_;
  SDL_Window* window_ = nullptr;
  Engine::HookId inputHook_ = 0;
  bool paced_ = true;
  double lastFrameAt_ = -1;  // the real clock at the last frame's start; -1 before the first
  int pixelWidth_ = 0, pixelHeight_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
  std::map<long long, int> fingers_;  // SDL's finger ids to small ids
};

}  // namespace nv1
