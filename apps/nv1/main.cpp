// The game's entry point. Replaced by the real driver with the engine core.
#include <cstdio>
#include <cstring>

#include "src/app/BuildInfo.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("nv1 %s\n", nv1::game::BuildVersion());
      return 0;
    }
  }
  return 0;
}
