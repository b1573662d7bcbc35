#pragma once
// SDL2_mixer, opened at run time rather than linked. The library and the codecs it pulls in
// (dozens of shared objects) would otherwise be mapped and relocated before main on every
// start, sound or not; here a worker thread started with the engine opens it while start-up
// goes on, and the first use of sound waits for that load (or does it, when nothing started
// it). Only dlopen and dlsym run on the worker: SDL's own calls stay on the main thread.
//
// Every SDL2_mixer function the engine calls goes through the one table below. The header's
// prototypes give the entries their types; nothing links against the library itself.
#include <SDL2/SDL_mixer.h>

#include <string>

namespace nv1 {

struct MixerFunctions {
  decltype(&Mix_Init) Init = nullptr;
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_Paused) Paused = nullptr;
  // The one music stream.
  decltype(&Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
  decltype(&Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&Mix_SetMusicPosition) SetMusicPosition = nullptr;
  decltype(&Mix_HaltMusic) HaltMusic = nullptr;
  decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
  decltype(&Mix_PauseMusic) PauseMusic = nullptr;
  decltype(&Mix_ResumeMusic) ResumeMusic = nullptr;
  decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
  decltype(&Mix_PausedMusic) PausedMusic = nullptr;

  // Mix_PlayChannel is a macro over the timed call.
  int PlayChannel(int channel, Mix_Chunk* chunk, int loops) const {
    return PlayChannelTimed(channel, chunk, loops, -1);
  }
};

// Called on the main thread, like the rest of the audio module (the worker is internal).
class MixerLibrary {
 public:
  static constexpr const char* kFileName = "libSDL2_mixer-2.0.so.0";

  // Starts the load on a worker thread; does nothing once a load has started.
  static void StartLoading();
  // The table once the load is done (loading here when none started), or nullptr with the
  // reason, naming the library, in `error` when it is missing or lacks a function.
  static const MixerFunctions* Wait(std::string* error = nullptr);
  // The table of the last load that succeeded. For code holding something the mixer made (a
  // chunk, an open device), which proves such a load.
  static const MixerFunctions& Loaded();
  // Whether a load was started or done since the last reset: a run that opened no sound device
  // and decoded nothing never starts one.
  static bool LoadStarted();

  // Tests: forgets the outcome of the load and loads `fileName` at the next use. A table
  // loaded before stays valid, as libraries once opened stay for the process's life.
  static void ResetForTests(std::string fileName = kFileName);
};

}  // namespace nv1
