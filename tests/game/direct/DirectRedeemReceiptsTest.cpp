/*
 * Follows a gift-code reward from the host's result to the player's data: a receipt is written to
 * disk, the items are credited to the CoreData, and the receipt is rewritten as committed. The
 * fixture builds a new DirectRedeemReceipts for nearly every call, so what carries over between
 * calls is the player data and the receipt folder, not object memory. Callbacks are recorded in
 * the fixture's vectors and counter, where the tests read them back. Recovery is checked by
 * placing unfinished receipts in the folder first, and whole-file writing by killing a writer
 * again and again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/crypto/Hash.h"
#include "engine/storage/AtomicFile.h"
#include "game/direct/DirectErrors.h"
#include "game/direct/DirectRedeemReceipts.h"
#include "game/player/save/CoreData.h"
#include "tests/game/direct/KillMidWrite.h"
#include "tests/game/player/save/CoreDataTestSupport.h"

namespace {

using game::CoreData;
using game::DirectRedeemReceipt;
using game::DirectRedeemReceipts;
using game::GiftCodeRewardItem;

class DirectRedeemReceiptsTest : public testing_support::SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    data = NewData();
    // The first value is the coin count, so every test starts from 100 coins and a 500-coin reward
    // ends at 600.
    data->SetResourceValues({100, 0, 0, 0, 0, 0, 0, 0, 0});
    data->PersistGameData();
  }

  // The context holds a raw pointer to the fixture's data and lambdas that capture the fixture, so
  // the returned object must not outlive the test.
  DirectRedeemReceipts Receipts(const std::string& account = "acc") {
    DirectRedeemReceipts::Context context;
    context.dataFolder = folder.Path();
    context.account = account;
    context.data = data.get();
    context.warning = [this](std::string_view code) { warnings.emplace_back(code); };
    context.diagnostic = [this](std::string_view phase, std::string_view reason) {
      diagnostics.push_back(std::string(phase) + "/" + std::string(reason));
    };
    // Joins the items in the order they are given, each closed by a semicolon: 500 of item 1 and 2
    // of item 3 give "1x500;3x2;".
    context.rewardSummary = [](const std::vector<GiftCodeRewardItem>& items) {
      std::string text;
      for (const GiftCodeRewardItem& item : items) text += std::to_string(item.ItemId) + "x" + std::to_string(item.Amount) + ";";
      return text;
    };
    context.refreshDisplay = [this] {
      // Counted before the throw, so a refresh that fails is counted as well.
      ++refreshes;
      if (failRefresh) throw std::runtime_error("no canvas");
    };
    context.requestSave = [this](std::string_view reason) { saves.emplace_back(reason); };
    return DirectRedeemReceipts(std::move(context));
  }

  // The receipt must already exist, since the result of ReadAll is dereferenced directly.
  DirectRedeemReceipt ReadReceipt(const std::string& key) {
    return DirectRedeemReceipt::FromJson(engine::ReadObject(*engine::AtomicFile::ReadAll(Receipts().ReceiptPath(key))));
  }

  // Leaves the status at its default, which reads back as "received". This is the state between
  // the first write of a receipt and its commit, the one recovery looks for.
  void WriteReceivedReceipt(const std::string& key, const std::string& rewardJson, const std::string& owner = "acc") {
    DirectRedeemReceipt receipt;
    receipt.transactionKey = key;
    receipt.rewardJson = rewardJson;
    receipt.owner = owner;
    receipt.sessionGeneration = 3;
    receipt.receivedAt = 1;
    Receipts().WriteReceipt(Receipts().ReceiptPath(key), receipt);
  }

  std::unique_ptr<CoreData> data;
  std::vector<std::string> warnings, diagnostics, saves;
  int refreshes = 0;
  bool failRefresh = false;
};

TEST_F(DirectRedeemReceiptsTest, ReceiptNameIsTheUppercaseDigestOfTheKey) {
  std::string key;
  // Searches for a key whose digest starts with the bytes AB 01. The first shows that letters are
  // written in upper case, the second that a byte below 16 keeps its leading zero.
  for (int n = 0; key.empty(); ++n) {
    const engine::Sha256Digest digest = engine::Sha256("gift-" + std::to_string(n));
    if (digest[0] == 0xAB && digest[1] == 0x01) key = "gift-" + std::to_string(n);
  }
  const std::filesystem::path path = Receipts().ReceiptPath(key);
  EXPECT_EQ(path.parent_path(), folder / "orsdk-redeem-receipts");
  // AB01 covers two digest bytes and the 60 further digits the other 30, which makes the 32 bytes
  // of a SHA-256.
  EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex("AB01[0-9A-F]{60}\\.json"))) << path;
}

TEST_F(DirectRedeemReceiptsTest, ASuccessfulResultIsCreditedOnceAndItsReceiptEndsCommitted) {
  const auto outcome = Receipts().CreditRedeemResult("t-1", R"({"coins": 500, "row_breaker": 2})", 7);
  EXPECT_TRUE(outcome.IsSuccess);
  // The names have been turned into ids here: "coins" is item 1 and "row_breaker" is item 3.
  EXPECT_EQ(outcome.Message, "1x500;3x2;");
  ASSERT_EQ(outcome.Rewards.size(), 2u);
  EXPECT_EQ(outcome.Rewards[1].ItemId, 3);
  EXPECT_EQ(data->playerCoin, 600);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(saves, std::vector<std::string>{"redeem"});

  const DirectRedeemReceipt onDisk = ReadReceipt("t-1");
  EXPECT_EQ(onDisk.status, "committed");
  EXPECT_EQ(onDisk.owner, "acc");
  EXPECT_EQ(onDisk.sessionGeneration, 7);
  EXPECT_EQ(onDisk.receivedAt, testing_support::kMay2024Millis);
  EXPECT_EQ(onDisk.rewardJson, R"({"coins": 500, "row_breaker": 2})");

  // A new object and another session generation repeat the same key, so the earlier credit must be
  // recognised from stored state. The caller still gets a success with the same summary, while the
  // coins stay at 600.
  const auto again = Receipts().CreditRedeemResult("t-1", R"({"coins": 500, "row_breaker": 2})", 8);
  EXPECT_TRUE(again.IsSuccess);
  EXPECT_EQ(again.Message, outcome.Message);
  EXPECT_EQ(data->playerCoin, 600) << "credited once";
}

TEST_F(DirectRedeemReceiptsTest, AResultWithNothingCreditableLeavesAReceivedReceipt) {
  // The receipt is on disk even though the call throws, so the grant is not forgotten. An empty
  // reward text is stored as "{}".
  EXPECT_THROW((void)Receipts().CreditRedeemResult("t-2", "", 1), game::DirectDataError);
  EXPECT_EQ(ReadReceipt("t-2").status, "received");
  EXPECT_EQ(ReadReceipt("t-2").rewardJson, "{}");
  EXPECT_EQ(data->playerCoin, 100);
  EXPECT_TRUE(saves.empty());
}

// CommitReceipt is called directly with a receipt owned by someone other than "acc". The owner
// check has to stop it before any credit, so the coins remain 100.
TEST_F(DirectRedeemReceiptsTest, AReceiptOfAnotherAccountIsRefused) {
  DirectRedeemReceipt receipt;
  receipt.transactionKey = "t-3";
  receipt.rewardJson = R"({"1": 5})";
  receipt.owner = "someone-else";
  try {
    (void)Receipts().CommitReceipt(receipt);
    FAIL() << "committed another account's receipt";
  } catch (const game::DirectDataError& error) {
    EXPECT_EQ(error.Code(), "RECEIPT_ACCOUNT");
  }
  EXPECT_EQ(data->playerCoin, 100);
}

TEST_F(DirectRedeemReceiptsTest, AFailingDisplayRefreshIsOnlyADiagnostic) {
  failRefresh = true;
  // One reward carries two problems: "x" is no known item and is dropped with a warning, and the
  // refresh throws. The gold still counts as credited, so the result is a success and the save is
  // requested.
  EXPECT_TRUE(Receipts().CreditRedeemResult("t-4", R"({"gold": 1, "x": 1})", 1).IsSuccess);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"redeem/ui_refresh_failed"});
  EXPECT_EQ(warnings, std::vector<std::string>{"REWARD_ID"});
  EXPECT_EQ(saves, std::vector<std::string>{"redeem"});
}

TEST_F(DirectRedeemReceiptsTest, RecoveryCommitsOnlyTheBoundAccountsUnfinishedReceipts) {
  EXPECT_EQ(Receipts().RecoverRedeemReceipts(), 0) << "no folder yet";
  WriteReceivedReceipt("pending-a", R"({"coins": 10})");
  WriteReceivedReceipt("pending-b", R"({"breaker2": 1})");
  // Belongs to another account; if it were credited by mistake, the coin check below would be off
  // by 1000.
  WriteReceivedReceipt("foreign", R"({"coins": 1000})", "other");
  (void)Receipts().CreditRedeemResult("done", R"({"coins": 1})", 1);
  // Readable and owned by the bound account, but an amount of 0 leaves nothing to credit, so it
  // has to stay "received".
  WriteReceivedReceipt("nothing", R"({"coins": 0})");
  std::ofstream(folder / "orsdk-redeem-receipts" / "BROKEN.json") << "{\"transactionKey\":";
  std::ofstream(folder / "orsdk-redeem-receipts" / "notes.txt") << "not a receipt";
  // Crediting "done" has already requested a save, which must not be mixed up with those of the
  // recovery.
  saves.clear();

  EXPECT_EQ(Receipts().RecoverRedeemReceipts(), 2);
  // 100 at the start, 1 from "done" and 10 from "pending-a" make 111; "pending-b" adds a column
  // breaker instead of coins.
  EXPECT_EQ(data->playerCoin, 111);
  EXPECT_EQ(data->columnBreaker, 1);
  EXPECT_EQ(ReadReceipt("pending-a").status, "committed");
  EXPECT_EQ(ReadReceipt("pending-b").status, "committed");
  EXPECT_EQ(ReadReceipt("foreign").status, "received");
  EXPECT_EQ(ReadReceipt("nothing").status, "received");
  // Both entries have the same text, so the comparison does not depend on the order in which the
  // folder is listed.
  EXPECT_EQ(diagnostics, (std::vector<std::string>{"redeem/receipt_recovery_pending", "redeem/receipt_recovery_pending"}));
  EXPECT_EQ(saves, (std::vector<std::string>{"redeem", "redeem"}));

  diagnostics.clear();
  EXPECT_EQ(Receipts().RecoverRedeemReceipts(), 0) << "a second recovery finds nothing left";
  EXPECT_EQ(data->playerCoin, 111);
  EXPECT_EQ(Receipts("other").RecoverRedeemReceipts(), 1) << "the other account's receipt waits for it";
}

TEST_F(DirectRedeemReceiptsTest, AReceiptIsAlwaysWholeWhenTheWriterIsKilled) {
  const DirectRedeemReceipts receipts = Receipts();
  const std::filesystem::path path = receipts.ReceiptPath("kill");
  DirectRedeemReceipt receipt;
  receipt.transactionKey = "kill";
  receipt.owner = "acc";
  // Written before any child starts, so that the check finds a readable file even if the first
  // writer dies before finishing a write.
  receipts.WriteReceipt(path, receipt);
  std::int64_t lastSeen = 0;
  testing_support::KillWriterRepeatedly(
      30, 99, 12000,
      [&] {
        DirectRedeemReceipt next = receipt;
        next.receivedAt = lastSeen;  // the child starts from what the parent last saw
        for (;;) {
          ++next.receivedAt;
          // The reward text is derived from receivedAt, so a file mixing two writes would show: 41
          // must come with {"coins": 41}.
          next.rewardJson = "{\"coins\": " + std::to_string(next.receivedAt) + "}";
          receipts.WriteReceipt(path, next);
        }
      },
      [&](int round) {
        DirectRedeemReceipt read;
        ASSERT_NO_THROW(read = DirectRedeemReceipt::FromJson(engine::ReadObject(*engine::AtomicFile::ReadAll(path))))
            << "round " << round;
        // A kill may lose the write in progress, but a receipt that was already read may not be
        // replaced by an older one.
        ASSERT_GE(read.receivedAt, lastSeen);
        // Zero means that the file is still the parent's first receipt, whose reward text was not
        // derived from the counter.
        if (read.receivedAt > 0) {
          ASSERT_EQ(read.rewardJson, "{\"coins\": " + std::to_string(read.receivedAt) + "}");
        }
        lastSeen = read.receivedAt;
      });
}

}  // namespace
