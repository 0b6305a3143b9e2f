// The billing bridge through the in-process Java interop to the store stand-in, whose
// answers come from its own thread; with the purchase routine and the recovery against the
// reference server on loopback.

#include "game/server/GooglePlayBilling.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/interop/InProcessInterop.h"
#include "game/server/GoogleSdkPurchaseRoutine.h"
#include "platform/billing/GooglePlayBillingStandIn.h"
#include "tests/game/server/PurchaseRewards.h"
#include "tests/game/server/ServerChannelFixture.h"

namespace {

using game::BillingProductDefinition;
using game::GooglePlayBillingBridge;
using game::PlatformPurchaseRecord;
using game::PlatformPurchaseResult;
using platform::billing::StoreScript;
using server_channel_testing::PurchaseRewards;
using server_channel_testing::ServerChannelTest;

class GooglePlayBillingTest : public ServerChannelTest {
 protected:
  // The bridge already exists at this point as a member, so the interop has to be installed here,
  // before a test makes its first call on it.
  void SetUp() override {
    ServerChannelTest::SetUp();
    auto interop = std::make_shared<engine::interop::InProcessInterop>();
    platform::billing::GooglePlayBillingStandIn::Register(*interop, script_);
    engine::interop::InstallInterop(interop);
    script_->prices = {{"coins_small", "€0.99"}, {"coins_big", "€4.99"}};
    // The token of a purchase is made by StoreReceipt from product and order, so the tests that go
    // on to the reference server have a receipt it can check.
    script_->mintToken = [this](const std::string& product, const std::string& order) {
      return StoreReceipt(product, order);
    };
  }
  void TearDown() override {
    // The bridge is destroyed while the interop is still installed; the base fixture is torn down
    // last.
    bridge_.reset();
    engine::interop::InstallInterop(nullptr);
    ServerChannelTest::TearDown();
  }

  // The optional keeps "no answer yet" apart from "answered false". If the wait gives up, the
  // expectation fails and the caller gets false.
  bool Initialize(const game::BillingProductCatalog& products) {
    std::optional<bool> answer;
    bridge_->Initialize(*runner_, products, [&](bool success, const std::string&) { answer = success; });
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
    return answer.value_or(false);
  }
  PlatformPurchaseResult Buy(const BillingProductDefinition& product, const std::string& accountId) {
    std::optional<PlatformPurchaseResult> answer;
    // A default thread id matches no running thread, so the comparison below also fails when the
    // callback never ran.
    std::thread::id answeredOn;
    bridge_->Purchase(*runner_, product, accountId, [&](const PlatformPurchaseResult& result) {
      answer = result;
      answeredOn = std::this_thread::get_id();
    });
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answeredOn, std::this_thread::get_id()) << "store answers are delivered on the main thread";
    return answer.value_or(PlatformPurchaseResult{});
  }
  // The purchase routine's session check answers from the signed-in test session.
  game::GoogleSdkPurchaseRoutine::Hooks SessionHooks() {
    // This is the one hook these tests fill in. Its coroutine ends without waiting for a frame, so
    // the session check is answered as soon as it is run.
    game::GoogleSdkPurchaseRoutine::Hooks hooks;
    hooks.EnsureJwtSessionReady = [this](engine::Component&, bool* ready) -> engine::Routine {
      *ready = session_->HasValidToken();
      co_return;
    };
    return hooks;
  }
  std::vector<PlatformPurchaseRecord> Restore() {
    std::optional<std::vector<PlatformPurchaseRecord>> answer;
    bridge_->RestorePurchases(*runner_, [&](const auto& records) { answer = records; });
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
    return answer.value_or(std::vector<PlatformPurchaseRecord>{});
  }

  // Declared before bridge_, so it is also destroyed after it.
  std::shared_ptr<StoreScript> script_ = std::make_shared<StoreScript>();
  std::unique_ptr<GooglePlayBillingBridge> bridge_ = std::make_unique<GooglePlayBillingBridge>();
};

// Follows one bridge from not ready to ready, then makes a settled and an unsettled purchase and
// counts both as owned. A price asked for an unknown product is an empty string, not an error.
TEST_F(GooglePlayBillingTest, InitializeLoadsPricesAndPurchasesStayOwned) {
  EXPECT_FALSE(bridge_->IsReady());
  ASSERT_TRUE(Initialize({small_, big_}));
  EXPECT_TRUE(bridge_->IsReady());
  EXPECT_EQ(bridge_->GetLocalizedPrice("coins_big"), "€4.99");
  EXPECT_EQ(bridge_->GetLocalizedPrice("unknown"), "");

  const PlatformPurchaseResult bought = Buy(small_, "VO-1");
  ASSERT_TRUE(bought.Success) << bought.ErrorMessage;
  EXPECT_EQ(bought.Purchase->ProductId, "coins_small");
  EXPECT_EQ(bought.Purchase->PurchaseState, "PURCHASED");
  EXPECT_EQ(bought.Purchase->ObfuscatedAccountId, "VO-1");
  // An unsettled payment still yields a purchase record; it differs in its state. That is why the
  // restore below finds two purchases.
  script_->nextDialog = StoreScript::DialogOutcome::BuyPending;
  EXPECT_EQ(Buy(big_, "VO-2").Purchase->PurchaseState, "PENDING");

  EXPECT_EQ(Restore().size(), 2u);
  EXPECT_EQ(Restore().size(), 2u) << "nothing acknowledges or consumes a purchase on the client";
}

// A failed purchase carries a fixed message, and UserCancelled separates the player's own cancel
// from the two real failures. The second half covers failures of the initialisation.
TEST_F(GooglePlayBillingTest, StoreFailuresAreReportedByKind) {
  ASSERT_TRUE(Initialize({small_}));
  struct Case {
    StoreScript::DialogOutcome outcome;
    bool cancelled;
    const char* message;
  };
  const Case cases[] = {
      {StoreScript::DialogOutcome::Cancel, true, "Google Play purchase was cancelled by the user."},
      {StoreScript::DialogOutcome::Fail, false, "Google Play purchase failed."},
      {StoreScript::DialogOutcome::LaunchFail, false, "Failed to launch Google Play purchase flow."},
  };
  // The same initialised bridge serves all three rounds, so a failed purchase must leave it able
  // to start the next one.
  for (const Case& c : cases) {
    script_->nextDialog = c.outcome;
    const PlatformPurchaseResult result = Buy(small_, "VO-1");
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.UserCancelled, c.cancelled);
    EXPECT_EQ(result.ErrorMessage, c.message);
  }
  // None of the three outcomes may leave an owned purchase behind.
  EXPECT_TRUE(Restore().empty());

  script_->setupSucceeds = false;
  // The first bridge is ready already; a new one shows that a failed setup leaves it not ready.
  bridge_ = std::make_unique<GooglePlayBillingBridge>();
  EXPECT_FALSE(Initialize({small_}));
  EXPECT_FALSE(bridge_->IsReady());
  script_->setupSucceeds = true;
  // Setup works now, but the store has no price for not_sold, the one product asked for, so
  // initialising still fails. The same bridge can then be initialised again.
  EXPECT_FALSE(Initialize({BillingProductDefinition{"x", 0, 1, "not_sold"}}));
  EXPECT_TRUE(Initialize({})) << "no products: ready at once";
}

// In a window the player answers the purchase sheet; with nobody to answer it, the script does.
TEST_F(GooglePlayBillingTest, ThePlayersAnswerToThePurchaseSheetComesBeforeTheScript) {
  ASSERT_TRUE(Initialize({small_}));
  std::string asked;
  std::optional<StoreScript::DialogOutcome> playerAnswer = StoreScript::DialogOutcome::Cancel;
  // The callback reads playerAnswer by reference, so the later assignments change the player's
  // answer without installing a new callback.
  script_->askPlayer = [&](const std::string& productId, const std::string& price, std::stop_token) {
    asked = productId + " " + price;
    return playerAnswer;
  };
  // The script says Buy while the player says Cancel. The two disagree on purpose, so the result
  // shows which one was followed.
  script_->nextDialog = StoreScript::DialogOutcome::Buy;
  const PlatformPurchaseResult cancelled = Buy(small_, "VO-1");
  EXPECT_TRUE(cancelled.UserCancelled);
  EXPECT_EQ(asked, "coins_small €0.99");
  EXPECT_TRUE(script_->owned.empty());

  playerAnswer = StoreScript::DialogOutcome::BuyPending;
  const PlatformPurchaseResult pending = Buy(small_, "VO-2");
  ASSERT_TRUE(pending.Success);
  ASSERT_EQ(script_->owned.size(), 1u);
  // 2 is the store's number for a pending purchase and 1 for a paid one, as PurchaseStateName maps
  // them in the record test below.
  EXPECT_EQ(script_->owned[0].purchaseState, 2);

  // An empty optional means that the player gave no answer, and the outcome in nextDialog decides.
  playerAnswer.reset();
  EXPECT_TRUE(Buy(small_, "VO-3").Success) << "the scripted Buy";
  ASSERT_EQ(script_->owned.size(), 2u);
  EXPECT_EQ(script_->owned[1].purchaseState, 1);
}

// Runs a purchase through bridge, store, server and reward, then runs the start-up recovery over
// what is left. Because the store still owns the purchase, the recovery gets it a second time and
// must recognise it as completed.
TEST_F(GooglePlayBillingTest, APurchaseThroughTheStoreIsCreditedOnceAcrossARestart) {
  ASSERT_TRUE(SignIn().Success);
  PurchaseRewards rewards;
  game::OrderRecoveryService recovery(*api_, &rewards.service, &rewards.resolver, nullptr, {small_}, *preferences_);
  game::GoogleSdkPurchaseRoutine routine(*api_, recovery, &rewards.service, &rewards.resolver, bridge_.get(),
                                         SessionHooks());

  // Not preloaded: the product is queried on demand.
  routine.StartPurchase(*runner_, &small_);
  // StartPurchase returns before the store has answered, so the end of the flow is read from its
  // running flag.
  ASSERT_TRUE(RunUntil([&] { return !routine.IsPurchaseFlowRunning(); }));
  ASSERT_EQ(rewards.counter.credits.size(), 1u);
  EXPECT_EQ(script_->owned.size(), 1u);

  bool recovered = false;
  // This plays the part of the next start: the recovery works on the same preferences and asks the
  // same store for its owned purchases.
  recovery.RecoverStartup(*runner_, bridge_.get(), [&] { recovered = true; });
  ASSERT_TRUE(RunUntil([&] { return recovered; }));
  EXPECT_EQ(rewards.counter.credits.size(), 1u) << "the restored, still owned purchase is not credited again";
}

// A payment that settles later is not yet a receipt the server can verify: the purchase
// stays owned and pending, and nothing is credited for it.
TEST_F(GooglePlayBillingTest, APendingPurchaseIsNotCredited) {
  ASSERT_TRUE(SignIn().Success);
  PurchaseRewards rewards;
  game::OrderRecoveryService recovery(*api_, &rewards.service, &rewards.resolver, nullptr, {small_}, *preferences_);
  game::GoogleSdkPurchaseRoutine routine(*api_, recovery, &rewards.service, &rewards.resolver, bridge_.get(),
                                         SessionHooks());
  script_->nextDialog = StoreScript::DialogOutcome::BuyPending;

  // The flow must end although the payment has not settled, so the test waits for the flag and not
  // for a credit.
  routine.StartPurchase(*runner_, &small_);
  ASSERT_TRUE(RunUntil([&] { return !routine.IsPurchaseFlowRunning(); }));
  EXPECT_TRUE(rewards.counter.credits.empty());
  ASSERT_EQ(script_->owned.size(), 1u);
  EXPECT_EQ(script_->owned[0].purchaseState, 2);
}

// Reads a record without any store. Of the product ids "a" and "b" the first is kept, and a state
// number other than 1 or 2, here 0 and 7, is named UNSPECIFIED.
TEST(GooglePlayBillingRecordTest, ReadsTheFirstProductAndNamesTheState) {
  const auto record = GooglePlayBillingBridge::ReadPurchase(engine::ReadJson(
      R"({"productIds":["a","b"],"purchaseToken":"t","orderId":"o","purchaseState":2,"obfuscatedAccountId":"VO"})"));
  EXPECT_EQ(record.ProductId, "a");
  EXPECT_EQ(record.PurchaseState, "PENDING");
  EXPECT_EQ(GooglePlayBillingBridge::PurchaseStateName(1), "PURCHASED");
  EXPECT_EQ(GooglePlayBillingBridge::PurchaseStateName(0), "UNSPECIFIED");
  EXPECT_EQ(GooglePlayBillingBridge::PurchaseStateName(7), "UNSPECIFIED");
}

}  // namespace
