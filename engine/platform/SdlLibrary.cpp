#include "engine/platform/SdlLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace nv1 {
namespace {

void BindSdl(SharedLibrary& library, SdlFunctions& functions) {
#define NV1_SDL_BIND(name) library.Bind(functions.name, "SDL_" #name);
  NV1_SDL_FUNCTIONS(NV1_SDL_BIND)
#undef NV1_SDL_BIND
}

// Never destroyed, nor unloaded: windows, textures and the sound device refer into the library
// until exit, and SDL may be called from static destructors of what it made.
OnDemandLibrary<SdlFunctions>& Library() {
  static auto* library = new OnDemandLibrary<SdlFunctions>(SdlLibrary::kFileName, "the SDL library", &BindSdl);
  return *library;
}

}  // namespace

const SdlFunctions* SdlLibrary::Load(std::string* error) { return Library().Load(error); }
const SdlFunctions& SdlLibrary::Loaded() { return Library().Loaded(); }
bool SdlLibrary::LoadStarted() { return Library().LoadStarted(); }
void SdlLibrary::ResetForTests(std::string fileName) { Library().ResetForTests(std::move(fileName)); }

}  // namespace nv1
