// Gift-code redemptions through the real bootstrap flow against a scripted host.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/json/StrictJson.h"
#include "engine/storage/AtomicFile.h"
#include "game/direct/DirectRedeemReceipts.h"
#include "tests/game/direct/DirectPurchaseFlowFixture.h"

namespace game {
namespace {

constexpr std::string_view kTimedOut = "Redeem request timed out. The request is still pending.";
constexpr std::string_view kPending = "Redeemed, but reward delivery is pending. Please try again later.";

// What the redeem callback was told. The defaulted comparison lets whole lists of answers be
// compared at once.
struct Answer {
  bool success = false;
  std::string message;
  bool operator==(const Answer&) const = default;
};

class DirectRedeemFlowTest : public testing_support::DirectPurchaseFlowTest {
 protected:
  // Redeems through the flow; the answers land in `answers`.
  void Redeem(DirectSdkBootstrapFlow& flow, const std::string& code) {
    // The callback may run during this call, for a refused code, or later, when the result or the
    // timeout arrives. It writes to the fixture, which must therefore still exist.
    flow.Redeem(code, [this](bool success, const std::string& message) { answers.push_back({success, message}); });
  }
  // Puts rewardJson into a JSON string as it stands, so callers must pass it with its quotes
  // already escaped.
  static std::string Granted(std::string_view key, std::string_view rewardJson,
                             std::string_view authority = "DIRECT_GAMECENTER") {
    return R"({"ok":true,"transactionKey":")" + std::string(key) + R"(","authorityMode":")" + std::string(authority) +
           R"(","rewardJson":")" + std::string(rewardJson) + "\"}";
  }
  // Returns nullopt when there is no receipt file, which sets a grant that was never recorded
  // apart from one still "received".
  std::optional<std::string> ReceiptStatus(DirectSdkBootstrapFlow& flow, std::string_view key) {
    const auto text = engine::AtomicFile::ReadAll(flow.RedeemReceipts().ReceiptPath(key));
    if (!text) return std::nullopt;
    return engine::ReadObject(*text).at("status").get<std::string>();
  }

  std::vector<Answer> answers;
};

TEST_F(DirectRedeemFlowTest, AGrantedCodeIsCreditedThroughItsReceiptAndSummarised) {
  DirectSdkBootstrapFlow& flow = Ready();
  const int before = Data().GetPlayerCoin();
  // The three bytes E3 80 80 are the UTF-8 form of the ideographic space U+3000. It is trimmed
  // along with the ordinary space and the tab, so the host gets just "GIFT-1".
  Redeem(flow, " \t GIFT-1\xE3\x80\x80 ");
  EXPECT_EQ(host.redeemed, (std::vector<std::string>{"GIFT-1"}));
  EXPECT_TRUE(flow.redeemBusy);
  EXPECT_FALSE(flow.CanRedeem());

  Post("RedeemResult", Granted("rd-1", R"({\"coins\":500,\"breaker3\":2})"));
  // The summary uses display names, and "breaker3" appears as the row breaker.
  EXPECT_EQ(answers, (std::vector<Answer>{{true, "Coinsx500, Row Breakerx2"}}));
  EXPECT_EQ(Data().GetPlayerCoin(), before + 500);
  EXPECT_EQ(ReceiptStatus(flow, "rd-1"), "committed");
  EXPECT_EQ(saveReasons, (std::vector<std::string>{"redeem"}));
  EXPECT_TRUE(flow.CanRedeem());
}

TEST_F(DirectRedeemFlowTest, CodesTheFlowRefusesAreAnsweredAtOnceAndNeverReachTheHost) {
  // The instance exists but has not become ready, so the first code is refused as unavailable.
  DirectSdkBootstrapFlow* notReady = &DirectSdkBootstrapFlow::EnsureInstance();
  Redeem(*notReady, "GIFT");
  DirectSdkBootstrapFlow& flow = Ready();
  Redeem(flow, "   ");
  // One character above the limit of 128.
  Redeem(flow, std::string(129, 'A'));
  Redeem(flow, std::string(64, '\x41') + std::string(64, 'B'));  // 128 characters: sent
  // Refused because the code of 128 characters is still waiting for its result. That one has no
  // answer yet, which is why five calls give four answers.
  Redeem(flow, "SECOND");
  EXPECT_EQ(answers, (std::vector<Answer>{
                         {false, "A redeem request is already pending or services are unavailable."},
                         {false, "Please enter a redeem code."},
                         {false, "Redeem code is too long."},
                         {false, "A redeem request is already pending or services are unavailable."},
                     }));
  EXPECT_EQ(host.redeemed.size(), 1u);

  // The player is shown the flow's own sentence for an expired code, not the host's message, and
  // the upper-case word is recognised.
  Post("RedeemResult", R"({"ok":false,"errorCode":"SERVER_REJECTED","message":"Code EXPIRED yesterday"})");
  EXPECT_EQ(answers.back(), (Answer{false, "This gift code has expired."}));
  host.throwOnRedeem = true;
  Redeem(flow, "GIFT");
  EXPECT_EQ(answers.back(), (Answer{false, "Redeeming is unavailable. Please try again later."}));
  // The throwing host never took the request, so the flow must be free for the next code.
  EXPECT_FALSE(flow.redeemBusy);
}

TEST_F(DirectRedeemFlowTest, AResultWithoutARequestIsIgnored) {
  DirectSdkBootstrapFlow& flow = Ready();
  engine::log::Capture log;
  const int before = Data().GetPlayerCoin();
  // No code was sent, so a grant in proper form is only logged: no coins are added and no receipt
  // is written.
  Post("RedeemResult", Granted("rd-x", R"({\"coins\":500})"));
  EXPECT_TRUE(log.Contains("[OrvaneSDK host] redeem: unrequested_result"));
  EXPECT_EQ(Data().GetPlayerCoin(), before);
  EXPECT_FALSE(ReceiptStatus(flow, "rd-x"));
}

TEST_F(DirectRedeemFlowTest, AGrantThatCannotBeCreditedNowIsReportedAsPending) {
  DirectSdkBootstrapFlow& flow = Ready();
  Redeem(flow, "A");
  // The authority differs from the accepted one, so the grant is turned away before a receipt is
  // made.
  Post("RedeemResult", Granted("rd-2", R"({\"coins\":5})", "SERVER"));
  EXPECT_EQ(answers.back(), (Answer{false, std::string(kPending)}));
  EXPECT_FALSE(ReceiptStatus(flow, "rd-2")) << "an unauthorised grant leaves no receipt";

  // Nothing creditable: the receipt stays "received" for the next start-up's recovery.
  Redeem(flow, "B");
  // "gems" is no known item. The receipt is written before this comes to light, so it remains as
  // "received".
  Post("RedeemResult", Granted("rd-3", R"({\"gems\":5})"));
  EXPECT_EQ(answers.back(), (Answer{false, std::string(kPending)}));
  EXPECT_EQ(ReceiptStatus(flow, "rd-3"), "received");
  EXPECT_FALSE(flow.redeemBusy);
}

TEST_F(DirectRedeemFlowTest, AfterTheTimeoutTheLateGrantIsStillCreditedAndNoOtherCodeGoesOut) {
  DirectSdkBootstrapFlow& flow = Ready();
  const int before = Data().GetPlayerCoin();
  Redeem(flow, "SLOW");
  engine->RunFor(59.0);
  EXPECT_TRUE(answers.empty());
  // 59 seconds bring no answer and 60.5 do, so the timeout lies between the two.
  engine->RunFor(1.5);
  EXPECT_EQ(answers, (std::vector<Answer>{{false, std::string(kTimedOut)}}));
  // The timeout answers the player but does not close the request. The flow stays busy until the
  // host's result arrives, so no other code can be sent in the meantime.
  EXPECT_TRUE(flow.redeemBusy);
  Redeem(flow, "OTHER");
  EXPECT_EQ(answers.back(), (Answer{false, "A redeem request is already pending or services are unavailable."}));
  EXPECT_EQ(host.redeemed.size(), 1u);

  // The dialog has had its answer, so the late credit is announced by a floating coin text
  // instead; older texts are cleared to make that visible.
  FloatingTextManager::ClearRecent();
  Post("RedeemResult", Granted("rd-late", R"({\"coins\":300})"));
  EXPECT_EQ(Data().GetPlayerCoin(), before + 300);
  EXPECT_EQ(FloatingTextManager::RecentMessages(), (std::vector<std::string>{"coin +300"}));
  // The two are the timeout and the refusal of "OTHER"; the late grant adds none.
  EXPECT_EQ(answers.size(), 2u) << "the dialog was answered already";
  EXPECT_TRUE(flow.CanRedeem());
}

TEST_F(DirectRedeemFlowTest, TheTimeoutStillAnswersWhenTheHostStartedItsAttemptOverAfterABlock) {
  DirectSdkBootstrapFlow& flow = Ready();
  Redeem(flow, "SLOW");
  // A block followed by new progress makes the host's attempt begin again while a code is waiting.
  // Neither event may stop the timeout, or the player would never get an answer.
  Post("BootstrapBlocked", R"({"errorCode":"NETWORK"})");
  Post("BootstrapProgress", R"({"stage":"config_validating"})");
  engine->RunFor(61.0);
  EXPECT_EQ(answers, (std::vector<Answer>{{false, std::string(kTimedOut)}}));
}

TEST_F(DirectRedeemFlowTest, AnEarlierGrantDeliveredAgainIsNotTakenAsThePendingCodesAnswer) {
  DirectSdkBootstrapFlow& flow = Ready();
  const int before = Data().GetPlayerCoin();
  Redeem(flow, "FIRST");
  Post("RedeemResult", Granted("rd-a", R"({\"coins\":100})"));
  Redeem(flow, "SECOND");
  // The key "rd-a" is already credited, so this delivery neither adds coins nor uses up the answer
  // that "SECOND" is waiting for.
  Post("RedeemResult", Granted("rd-a", R"({\"coins\":100})"));
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_TRUE(flow.redeemBusy) << "still waiting for SECOND";

  Post("RedeemResult", Granted("rd-b", R"({\"coins\":40})"));
  EXPECT_EQ(answers.back(), (Answer{true, "Coinsx40"}));
  // 100 from "rd-a", counted once, and 40 from "rd-b".
  EXPECT_EQ(Data().GetPlayerCoin(), before + 140);
}

TEST_F(DirectRedeemFlowTest, AGrantWhoseReceiptWasWrittenBeforeTheProcessDiedIsCreditedAtTheNextStart) {
  // The state a process leaves when it dies right after the first receipt write.
  DirectRedeemReceipts::Context context;
  // Only the folder and the account are filled in, because this object is used just to find the
  // path and write the file.
  context.dataFolder = folder.Path();
  context.account = "player-1";
  const DirectRedeemReceipts receipts(context);
  DirectRedeemReceipt receipt;
  receipt.transactionKey = "rd-killed";
  receipt.rewardJson = R"({"coins":250})";
  // Has to be the account the flow is bound to, since recovery skips receipts of other owners.
  receipt.owner = "player-1";
  receipt.sessionGeneration = 1;
  receipt.receivedAt = 1715000000000;
  receipts.WriteReceipt(receipts.ReceiptPath(receipt.transactionKey), receipt);

  // Read before Ready, because the recovery that credits the receipt runs during start-up.
  const int before = Data().GetPlayerCoin();
  DirectSdkBootstrapFlow& flow = Ready();
  EXPECT_EQ(Data().GetPlayerCoin(), before + 250);
  EXPECT_EQ(ReceiptStatus(flow, "rd-killed"), "committed");
  // A second ready event must find the receipt committed and leave the coins alone.
  Post("BootstrapReady", "{}");
  EXPECT_EQ(Data().GetPlayerCoin(), before + 250) << "credited once";
}

// A host may apply its cloud snapshot after start-up has already credited rewards (here a
// redemption and a purchase redelivered at ready): a snapshot built before those credits
// must not take them away, and the purchase delivered once more is not credited again.
TEST_F(DirectRedeemFlowTest, ASnapshotAppliedAfterTheCreditsOfStartUpKeepsThem) {
  DirectSdkBootstrapFlow& flow = Ready();
  Config().product3Coin = 600;
  // Built before the credits, so it holds neither their coins nor their transaction keys.
  const std::string older = flow.snapshot()->BuildSnapshot();
  const int before = Data().GetPlayerCoin();
  Redeem(flow, "GIFT-1");
  Post("RedeemResult", Granted("rd-1", R"({\"coins\":500,\"breaker3\":2})"));
  Post("PurchaseVerified", Verified("txn-1", "com.vantaro.coins.slot3"));
  // 500 from the gift code and 600 from slot 3 make 1100.
  ASSERT_EQ(Data().GetPlayerCoin(), before + 1100);
  const int rowBreakers = Data().rowBreaker;

  flow.snapshot()->ApplySnapshot(older);
  EXPECT_EQ(Data().GetPlayerCoin(), before + 1100);
  EXPECT_EQ(Data().rowBreaker, rowBreakers);
  // The recorded keys have to survive together with the coins. If the snapshot removed them, the
  // next delivery of the same transaction would be credited a second time.
  EXPECT_EQ(Data().directRedeems, std::set<std::string>{"rd-1"});
  EXPECT_EQ(Data().directPurchases, std::set<std::string>{"txn-1"});

  host.finished.clear();
  // Shows that the kept key still works: the host is told the purchase is finished and the coins
  // do not change.
  Post("PurchaseVerified", Verified("txn-1", "com.vantaro.coins.slot3"));
  EXPECT_EQ(host.finished, (std::vector<std::pair<std::string, bool>>{{"txn-1", true}}));
  EXPECT_EQ(Data().GetPlayerCoin(), before + 1100);
}

}  // namespace
}  // namespace game
