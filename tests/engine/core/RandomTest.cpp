/*
 * Checks that a seed replays its sequence and that draws stay within half-open ranges. The
 * generator is shared static state, so both cases seed it first.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Draw(std::uint64_t seed, int count) {
  engine::Random::Seed(seed);
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(engine::Random::Range(0, 1000));
  return values;
}

TEST(RandomTest, SameSeedReplaysAndOtherSeedDiffers) {
  EXPECT_EQ(Draw(42, 50), Draw(42, 50));
  EXPECT_NE(Draw(42, 50), Draw(43, 50));
}

TEST(RandomTest, RangesStayInsideTheirBounds) {
  engine::Random::Seed(7);
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 6000; ++i) {
    const int v = engine::Random::Range(1, 7);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 7);
    ++seen[v - 1];
    const float f = engine::Random::Value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
  // 6000 rolls give about 1000 per face, which leaves 800 a wide margin.
  for (int count : seen) EXPECT_GT(count, 800) << "a face of the die is badly under-drawn";
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  EXPECT_EQ(engine::Random::Range(5, 2), 5);
}

}  // namespace
