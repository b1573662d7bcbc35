#include "engine/platform/WindowDriver.h"

#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/SdlLibrary.h"

namespace nv1 {
namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Sanitizer builds check for leaks at exit, naming each stack by its libraries so that those of
// the system can be let go. The graphics drivers SDL loads for a window are unloaded with it,
// and what they kept for the process's life then shows as leaks of no known library, which no
// rule can let go: every library loaded while the window is open stays loaded instead.
void KeepLoadedLibrariesForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

WindowDriver::WindowDriver(Options options) : options_(std::move(options)) {
  std::string missing;
  if (!SdlLibrary::Load(&missing)) throw InvalidOperationError("SDL could not start its video: " + missing);
  // The display the environment names, and no other: left to itself SDL falls back to another
  // video driver when that display has no server, and the window then opens where nobody can
  // see it. A driver chosen by hint or by SDL_VIDEODRIVER still wins.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  const bool hasWayland = wayland && *wayland, hasX11 = x11 && *x11;
  if (hasWayland || hasX11)
    Sdl().SetHintWithPriority(SDL_HINT_VIDEODRIVER, hasWayland ? (hasX11 ? "wayland,x11" : "wayland") : "x11",
                            SDL_HINT_DEFAULT);
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw InvalidOperationError(std::string("SDL could not start its video: ") + Sdl().GetError());
  // Touches stay touches and the mouse stays the mouse; the engine maps both itself.
  Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  Sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  const bool sized = options_.screen.width > 0 && options_.screen.height > 0;
  window_ = Sdl().CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             sized ? options_.screen.width : Screen::width(),
                             sized ? options_.screen.height : Screen::height(),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::string error = Sdl().GetError();
    Sdl().QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw InvalidOperationError("SDL could not open a window: " + error);
  }
  UpdateScreenSize();
  Screen::SetSafeAreaInsets(options_.screen.safeAreaLeft, options_.screen.safeAreaRight);
  Screen::SetLandscapeRight(options_.screen.landscapeRight);
  FollowDisplayOrientation(Sdl().GetDisplayOrientation(Sdl().GetWindowDisplayIndex(window_)));
  Time::SetRealTimeSource(&SteadySeconds);
  inputHook_ = Engine::AddFramePhaseHook(FramePhase::PlatformInput, [this] {
    PollEvents();
    Input::BeginFrame();
  });
}

WindowDriver::~WindowDriver() {
  KeepLoadedLibrariesForLeakCheck();
  Engine::RemoveFramePhaseHook(inputHook_);
  Time::SetRealTimeSource(nullptr);
  if (window_) Sdl().DestroyWindow(window_);
  Sdl().QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last user of SDL shuts it down whole, which also closes its D-Bus connection.
  if (Sdl().WasInit(0) == 0) Sdl().Quit();
}

void WindowDriver::UpdateScreenSize() {
  Sdl().GetWindowSize(window_, &windowWidth_, &windowHeight_);
  Sdl().GetWindowSizeInPixels(window_, &pixelWidth_, &pixelHeight_);
  if (pixelWidth_ <= 0 || pixelHeight_ <= 0) {
    pixelWidth_ = windowWidth_;
    pixelHeight_ = windowHeight_;
  }
  Screen::SetSize(pixelWidth_, pixelHeight_);
}

int WindowDriver::FingerIndex(long long sdlFinger, bool release) {
  auto it = fingers_.find(sdlFinger);
  int id;
  if (it != fingers_.end()) {
    id = it->second;
  } else {
    // The smallest id not in use, as a phone numbers its fingers.
    id = 0;
    for (bool used = true; used; ) {
      used = false;
      for (const auto& [k, v] : fingers_)
        if (v == id) {
          used = true;
          ++id;
          break;
        }
    }
    fingers_[sdlFinger] = id;
  }
  if (release) fingers_.erase(sdlFinger);
  return id;
}

void WindowDriver::FollowDisplayOrientation(int sdlOrientation) {
  // A landscape display with its right side up was turned to the left from portrait.
  if (sdlOrientation == SDL_ORIENTATION_LANDSCAPE) Screen::SetLandscapeRight(false);
  if (sdlOrientation == SDL_ORIENTATION_LANDSCAPE_FLIPPED) Screen::SetLandscapeRight(true);
}

void WindowDriver::Handle(const SDL_Event& e) {
  float sx = windowWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_) : 1.0f;
  float sy = windowHeight_ > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_) : 1.0f;
  auto mouseAt = [&](int x, int y) {
    return Vector2{static_cast<float>(x) * sx, static_cast<float>(pixelHeight_) - static_cast<float>(y) * sy};
  };
  auto fingerAt = [&](float nx, float ny) {
    return Vector2{nx * static_cast<float>(pixelWidth_), (1.0f - ny) * static_cast<float>(pixelHeight_)};
  };
  switch (e.type) {
    case SDL_QUIT:
      Application::Quit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          Input::QueueCancelAll();
          Application::SetPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: Application::SetPaused(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(); break;
        default: break;
      }
      break;
    case SDL_DISPLAYEVENT:
      if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION && window_ &&
          static_cast<int>(e.display.display) == Sdl().GetWindowDisplayIndex(window_))
        FollowDisplayOrientation(e.display.data1);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Input::QueueMouse(PointerEventKind::Down, mouseAt(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Input::QueueMouse(PointerEventKind::Up, mouseAt(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) Input::QueueMouse(PointerEventKind::Move, mouseAt(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      Input::QueueTouch(PointerEventKind::Down, FingerIndex(e.tfinger.fingerId, false), fingerAt(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      Input::QueueTouch(PointerEventKind::Move, FingerIndex(e.tfinger.fingerId, false), fingerAt(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      Input::QueueTouch(PointerEventKind::Up, FingerIndex(e.tfinger.fingerId, true), fingerAt(e.tfinger.x, e.tfinger.y));
      break;
    default:
      break;
  }
}

void WindowDriver::PollEvents() {
  SDL_Event e;
  while (Sdl().PollEvent(&e)) Handle(e);
}

int WindowDriver::Run(int maxFrames) {
  int frames = 0;
  // A frame lasts from the previous frame's start, also across calls: a caller that runs a few
  // frames at a time loses no time between them (restarting the clock per call made every
  // call's first frame last nothing, so frames run one call at a time never moved time on).
  if (lastFrameAt_ < 0) lastFrameAt_ = SteadySeconds();
  while (!Application::IsQuitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
    if (Application::isPaused()) {
      // In the background: no frames, only events, until restored or closed.
      SDL_Event e;
      if (Sdl().WaitEventTimeout(&e, 100)) Handle(e);
      lastFrameAt_ = SteadySeconds();
      continue;
    }
    double now = SteadySeconds();
    Engine::RunFrame(now - lastFrameAt_);
    lastFrameAt_ = now;
    ++frames;
    if (paced_) {
      int rate = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
      double next = now + 1.0 / rate;
      double wait = next - SteadySeconds();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
  }
  return frames;
}

}  // namespace nv1
