#include "engine/platform/SdlLibrary.h"

#include <mutex>
#include <optional>

#include "engine/platform/SharedLibrary.h"

namespace nv1 {
namespace {

struct LoadResult {
  SdlFunctions functions;
  std::string error;  // empty when every function was found
};

LoadResult OpenLibrary(const std::string& fileName) {
  // Never unloaded: windows, textures and the sound device refer into it until exit.
  SharedLibrary library(fileName, "the SDL library");
  LoadResult result;
#define NV1_SDL_BIND(name) library.Bind(result.functions.name, "SDL_" #name);
  NV1_SDL_FUNCTIONS(NV1_SDL_BIND)
#undef NV1_SDL_BIND
  result.error = library.error();
  if (!result.error.empty()) result.functions = {};
  return result;
}

struct Loader {
  std::mutex mutex;
  std::string fileName = SdlLibrary::kFileName;
  std::optional<LoadResult> result;
  SdlFunctions loaded;  // what Loaded() hands out, copied from a load that succeeded
};

// Never destroyed: SDL may be called from static destructors of what it made.
Loader& TheLoader() {
  static Loader* loader = new Loader;
  return *loader;
}

}  // namespace

const SdlFunctions* SdlLibrary::Load(std::string* error) {
  Loader& loader = TheLoader();
  std::lock_guard lock(loader.mutex);
  if (!loader.result) {
    loader.result = OpenLibrary(loader.fileName);
    if (loader.result->error.empty()) loader.loaded = loader.result->functions;
  }
  if (!loader.result->error.empty()) {
    if (error) *error = loader.result->error;
    return nullptr;
  }
  return &loader.loaded;
}

const SdlFunctions& SdlLibrary::Loaded() { return TheLoader().loaded; }

bool SdlLibrary::LoadStarted() {
  Loader& loader = TheLoader();
  std::lock_guard lock(loader.mutex);
  return loader.result.has_value();
}

void SdlLibrary::ResetForTests(std::string fileName) {
  Loader& loader = TheLoader();
  std::lock_guard lock(loader.mutex);
  loader.result.reset();
  loader.fileName = std::move(fileName);
}

}  // namespace nv1
