#include "engine/audio/MixerLibrary.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/platform/SharedLibrary.h"

namespace nv1 {
namespace {

struct LoadResult {
  MixerFunctions functions;
  std::string error;  // empty when every function was found
};

// Runs on the worker (or on the main thread when nothing started the worker): dlopen and dlsym
// only, which the loader serialises against any other thread's loads.
LoadResult OpenLibrary(const std::string& fileName) {
  // Never unloaded: chunks and the open device refer into it until exit, and a sanitizer
  // build's leak report can only name a library that is still mapped. Bound lazily, as a
  // linked library would be: resolving every symbol of its codecs up front is most of the load.
  SharedLibrary library(fileName, "the sound library");
  LoadResult result;
  MixerFunctions& f = result.functions;
  auto bind = [&](auto& slot, const char* symbol) { library.Bind(slot, symbol); };
  bind(f.Init, "Mix_Init");
  bind(f.OpenAudioDevice, "Mix_OpenAudioDevice");
  bind(f.CloseAudio, "Mix_CloseAudio");
  bind(f.LoadWAV_RW, "Mix_LoadWAV_RW");
  bind(f.QuickLoad_RAW, "Mix_QuickLoad_RAW");
  bind(f.FreeChunk, "Mix_FreeChunk");
  bind(f.AllocateChannels, "Mix_AllocateChannels");
  bind(f.PlayChannelTimed, "Mix_PlayChannelTimed");
  bind(f.HaltChannel, "Mix_HaltChannel");
  bind(f.Volume, "Mix_Volume");
  bind(f.Pause, "Mix_Pause");
  bind(f.Resume, "Mix_Resume");
  bind(f.Playing, "Mix_Playing");
  bind(f.Paused, "Mix_Paused");
  bind(f.LoadMUS_RW, "Mix_LoadMUS_RW");
  bind(f.FreeMusic, "Mix_FreeMusic");
  bind(f.PlayMusic, "Mix_PlayMusic");
  bind(f.SetMusicPosition, "Mix_SetMusicPosition");
  bind(f.HaltMusic, "Mix_HaltMusic");
  bind(f.VolumeMusic, "Mix_VolumeMusic");
  bind(f.PauseMusic, "Mix_PauseMusic");
  bind(f.ResumeMusic, "Mix_ResumeMusic");
  bind(f.PlayingMusic, "Mix_PlayingMusic");
  bind(f.PausedMusic, "Mix_PausedMusic");
  result.error = library.error();
  if (!result.error.empty()) result.functions = {};
  return result;
}

struct Loader {
  std::mutex mutex;
  std::condition_variable finished;
  std::string fileName = MixerLibrary::kFileName;
  bool started = false;
  // Bumped by a reset, so that a worker still busy with an earlier load drops its result.
  uint64_t generation = 0;
  std::optional<LoadResult> result;
};

// Never destroyed: a worker may still be inside dlopen when the process exits.
Loader& TheLoader() {
  static Loader* loader = new Loader;
  return *loader;
}

// Main thread only: what Loaded() hands out, copied from a finished load.
MixerFunctions loaded;

void Finish(Loader& loader, uint64_t generation, LoadResult result) {
  std::lock_guard lock(loader.mutex);
  if (generation != loader.generation) return;
  loader.result = std::move(result);
  loader.finished.notify_all();
}

// Starts the load unless one has started: on a worker, or here when `background` is false or
// no thread can be had.
void Start(bool background) {
  Loader& loader = TheLoader();
  std::unique_lock lock(loader.mutex);
  if (loader.started) return;
  loader.started = true;
  const uint64_t generation = loader.generation;
  std::string fileName = loader.fileName;
  lock.unlock();
  if (background) {
    try {
      std::thread([&loader, generation, fileName] { Finish(loader, generation, OpenLibrary(fileName)); }).detach();
      return;
    } catch (const std::system_error&) {
    }
  }
  Finish(loader, generation, OpenLibrary(fileName));
}

}  // namespace

void MixerLibrary::StartLoading() { Start(true); }

const MixerFunctions* MixerLibrary::Wait(std::string* error) {
  Start(false);
  Loader& loader = TheLoader();
  std::unique_lock lock(loader.mutex);
  loader.finished.wait(lock, [&] { return loader.result.has_value(); });
  if (!loader.result->error.empty()) {
    if (error) *error = loader.result->error;
    return nullptr;
  }
  loaded = loader.result->functions;
  return &loaded;
}

const MixerFunctions& MixerLibrary::Loaded() { return loaded; }

bool MixerLibrary::LoadStarted() {
  Loader& loader = TheLoader();
  std::lock_guard lock(loader.mutex);
  return loader.started;
}

void MixerLibrary::ResetForTests(std::string fileName) {
  Loader& loader = TheLoader();
  std::lock_guard lock(loader.mutex);
  ++loader.generation;
  loader.started = false;
  loader.result.reset();
  loader.fileName = std::move(fileName);
}

}  // namespace nv1
