/*
 * Checks that development tokens verify with the key, audience, time, product and order they were
 * made for, and are refused when one of these differs. No clock is read: the claims carry fixed
 * times and the verifier is handed the current one, so the results do not depend on when the tests
 * run.
 */
#include "tools/gameserver/DevTokens.h"

#include <gtest/gtest.h>

namespace {

using namespace gameserver;

// Valid from 1000 until 2000; the tests take 1500 as a moment inside that span.
DevIdTokenClaims Claims() {
  DevIdTokenClaims claims;
  claims.subject = "sub-1";
  claims.name = "Ann";
  claims.nonce = "n";
  claims.audience = "client";
  claims.issuedAt = 1000;
  claims.expiresAt = 2000;
  return claims;
}

TEST(DevTokensTest, Base64UrlRoundTripsAndRefusesOtherAlphabets) {
  // Lengths 0 to 3 cover every remainder of a division by three, on which the length of the last
  // base64 group depends. The last string needs its explicit length because it holds a zero byte.
  for (const std::string& bytes : {std::string(""), std::string("f"), std::string("fo"), std::string("foo"),
                                  std::string("\xfb\xff\x00", 3)}) {
    EXPECT_EQ(Base64UrlDecode(Base64UrlEncode(bytes)), bytes);
  }
  // Standard base64 writes these two bytes as "+/8", which the decoder must refuse, as it must the
  // padding further down.
  EXPECT_EQ(Base64UrlEncode("\xfb\xff"), "-_8");
  EXPECT_FALSE(Base64UrlDecode("+/8").has_value());
  EXPECT_FALSE(Base64UrlDecode("Zm9v=").has_value());
}

TEST(DevTokensTest, IdTokenVerifiesOnlyWithItsKeyAudienceAndLifetime) {
  const std::string token = MintDevIdToken(Claims(), "key");
  std::string error;
  const auto claims = VerifyDevIdToken(token, "key", "client", 1500, error);
  ASSERT_TRUE(claims.has_value()) << error;
  EXPECT_EQ(claims->subject, "sub-1");
  EXPECT_EQ(claims->nonce, "n");

  struct Case {
    std::string token;
    std::string key;
    std::string audience;
    std::int64_t now;
    const char* reason;
  };
  // Each row changes one thing about the valid call. A time equal to expiresAt (2000) already
  // counts as expired, and the last two rows have two and four dot-separated parts instead of
  // three.
  const Case refused[] = {
      {token, "other-key", "client", 1500, "signature"},
      {token, "key", "other-client", 1500, "another client"},
      {token, "key", "client", 2000, "expired"},
      {token.substr(0, token.rfind('.')), "key", "client", 1500, "not a JWT"},
      {token + ".x", "key", "client", 1500, "not a JWT"},
  };
  for (const Case& c : refused) {
    error.clear();
    EXPECT_FALSE(VerifyDevIdToken(c.token, c.key, c.audience, c.now, error).has_value()) << c.reason;
    // Matching the message shows that the intended check refused the token and not an earlier one.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(DevTokensTest, StoreReceiptNamesItsProductAndStoreOrder) {
  const std::string receipt = MintDevStoreReceipt("coins_small", "GPA.1", "store-key");
  EXPECT_TRUE(VerifyDevStoreReceipt(receipt, "coins_small", "GPA.1", "store-key"));
  EXPECT_FALSE(VerifyDevStoreReceipt(receipt, "coins_big", "GPA.1", "store-key"));
  EXPECT_FALSE(VerifyDevStoreReceipt(receipt, "coins_small", "GPA.2", "store-key"));
  EXPECT_FALSE(VerifyDevStoreReceipt(receipt, "coins_small", "GPA.1", "other-key"));
  EXPECT_FALSE(VerifyDevStoreReceipt(receipt, "coins_small", "GPA.1", ""));
}

}  // namespace
