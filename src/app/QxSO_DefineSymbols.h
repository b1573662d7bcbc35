#pragma once
// The build configuration asset: the platform and channel a build targets and its define
// symbols. Authored with the content; the running game never reads it.
#include <string>
#include <vector>

#include "engine/assets/Reflector.h"

namespace nv1::game {

struct QxSO_DefineSymbols {
  int32_t platformType = 0;
  int32_t channelId = 0;
  std::vector<std::string> defineSymbolsArray;

  void Reflect(Reflector& r) {
    r.Field("platformType", platformType);
    r.Field("channelId", channelId);
    r.Field("defineSymbolsArray", defineSymbolsArray);
  }
};

}  // namespace nv1::game
