/*
 * Takes purchases and gift codes through the host and checks the events the game gets back. A
 * purchase opens a store dialog, the script decides its outcome, and an approved one is reported
 * as PurchaseVerified with a transaction key. The game answers with finishPurchase and that key;
 * until it confirms the credit, the purchase is delivered again at later starts. Gift codes take a
 * shorter path, where each redeemCode is answered by one RedeemResult. Tests about later runs open
 * new sessions on the same folder, which carries the state over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/host/HostSession.h"
#include "tests/platform/host/HostTestFolder.h"

namespace platform::host::testing {
namespace {

using ::testing::ElementsAre;

class HostPurchaseTest : public HostTest {
 protected:
  // Starts a purchase and waits for the store dialog.
  static void OpenStore(HostSession& session, const std::string& productId) {
    // Clearing first means that the payloads at index 0, which callers read afterwards, belong to
    // this purchase.
    session.Events().Clear();
    session.Call("startPurchase", {productId});
    ASSERT_TRUE(session.Script().WaitForStoreDialog(kWait));
    EXPECT_EQ(session.Host().StoreDialogProduct(), productId);
  }
  // Call OpenStore first: it leaves a dialog to approve and a log without older PurchaseVerified
  // events, so entry 0 is this purchase. ASSERT cannot be used in a function that returns a value,
  // so after a timeout it is at(0) that stops the test by throwing.
  static std::string ApproveAndTakeKey(HostSession& session) {
    session.Script().ApprovePurchase();
    EXPECT_TRUE(session.PumpUntilEvent("PurchaseVerified"));
    return session.Events().Payloads("PurchaseVerified").at(0)["transactionKey"].get<std::string>();
  }
};

TEST_F(HostPurchaseTest, AnApprovedPurchaseIsVerifiedWithItsRewardAndFinishedOnceTheGameHasCreditedIt) {
  HostSession session(folder_);
  ASSERT_TRUE(session.SignInFresh("alice"));
  EXPECT_TRUE(session.CallBool("canUsePayments"));
  EXPECT_EQ(session.CallString("getLocalizedProductPrice", {std::string("coins.big")}), "$4.99");
  EXPECT_EQ(session.CallString("getLocalizedProductPrice", {std::string("coins.none")}), std::nullopt);
  OpenStore(session, "coins.big");
  const std::string key = ApproveAndTakeKey(session);
  const Json verified = session.Events().Payloads("PurchaseVerified")[0];
  EXPECT_EQ(verified["productId"], "coins.big");
  EXPECT_EQ(verified["authorityMode"], "DIRECT_GAMECENTER");
  EXPECT_EQ(verified["rewardJson"], R"({"coins":50})");
  EXPECT_THAT(key, ::testing::StartsWith("orsdk-txn-"));
  // The flag tells whether the game has credited the reward: true leads to FINALIZED, false to
  // FINALIZATION_PENDING.
  session.Call("finishPurchase", {key, true});
  ASSERT_TRUE(session.PumpUntilEvent("PurchaseFinished"));
  // The two PaymentUiStateChanged events are the dialog opening and closing, so the payment UI is
  // gone before the game hears that the purchase is verified.
  EXPECT_THAT(session.Events().Trace(), ElementsAre("PurchaseStarted", "PaymentUiStateChanged",
                                                    "PaymentUiStateChanged", "PurchaseVerified", "PurchaseFinished"));
  EXPECT_EQ(session.Events().Payloads("PaymentUiStateChanged")[0], (Json{{"visible", true}}));
  EXPECT_EQ(session.Events().Payloads("PaymentUiStateChanged")[1], (Json{{"visible", false}}));
  EXPECT_EQ(session.Events().Payloads("PurchaseFinished")[0],
            (Json{{"transactionKey", key}, {"productId", "coins.big"}, {"finalizationState", "FINALIZED"}}));

  OpenStore(session, "coins.big");
  // The same product bought again gets a new key, so a key stands for one purchase and not for a
  // product.
  EXPECT_NE(ApproveAndTakeKey(session), key);
}

TEST_F(HostPurchaseTest, APurchaseLeftPendingIsRedeliveredWithTheSameKeyAtEveryStartUntilFinished) {
  std::string key;
  {
    HostSession session(folder_);
    ASSERT_TRUE(session.SignInFresh("alice"));
    OpenStore(session, "coins.small");
    key = ApproveAndTakeKey(session);
    // The game has the key but reports no credit, so the purchase stays open when this session
    // ends.
    session.Call("finishPurchase", {key, false});
    ASSERT_TRUE(session.PumpUntilEvent("PurchaseFinished"));
    EXPECT_EQ(session.Events().Payloads("PurchaseFinished")[0]["finalizationState"], "FINALIZATION_PENDING");
  }
  // Neither of these runs finishes the purchase. The second pass therefore shows that being
  // delivered once more does not use it up.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    HostSession again(folder_);
    again.Start();
    ASSERT_TRUE(again.PumpUntilEvent("PurchaseVerified"));
    const auto names = again.Events().Names();
    EXPECT_EQ(names.back(), "PurchaseVerified");
    // Redelivery has to wait for BootstrapReady, so the game is up before it is asked to credit
    // anything.
    EXPECT_EQ(names[names.size() - 2], "BootstrapReady");
    EXPECT_EQ(again.Events().Payloads("PurchaseVerified")[0]["transactionKey"], key);
  }
  {
    HostSession finish(folder_);
    finish.Start();
    ASSERT_TRUE(finish.PumpUntilEvent("PurchaseVerified"));
    finish.Call("finishPurchase", {key, true});
    // The same purchase confirmed twice (a duplicate delivery answered twice) stays finished.
    finish.Call("finishPurchase", {key, true});
    ASSERT_TRUE(finish.PumpUntilEvent("PurchaseFinished", 2));
    for (const Json& payload : finish.Events().Payloads("PurchaseFinished")) {
      EXPECT_EQ(payload["finalizationState"], "FINALIZED");
    }
  }
  HostSession after(folder_);
  after.Start();
  ASSERT_TRUE(after.PumpUntilEvent("BootstrapReady"));
  // BootstrapReady alone would be too early to count, since a redelivered purchase arrives after
  // it. Only once the session is quiet does a count of zero mean something.
  ASSERT_TRUE(after.PumpUntilQuiet());
  EXPECT_EQ(after.Events().Count("PurchaseVerified"), 0);
}

TEST_F(HostPurchaseTest, EveryStoreOutcomeEndsWithItsEventAndClosesThePaymentUi) {
  struct Case {
    const char* name;
    std::function<void(HostStandInScript&)> decide;
    const char* outcome;
    const char* finalization;
  };
  const std::vector<Case> cases = {
      {"cancel", [](HostStandInScript& s) { s.CancelPurchase(); }, "PurchaseCanceled", "CANCELED"},
      {"pend", [](HostStandInScript& s) { s.PendPurchase(); }, "PurchasePending", "PAYMENT_PENDING"},
      {"fail", [](HostStandInScript& s) { s.FailPurchase(); }, "PurchaseStartFailed", "FAILED"},
  };
  HostSession session(folder_);
  ASSERT_TRUE(session.SignInFresh("alice"));
  // All cases share one session, so each outcome must also leave the store free for the next
  // startPurchase.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    OpenStore(session, "coins.small");
    test.decide(session.Script());
    ASSERT_TRUE(session.PumpUntilEvent("PurchaseFinished"));
    // The game can wait for PurchaseFinished whatever the player decides; the event just before it
    // and the finalization state tell the outcomes apart.
    EXPECT_THAT(session.Events().Names(), ElementsAre("PurchaseStarted", "PaymentUiStateChanged",
                                                      "PaymentUiStateChanged", test.outcome, "PurchaseFinished"));
    EXPECT_EQ(session.Events().Payloads("PurchaseFinished")[0]["finalizationState"], test.finalization);
    EXPECT_FALSE(session.Host().StoreDialogProduct().has_value());
  }
  // The last case closed its dialog, so there is no purchase left to approve.
  EXPECT_THROW(session.Script().ApprovePurchase(), std::logic_error);
}

TEST_F(HostPurchaseTest, APurchaseTheStoreCannotStartFailsAtOnceWithItsReason) {
  struct Case {
    const char* name;
    const char* productId;
    std::function<void(HostSession&)> setup;
    const char* errorCode;
  };
  const std::vector<Case> cases = {
      {"unknown product", "coins.none", [](HostSession&) {}, "PRODUCT_UNKNOWN"},
      {"no network", "coins.small", [](HostSession& s) { s.Script().LoseNetwork(); }, "NETWORK_UNAVAILABLE"},
      {"dialog already open", "coins.small", [](HostSession& s) {
         // This first purchase is left undecided. Its open dialog is what makes the store refuse
         // the one for coins.small.
         s.Call("startPurchase", {std::string("coins.big")});
         ASSERT_TRUE(s.Script().WaitForStoreDialog(kWait));
       }, "PURCHASE_IN_PROGRESS"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Runs the base fixture's tear-down and set-up by hand, so that each case starts from its own
    // set-up within a single test. The session is created after this and destroyed at the end of
    // the pass, before the next tear-down.
    HostTest::TearDown();
    HostTest::SetUp();
    HostSession session(folder_);
    ASSERT_TRUE(session.SignInFresh("alice"));
    test.setup(session);
    // The setups cause events of their own, such as the cloud error after losing the network. They
    // are let through and cleared here, so the log holds only the refused purchase.
    ASSERT_TRUE(session.PumpUntilQuiet());
    session.Events().Clear();
    session.Call("startPurchase", {std::string(test.productId)});
    ASSERT_TRUE(session.PumpUntilEvent("PurchaseStartFailed"));
    EXPECT_EQ(session.Events().Payloads("PurchaseStartFailed")[0],
              (Json{{"productId", test.productId}, {"errorCode", test.errorCode}}));
  }
}

class HostRedeemTest : public HostTest {
 protected:
  // Counts from the results already logged, so it can be called repeatedly without clearing: with
  // one in the log it waits for the second. Pumping on until quiet then exposes a surplus result,
  // which the size check would report.
  static Json Redeem(HostSession& session, const std::string& code) {
    const int before = session.Events().Count("RedeemResult");
    session.Call("redeemCode", {code});
    EXPECT_TRUE(session.PumpUntilEvent("RedeemResult", before + 1));
    EXPECT_TRUE(session.PumpUntilQuiet());
    const auto results = session.Events().Payloads("RedeemResult");
    EXPECT_EQ(static_cast<int>(results.size()), before + 1) << "one RedeemResult per redeemCode";
    return results.back();
  }
};

TEST_F(HostRedeemTest, AGoodCodeGivesItsRewardWithAFreshKeyAndExactlyOneResult) {
  HostSession session(folder_);
  ASSERT_TRUE(session.SignInFresh("alice"));
  const Json first = Redeem(session, "TWICE");
  const Json second = Redeem(session, "TWICE");
  for (const Json& result : {first, second}) {
    EXPECT_EQ(result["ok"], true);
    EXPECT_EQ(result["authorityMode"], "DIRECT_GAMECENTER");
    EXPECT_EQ(result["rewardJson"], R"({"coins":5})");
    EXPECT_EQ(result["errorCode"], "");
    EXPECT_EQ(result["message"], "");
  }
  // The same code used twice gives the same reward under different keys, so the game can tell the
  // two credits apart.
  EXPECT_NE(first["transactionKey"], second["transactionKey"]);
  // TWICE allows two uses per account, and alice has had both.
  const Json again = Redeem(session, "TWICE");
  EXPECT_EQ(again["errorCode"], "SERVER_REJECTED");
  EXPECT_NE(again["message"].get<std::string>().find("already used"), std::string::npos);
}

TEST_F(HostRedeemTest, UsageLimitsHoldPerAccountAndOverAllAccountsAcrossRuns) {
  {
    HostSession alice(folder_);
    ASSERT_TRUE(alice.SignInFresh("alice"));
    EXPECT_EQ(Redeem(alice, "HELLO")["ok"], true);
    EXPECT_EQ(Redeem(alice, "ONCE")["ok"], true);
    // Ends alice's session signed out, so bob can sign in on the same folder with her code uses
    // still on record.
    ASSERT_TRUE(alice.CallBool("signOut"));
  }
  HostSession bob(folder_);
  ASSERT_TRUE(bob.SignInFresh("bob"));
  EXPECT_EQ(Redeem(bob, "HELLO")["ok"], true);
  // Bob has never used ONCE; alice's single use in the earlier run exhausted it for everybody.
  // HELLO, which she also used, still works for him.
  const Json exhausted = Redeem(bob, "ONCE");
  EXPECT_EQ(exhausted["ok"], false);
  EXPECT_EQ(exhausted["errorCode"], "SERVER_REJECTED");
  EXPECT_EQ(exhausted["message"], "Gift code usage limit reached.");
  // A refusal carries an empty key, so there is nothing to credit under.
  EXPECT_EQ(exhausted["transactionKey"], "");
  // The fixture's code expired at the start of 2000.
  const Json expired = Redeem(bob, "OLD");
  EXPECT_EQ(expired["errorCode"], "SERVER_REJECTED");
  EXPECT_EQ(expired["message"], "This gift code has expired.");
  // Codes are case-sensitive: HELLO was accepted above, hello is unknown.
  EXPECT_EQ(Redeem(bob, "hello")["errorCode"], "REDEEM_INVALID_CODE");
  bob.Script().LoseNetwork();
  EXPECT_EQ(Redeem(bob, "HELLO")["errorCode"], "NETWORK_ERROR");
}

TEST_F(HostRedeemTest, ACodeBeforeSignInIsRefusedWithOneResult) {
  HostSession session(folder_);
  session.Start();
  // The host has started but waits for an account to be chosen, so nobody is signed in when the
  // code is sent.
  ASSERT_TRUE(session.Pump([&] { return session.Host().Phase() == HostBootstrapPhase::ChoosingAccount; }));
  // The early code is still answered with a RedeemResult and not dropped, so a game waiting for
  // the result does not hang.
  EXPECT_EQ(Redeem(session, "HELLO")["errorCode"], "SDK_NOT_READY");
}

}  // namespace
}  // namespace platform::host::testing
