#pragma once

#include <array>
#include <cstdint>

namespace engine {

// One xoshiro256** sequence, seeded through splitmix64: small, fast, and its output for
// a given seed is fixed forever, so recorded seeds stay meaningful.
class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed) noexcept { Seed(seed); }
  void Seed(std::uint64_t seed) noexcept;
  std::uint64_t NextBits() noexcept;
  // Uniform integer in [minInclusive, maxExclusive); minInclusive for an empty range.
  int Range(int minInclusive, int maxExclusive) noexcept;
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive) noexcept;
  // Uniform float in [0, 1).
  float Value() noexcept;

 private:
  std::array<std::uint64_t, 4> state_{};
};

// The one source of randomness for everything the game rules draw. Seed it and a run
// replays exactly; nothing in the rules may use another generator.
//
// What only shows (particles) draws from Presentation(), a second stream that Seed
// reseeds from the same seed: a seeded run replays its looks too, and showing more or
// fewer effects never moves a rule's draw.
class Random {
 public:
  // Reseeds both the rules' stream and the presentation stream.
  static void Seed(std::uint64_t seed);

  // Uniform integer in [minInclusive, maxExclusive). Returns minInclusive when the
  // range is empty (max <= min), matching what callers with a one-value range expect.
  static int Range(int minInclusive, int maxExclusive);

  // Uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);

  // Uniform float in [0, 1).
  static float Value();

  static std::uint64_t NextBits();

  [[nodiscard]] static RandomStream& Presentation();
};

}  // namespace engine
