/*
 * Checks unpadded, URL-safe Base64 in both directions, with refused input decoding to an empty
 * optional, and compares one HMAC-SHA-256 with its published value.
 */
#include "engine/crypto/Base64Url.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Hash.h"

TEST(Base64UrlTest, RoundTripsEveryTailLengthAndRefusesOtherAlphabetsAndPadding) {
  // The last input needs its explicit length, or the string would stop before the zero byte.
  for (const std::string& bytes : {std::string(""), std::string("f"), std::string("fo"), std::string("foo"),
                                   std::string("\xfb\xff\x00", 3)}) {
    EXPECT_EQ(engine::Base64UrlDecode(engine::Base64UrlEncode(bytes)), bytes);
  }
  EXPECT_EQ(engine::Base64UrlEncode("foobar"), "Zm9vYmFy");
  // The bits 111110 111111 1111(00) are 62, 63 and 60, giving '-', '_' and '8'.
  EXPECT_EQ(engine::Base64UrlEncode("\xfb\xff"), "-_8");
  EXPECT_FALSE(engine::Base64UrlDecode("+/8").has_value());
  EXPECT_FALSE(engine::Base64UrlDecode("Zm9v=").has_value());
  EXPECT_FALSE(engine::Base64UrlDecode("Zm9").has_value()) << "a last character with bits left over";
  EXPECT_FALSE(engine::Base64UrlDecode("Z").has_value()) << "one character cannot end a byte";
}

TEST(HmacTest, MatchesRfc4231TestCase2) {
  const std::string mac = engine::HmacSha256("Jefe", "what do ya want for nothing?");
  ASSERT_EQ(mac.size(), 32u);
  EXPECT_EQ(engine::ToHex({reinterpret_cast<const std::uint8_t*>(mac.data()), mac.size()}),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}
