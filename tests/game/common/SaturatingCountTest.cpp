/*
 * Checks that adding a gain stops at a ceiling without integer overflow.
 */
#include "game/common/SaturatingCount.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

TEST(SaturatingCountTest, GainsStopAtTheCeilingAndNeverWrap) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int value;
    int gain;
    int expected;
  };
  // A value already above the ceiling is kept rather than cut down, and a negative gain changes
  // nothing: 40 with -5 stays 40.
  for (const Case& c : {Case{10, 5, 15}, Case{kCoinCeiling - 1, 1, kCoinCeiling}, Case{kCoinCeiling - 1, 2, kCoinCeiling},
                        Case{300, kMax, kCoinCeiling}, Case{kMax, kMax, kMax}, Case{kCoinCeiling + 7, 1, kCoinCeiling + 7},
                        Case{-20, 5, -15}, Case{40, -5, 40}}) {
    EXPECT_EQ(AddSaturating(c.value, c.gain, kCoinCeiling), c.expected) << c.value << " + " << c.gain;
  }
}

}  // namespace
}  // namespace game
