/*
 * Exposes NV1_BUILD_VERSION and NV1_BUILD_TYPE, fixed at compile time.
 */
#include "src/app/BuildInfo.h"

namespace nv1::game {
const char* BuildVersion() { return NV1_BUILD_VERSION; }
const char* BuildType() { return NV1_BUILD_TYPE; }
}  // namespace nv1::game
