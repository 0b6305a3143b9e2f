/*
 * Checks that new ids are 32 lowercase hex digits without dashes, and that a hundred of them all
 * differ.
 */
#include "engine/crypto/Guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

TEST(GuidTest, IsThirtyTwoLowercaseHexDigitsAndFresh) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string guid = engine::NewGuidHex();
    ASSERT_TRUE(std::regex_match(guid, std::regex("[0-9a-f]{32}"))) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 100u);
}
