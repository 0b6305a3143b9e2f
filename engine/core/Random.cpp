/*
 * Implements xoshiro256** over four state words filled by SplitMix64, and two process-wide streams
 * built on it. Integer and float draws both go through NextBits, so the order and number of draws
 * decide what comes next. The static Random methods forward to the rules' stream, except
 * Presentation, which hands out the other one.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Needs k from 1 to 63, since a shift by 64 is undefined; the callers pass 7 and 45.
std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr std::uint64_t kDefaultSeed = 0x5EED5EEDULL;
// Keeps the presentation stream apart from the rules' one under the same seed.
constexpr std::uint64_t kPresentationSalt = 0xC0FFEE0DDBA11ULL;

RandomStream& Rules() {
  // Built on first use with a fixed seed, so draws made before any Seed call repeat from run to
  // run too.
  static RandomStream stream(kDefaultSeed);
  return stream;
}

}  // namespace

void RandomStream::Seed(std::uint64_t seed) noexcept {
  // SplitMix64 advances the local copy of the seed, so each word gets a different value. The state
  // therefore can't become all zero, which the generator could never leave.
  for (auto& word : state_) word = SplitMix64(seed);
}

std::uint64_t RandomStream::NextBits() noexcept {
  auto& s = state_;
  const std::uint64_t result = RotateLeft(s[1] * 5, 7) * 9;
  // Taken before s[1] changes below; the order of these steps is part of the sequence.
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = RotateLeft(s[3], 45);
  return result;
}

int RandomStream::Range(int minInclusive, int maxExclusive) noexcept {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, because INT_MIN to INT_MAX would overflow an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps the draw unbiased for spans that do not divide 2^64.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  std::uint64_t bits;
  do {
    bits = NextBits();
  } while (bits >= limit);
  // Range(-2, 4) has span 6; a remainder of 5 gives 3, the largest result.
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(bits % span));
}

float RandomStream::Value() noexcept {
  // 24 high bits give every float in [0, 1) with a representable step.
  return static_cast<float>(NextBits() >> 40) * (1.0f / 16777216.0f);
}

float RandomStream::Range(float minInclusive, float maxInclusive) noexcept {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

void Random::Seed(std::uint64_t seed) {
  Rules().Seed(seed);
  Presentation().Seed(seed ^ kPresentationSalt);
}

std::uint64_t Random::NextBits() { return Rules().NextBits(); }
int Random::Range(int minInclusive, int maxExclusive) { return Rules().Range(minInclusive, maxExclusive); }
float Random::Value() { return Rules().Value(); }
float Random::Range(float minInclusive, float maxInclusive) { return Rules().Range(minInclusive, maxInclusive); }

RandomStream& Random::Presentation() {
  static RandomStream stream(kDefaultSeed ^ kPresentationSalt);
  return stream;
}

}  // namespace engine
