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
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  // Unbiased integer in [0, bound) by rejection (Lemire's method).
  uint32_t Below(uint32_t bound) {
    uint64_t m = static_cast<uint64_t>(Next()) * bound;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < bound) {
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

}  // namespace

void Random::Seed(uint64_t seed) { Generator().Seed(seed); }
uint64_t Random::CurrentSeed() { return Generator().seed; }
void Random::Reset() { Generator().Seed(kDefaultSeed); }
uint32_t Random::NextUInt32() { return Generator().Next(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The width of [INT_MIN, INT_MAX) needs 32 unsigned bits.
  uint32_t width = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + Generator().Below(width));
}

float Random::Value() {
  // 24 random bits over [0, 2^24], so both ends can be drawn.
  return static_cast<float>(Generator().Below((1u << 24) + 1)) / static_cast<float>(1u << 24);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace nv1
