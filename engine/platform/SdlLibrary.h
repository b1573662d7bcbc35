#pragma once
// SDL2, opened at run time rather than linked. Debian's SDL2 is linked against every window
// system and sound server it can drive (X11, Wayland, DRM, PulseAudio, ALSA, D-Bus, and the
// codecs and libraries those pull in: some fifty shared objects), which would otherwise be
// mapped and relocated before main on every start. A headless run opens no window, no SDL
// renderer and no sound device, so it never loads any of them; the first window or sound
// device opens the library on the calling thread.
//
// Every SDL2 function the engine calls goes through the one table below. The header's
// prototypes give the entries their types; nothing links against the library itself.
#include <SDL2/SDL.h>

#include <string>

namespace nv1 {

// X(name) for each SDL_name the engine calls.
#define NV1_SDL_FUNCTIONS(X)                                                                                \
  /* set-up, hints, errors */                                                                               \
  X(InitSubSystem) X(QuitSubSystem) X(WasInit) X(Quit) X(GetError) X(SetHint) X(SetHintWithPriority)        \
  X(ResetHint)                                                                                              \
  /* the window and its events */                                                                           \
  X(CreateWindow) X(DestroyWindow) X(GetWindowSize) X(GetWindowSizeInPixels) X(GetWindowDisplayIndex)       \
  X(GetDisplayOrientation) X(PollEvent) X(WaitEventTimeout)                                                 \
  /* the window's own surface, for the software device */                                                   \
  X(GetWindowSurface) X(UpdateWindowSurface) X(LockSurface) X(UnlockSurface) X(ConvertPixels)               \
  /* the renderer */                                                                                        \
  X(CreateRenderer) X(DestroyRenderer) X(GetRendererInfo) X(GetRendererOutputSize) X(ComposeCustomBlendMode) \
  X(CreateTexture) X(DestroyTexture) X(UpdateTexture) X(SetTextureBlendMode) X(SetTextureScaleMode)         \
  X(SetRenderTarget) X(SetRenderDrawColor) X(SetRenderDrawBlendMode) X(RenderSetClipRect) X(RenderClear)    \
  X(RenderFillRect) X(RenderGeometry) X(RenderReadPixels) X(RenderPresent)                                  \
  /* sound bytes handed to the mixer */                                                                     \
  X(RWFromConstMem) X(RWclose)

struct SdlFunctions {
#define NV1_SDL_ENTRY(name) decltype(&SDL_##name) name = nullptr;
  NV1_SDL_FUNCTIONS(NV1_SDL_ENTRY)
#undef NV1_SDL_ENTRY
};

// Called on the main thread, as SDL itself is.
class SdlLibrary {
 public:
  static constexpr const char* kFileName = "libSDL2-2.0.so.0";

  // The table, loading the library at the first call; nullptr with the reason, naming the
  // library, in `error` when it is missing or lacks a function (asked again, it gives the same
  // answer).
  static const SdlFunctions* Load(std::string* error = nullptr);
  // The table of the last load that succeeded. For code holding something SDL made (a window,
  // a renderer, an open sound device), which proves such a load.
  static const SdlFunctions& Loaded();
  // Whether a load was tried since the last reset: a run that opened no window, no renderer
  // and no sound device never tries one.
  static bool LoadStarted();

  // Tests: forgets the outcome of the load and loads `fileName` at the next use. A table
  // loaded before stays valid, as libraries once opened stay for the process's life.
  static void ResetForTests(std::string fileName = kFileName);
};

// The loaded table, for code holding something SDL made.
inline const SdlFunctions& Sdl() { return SdlLibrary::Loaded(); }

}  // namespace nv1
