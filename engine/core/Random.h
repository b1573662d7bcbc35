#pragma once
// The engine's one random generator (PCG32). Every draw in the game goes through it, so a
// seed (--seed) replays a run exactly. Not for secrets: see engine/platform for secure bytes.
#include <cstdint>

namespace nv1 {

class Random {
 public:
  static void Seed(uint64_t seed);
  // The seed last given (or the default one).
  static uint64_t CurrentSeed();
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float Value();
  static uint32_t NextUInt32();
  // Back to the default seed (tests).
  static void Reset();

  static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
};

}  // namespace nv1
