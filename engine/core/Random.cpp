/*
 * Produces pseudo-random numbers from two separate streams, so that presentation draws never shift
 * the sequence that game logic sees. Both streams use the same helpers, RangeOf and ValueOf, which
 * turn raw 32-bit outputs into bounded integers and floats by way of Below. Each stream is created
 * on first use from the default seed, and Random::Seed restarts the two together. Nothing here
 * locks, so draws must not overlap between threads.
 */
#include "engine/core/Random.h"

namespace nv1 {
namespace {

struct Pcg32 {
  uint64_t state = 0;
  uint64_t inc = 0;
  uint64_t seed = Random::kDefaultSeed;

  void Seed(uint64_t s) {
    seed = s;
    state = 0;
    // The increment must be odd for the state to run through its full period of 2^64, hence the
    // low bit.
    inc = (s << 1u) | 1u;
    Next();
    state += s;
    Next();
  }
  uint32_t Next() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by rot. The & 31 turns a left shift of 32, undefined for a 32-bit value, into
    // 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  // Unbiased integer in [0, bound) by rejection (Lemire's method).
  uint32_t Below(uint32_t bound) {
    uint64_t m = static_cast<uint64_t>(Next()) * bound;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < bound) {
      // This is 2^32 mod bound, the count of low values to redraw: for bound 6 it is 4, so 0 to 3
      // are rejected. It is below bound, so the division is needed only when low < bound.
      uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
      while (low < threshold) {
        m = static_cast<uint64_t>(Next()) * bound;
        low = static_cast<uint32_t>(m);
      }
    }
    return static_cast<uint32_t>(m >> 32);
  }
};

Pcg32& Generator() {
  static Pcg32 g = [] {
    Pcg32 p;
    p.Seed(Random::kDefaultSeed);
    return p;
  }();
  return g;
}

// Its own increment (an odd constant mixed into the seed) keeps it off the main stream's
// sequence even though both start from one seed.
constexpr uint64_t kCosmeticStreamMix = 0x9e3779b97f4a7c15ULL;

Pcg32& CosmeticGenerator() {
  static Pcg32 g = [] {
    Pcg32 p;
    p.Seed(Random::kDefaultSeed ^ kCosmeticStreamMix);
    return p;
  }();
  return g;
}

int RangeOf(Pcg32& g, int minInclusive, int maxExclusive) {
  // An empty range returns without drawing, so the stream does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  // The width of [INT_MIN, INT_MAX) needs 32 unsigned bits.
  uint32_t width = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + g.Below(width));
}

float ValueOf(Pcg32& g) {
  // 24 random bits over [0, 2^24], so both ends can be drawn.
  return static_cast<float>(g.Below((1u << 24) + 1)) / static_cast<float>(1u << 24);
}

}  // namespace

void Random::Seed(uint64_t seed) {
  Generator().Seed(seed);
  CosmeticGenerator().Seed(seed ^ kCosmeticStreamMix);
}
uint64_t Random::CurrentSeed() { return Generator().seed; }
void Random::Reset() { Seed(kDefaultSeed); }
uint32_t Random::NextUInt32() { return Generator().Next(); }
uint64_t Random::State() { return Generator().state; }

int Random::Range(int minInclusive, int maxExclusive) { return RangeOf(Generator(), minInclusive, maxExclusive); }

float Random::Value() { return ValueOf(Generator()); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

int Random::CosmeticRange(int minInclusive, int maxExclusive) {
  return RangeOf(CosmeticGenerator(), minInclusive, maxExclusive);
}

float Random::CosmeticRange(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * ValueOf(CosmeticGenerator());
}

}  // namespace nv1
