#pragma once

#include <cstdint>

namespace engine {

// The one source of randomness for everything the game rules draw. Seed it and a run
// replays exactly; nothing in the rules may use another generator.
//
// The generator is xoshiro256** seeded through splitmix64: small, fast, and its output
// for a given seed is fixed forever, so recorded seeds stay meaningful.
class Random {
 public:
  static void Seed(std::uint64_t seed);

  // Uniform integer in [minInclusive, maxExclusive). Returns minInclusive when the
  // range is empty (max <= min), matching what callers with a one-value range expect.
  static int Range(int minInclusive, int maxExclusive);

  // Uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);

  // Uniform float in [0, 1).
  static float Value();

  static std::uint64_t NextBits();
};

}  // namespace engine
