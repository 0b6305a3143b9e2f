/*
 * Checks that an account's ledger on disk keeps one record per kind and key of credit, refuses a
 * changed repeat, and can name the credits that two lists of processed keys lack.
 */
#include "game/direct/DirectCreditLedger.h"

#include <gtest/gtest.h>

#include "tests/engine/storage/TemporaryFolder.h"
#include "tests/game/direct/ErrorCodes.h"

namespace game {
namespace {

using testing_support::DataErrorCode;
using testing_support::TemporaryFolder;

TEST(DirectCreditLedgerTest, RecordsEachCreditOnceAndNamesThoseAProcessedListLacks) {
  TemporaryFolder folder;
  const DirectCreditLedger ledger(folder.Path(), "player-1");
  EXPECT_TRUE(ledger.Credits().empty()) << "no file yet";

  // The flag separates purchases (false) from redemptions (true), so the two tx-1 credits are
  // different facts. The loop records purchase twice, and the repeat adds nothing.
  const DirectCredit purchase{false, "tx-1", {{1, 500}, {3, 2}}};
  const DirectCredit redeem{true, "tx-1", {{1, 100}}};
  const DirectCredit otherRedeem{true, "gift-2", {{9, 1}}};
  for (const DirectCredit& credit : {purchase, redeem, otherRedeem, purchase}) ledger.Record(credit);

  EXPECT_EQ(ledger.Credits(), (std::vector<DirectCredit>{purchase, otherRedeem, redeem}))
      << "one fact per kind and key, in the ledger's key order";
  // The first list holds purchase keys and the second redemption keys, so only the tx-1 redemption
  // is left over.
  EXPECT_EQ(ledger.CreditsMissingFrom({"tx-1"}, {"gift-2"}), std::vector<DirectCredit>{redeem})
      << "a purchase key does not stand for the redemption of the same key";
  EXPECT_EQ(DirectCreditLedger(folder.Path(), "player-1").Credits().size(), 3u) << "kept on disk";
  EXPECT_TRUE(DirectCreditLedger(folder.Path(), "player-2").Credits().empty()) << "one ledger per account";
}

TEST(DirectCreditLedgerTest, TheSameKeyWithOtherRewardsIsRefusedAndLeavesTheRecordAsItWas) {
  TemporaryFolder folder;
  const DirectCreditLedger ledger(folder.Path(), "player-1");
  ledger.Record({false, "tx-1", {{1, 500}}});
  // A repeat passes only with equal rewards; 600 against the recorded 500 is a conflict.
  EXPECT_EQ(DataErrorCode([&] { ledger.Record({false, "tx-1", {{1, 600}}}); }), "FACT_KEY_CONFLICT");
  EXPECT_EQ(ledger.Credits(), (std::vector<DirectCredit>{{false, "tx-1", {{1, 500}}}}));
}

}  // namespace
}  // namespace game
