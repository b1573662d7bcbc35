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
  // Where the generator stands: two runs whose states are equal draw the same numbers from here
  // on (replay checks hash it every frame).
  static uint64_t State();
  // A second stream, for draws that only change what is seen or heard (a shake, an effect's
  // variant or spot, a sound's variant). Seed and Reset start it from the same seed, so a
  // seeded run still replays, but however often the presentation draws, the battle's own
  // stream above stays where it is.
  static int CosmeticRange(int minInclusive, int maxExclusive);
  static float CosmeticRange(float minInclusive, float maxInclusive);
  // Back to the default seed (tests).
  static void Reset();

  static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
};

}  // namespace nv1
