#include "engine/crypto/SecureRandom.h"

#include <gtest/gtest.h>

#include <array>

TEST(SecureRandomTest, GivesExactlyTheBytesAskedForAndFreshOnes) {
  EXPECT_TRUE(engine::SecureRandomBytes(0).empty());
  EXPECT_EQ(engine::SecureRandomBytes(1).size(), 1u);
  EXPECT_EQ(engine::SecureRandomBytes(4097).size(), 4097u);
  EXPECT_NE(engine::SecureRandomBytes(32), engine::SecureRandomBytes(32));

  // Over 64 KiB every byte value turns up; a buffer left unfilled or filled with a
  // pattern would not.
  std::array<int, 256> seen{};
  for (std::uint8_t b : engine::SecureRandomBytes(65536)) ++seen[b];
  for (int count : seen) EXPECT_GT(count, 0);
}
