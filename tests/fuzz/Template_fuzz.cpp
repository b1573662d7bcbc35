// The template readers on arbitrary text: the first byte picks an interface or animation
// template (an object tree of the game's own components, read as the package reads one, with
// no asset able to load) or an animator controller (the clips of a character's animations).
// Anything but an InvalidDataError escaping the reader is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/EngineModules.h"
#include "engine/anim/AnimatorControllerAssetTraits.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/AssetPackage.h"
#include "engine/assets/Template.h"
#include "engine/core/Errors.h"
#include "src/startup/Nv1GameComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    nv1::EngineModules::Install();
    nv1::game::Nv1GameComponents::Register();
    return true;
  }();
  (void)once;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    if ((data[0] & 1) == 0) {
      nv1::AssetDependencies none(nullptr, "fuzz.prefab");
      auto parsed = nv1::Template::Parse(text, "fuzz.prefab", none);
      if (!parsed || parsed->roots().empty()) __builtin_trap();
    } else {
      nv1::AssetEntry entry;
      entry.path = "Assets/fuzz.controller";
      entry.kind = "animatorController";
      nv1::AssetDependencies none(nullptr, entry.path);
      nv1::AssetLoadRequest request{entry, {data + 1, size - 1}, none};
      if (!nv1::AssetTraits<nv1::AnimatorController>::Load(request)) __builtin_trap();
    }
  } catch (const nv1::InvalidDataError&) {
  }
  return 0;
}
