// The store stand-in's receipts, checked by the reference game server's own verification.

#include "platform/billing/DevStoreReceipt.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/gameserver/DevTokens.h"

namespace {

// One receipt is minted and then checked several times, so the checks differ only in what the
// verifier is told to expect.
TEST(DevStoreReceipt, TheGameServerAcceptsItOnlyForItsKeyProductAndStoreOrder) {
  const std::string receipt = platform::billing::MintDevStoreReceipt("com.vantaro.coins.slot3", "GPA.1234", "key-1");
  EXPECT_TRUE(receipt.starts_with("dev."));
  EXPECT_EQ(receipt.find('='), std::string::npos) << "base64url without padding";

  struct Check {
    const char* product;
    const char* order;
    const char* key;
    bool accepted;
  };
  // The first row repeats the minted values. Each later row changes exactly one of key, product
  // and order, so a rejection can be laid to that one field.
  const Check checks[] = {
      {"com.vantaro.coins.slot3", "GPA.1234", "key-1", true},
      {"com.vantaro.coins.slot3", "GPA.1234", "key-2", false},
      {"com.vantaro.coins.slot4", "GPA.1234", "key-1", false},
      {"com.vantaro.coins.slot3", "GPA.9999", "key-1", false},
  };
  for (const Check& check : checks) {
    EXPECT_EQ(gameserver::VerifyDevStoreReceipt(receipt, check.product, check.order, check.key), check.accepted)
        << check.product << " " << check.order << " " << check.key;
  }
}

TEST(DevStoreReceipt, WithoutAKeyNothingIsMinted) {
  // Product and order are both filled in, which leaves the empty key as the reason for the throw.
  EXPECT_THROW((void)platform::billing::MintDevStoreReceipt("p", "o", ""), std::invalid_argument);
}

}  // namespace
