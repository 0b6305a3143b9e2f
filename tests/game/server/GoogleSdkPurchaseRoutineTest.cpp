// The purchase routine against the reference server on loopback, with a scripted store.

#include "game/server/GoogleSdkPurchaseRoutine.h"

#include <gtest/gtest.h>

#include "engine/routine/Wait.h"
#include "game/server/EditorBillingStub.h"
#include "tests/game/server/PurchaseRewards.h"
#include "tests/game/server/ServerChannelFixture.h"

namespace {

using game::BillingProductDefinition;
using game::GoogleSdkPurchaseRoutine;
using game::PlatformPurchaseResult;
using server_channel_testing::PurchaseRewards;
using server_channel_testing::ServerChannelTest;

// A store that answers each purchase with `answer`, after `delayFrames` frames; a purchase
// with no answer set gets the paid record `makePurchase` gives for its product and account.
class ScriptedStore : public game::IPlatformBilling {
 public:
  using MakePurchase = std::function<game::PlatformPurchaseRecord(const std::string&, const std::string&)>;
  explicit ScriptedStore(MakePurchase makePurchase) : makePurchase(std::move(makePurchase)) {}
  bool IsAvailable() const override { return true; }
  bool IsReady() const override { return true; }
  // Answers inside the call, unlike Purchase, which takes some frames.
  void Initialize(engine::Component&, const game::BillingProductCatalog&, InitializeCallback callback) override {
    callback(true, "");
  }
  std::string GetLocalizedPrice(std::string_view) const override { return ""; }
  void Purchase(engine::Component& runner, const BillingProductDefinition& definition,
                std::string_view obfuscatedAccountId, PurchaseCallback callback) override {
    // A set answer is passed on as it is, failures included. Without one, the default result is
    // turned into a success with a fresh record.
    PlatformPurchaseResult result = answer.value_or(PlatformPurchaseResult{});
    if (!answer) {
      result.Success = true;
      result.Purchase = makePurchase(definition.ProductId, std::string(obfuscatedAccountId));
    }
    // Delivered by a routine, so StartPurchase returns while the flow is still running and a test
    // can look at that state.
    runner.StartRoutine(Deliver(delayFrames, std::move(result), std::move(callback)));
  }
  // The store gives back no purchases, so a recovery run with it has just its own cache to work
  // from.
  void RestorePurchases(engine::Component&, RestoreCallback callback) override { callback({}); }

  // The parameters are taken by value because the coroutine outlives the Purchase call that starts
  // it; its frame keeps the result and the callback across the waits.
  static engine::Routine Deliver(int frames, PlatformPurchaseResult result, PurchaseCallback callback) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    callback(result);
  }

  MakePurchase makePurchase;
  std::optional<PlatformPurchaseResult> answer;
  int delayFrames = 2;
};

// Each test builds a routine for the store it needs with Routine and reads what the routine did
// from the members the hooks write to. The recovery service and the reward counter stay the same
// when the routine is replaced.
class GoogleSdkPurchaseRoutineTest : public ServerChannelTest {
 protected:
  void SetUp() override {
    ServerChannelTest::SetUp();
    ASSERT_TRUE(SignIn().Success);
    // Built after the base SetUp, on whose api_ and preferences_ it works.
    recoveryService_ = std::make_unique<game::OrderRecoveryService>(
        *api_, &rewards_.service, &rewards_.resolver, nullptr, game::BillingProductCatalog{small_}, *preferences_);
  }

  game::OrderRecoveryService& Recovery() { return *recoveryService_; }

  // Tips shown by key are recorded with "key:" in front and raw texts without it, so both fit in
  // tips_ and can be told apart. LocalizedText gives back an empty string, which makes the routine
  // use its built-in English texts, such as "Payment canceled".
  GoogleSdkPurchaseRoutine::Hooks Hooks() {
    GoogleSdkPurchaseRoutine::Hooks hooks;
    hooks.EnsureJwtSessionReady = [this](engine::Component&, bool* ready) { return Ensure(ready); };
    hooks.ShowOverlay = [this](std::string_view message) { overlay_ = std::string(message); };
    hooks.HideOverlay = [this] { overlay_.reset(); };
    hooks.FloatingText = [this](std::string_view key) { tips_.push_back("key:" + std::string(key)); };
    hooks.FloatingTextRaw = [this](std::string_view text) { tips_.emplace_back(text); };
    hooks.LocalizedText = [](std::string_view) { return std::string(); };
    hooks.SaveCloudSaveNow = [this](std::string_view reason) { saves_.emplace_back(reason); };
    hooks.NotifyPurchaseSuccess = [this](const BillingProductDefinition& d) { notified_.push_back(d.Key); };
    return hooks;
  }
  // Waits a frame before answering, so the routine has to cope with a session check that is not
  // immediate. Clearing sessionAvailable_ refuses the session although the token is still valid.
  engine::Routine Ensure(bool* ready) {
    co_await engine::NextFrame();
    *ready = sessionAvailable_ && session_->HasValidToken();
  }
  // Replaces the previous routine, so a reference from an earlier call must not be used
  // afterwards.
  GoogleSdkPurchaseRoutine& Routine(game::IPlatformBilling* billing) {
    routine_ = std::make_unique<GoogleSdkPurchaseRoutine>(*api_, Recovery(), &rewards_.service, &rewards_.resolver,
                                                          billing, Hooks());
    return *routine_;
  }
  void Buy(GoogleSdkPurchaseRoutine& routine, const BillingProductDefinition& product) {
    routine.StartPurchase(*runner_, &product);
    // An assertion that fails here leaves this helper but not the test that called it.
    ASSERT_TRUE(RunUntil([&] { return !routine.IsPurchaseFlowRunning(); }));
  }

  ScriptedStore store_{[this](const std::string& product, const std::string& account) {
    return StorePurchase(product, account);
  }};
  PurchaseRewards rewards_;
  std::unique_ptr<game::OrderRecoveryService> recoveryService_;
  // Declared after the recovery service it is given, so it is destroyed first.
  std::unique_ptr<GoogleSdkPurchaseRoutine> routine_;
  std::optional<std::string> overlay_;
  std::vector<std::string> tips_;
  std::vector<std::string> saves_;
  std::vector<std::string> notified_;
  bool sessionAvailable_ = true;
};

// Follows a purchase to its credit. The cache ends with one completed record and no created or
// pending one, which is what keeps the next start from crediting again.
TEST_F(GoogleSdkPurchaseRoutineTest, APaidPurchaseIsCreditedOnceAndLeavesOnlyACompletedRecord) {
  GoogleSdkPurchaseRoutine& routine = Routine(&store_);
  routine.StartPurchase(*runner_, &small_);
  EXPECT_TRUE(routine.IsPurchaseFlowRunning());
  EXPECT_EQ(overlay_, "Processing payment...");
  // The second start is dropped with a log line while the first is under way; it is not queued, as
  // the single credit below shows.
  routine.StartPurchase(*runner_, &small_);
  EXPECT_EQ(Count("purchase ignored because another flow is already running. productId=coins_small"), 1);
  ASSERT_TRUE(RunUntil([&] { return !routine.IsPurchaseFlowRunning(); }));

  // One credit in all, holding the amount 1 under key 2.
  EXPECT_EQ(rewards_.counter.credits, (std::vector<std::map<std::int32_t, std::int32_t>>{{{2, 1}}}));
  EXPECT_EQ(saves_, std::vector<std::string>{"purchase_completed"});
  EXPECT_EQ(notified_, std::vector<std::string>{"small"});
  EXPECT_FALSE(overlay_);
  EXPECT_TRUE(tips_.empty());
  const auto cache = Recovery().LoadCache();
  EXPECT_TRUE(cache.createdOrders.empty());
  EXPECT_TRUE(cache.pendingPurchases.empty());
  EXPECT_EQ(cache.completedPurchases.size(), 1u);

  bool recovered = false;
  // This store restores nothing, so a second credit could come only from what the first purchase
  // left in the cache.
  Recovery().RecoverStartup(*runner_, &store_, [&] { recovered = true; });
  ASSERT_TRUE(RunUntil([&] { return recovered; }));
  EXPECT_EQ(rewards_.counter.credits.size(), 1u) << "the next start credits nothing again";
}

TEST_F(GoogleSdkPurchaseRoutineTest, ACancelShowsItsTipAndKeepsTheCreatedOrder) {
  PlatformPurchaseResult cancelled;
  cancelled.UserCancelled = true;
  cancelled.ErrorMessage = "Google Play purchase was cancelled by the user.";
  store_.answer = cancelled;
  Buy(Routine(&store_), small_);
  EXPECT_EQ(tips_, std::vector<std::string>{"Payment canceled"});
  // The order is created before the store is asked, so it exists even though nothing was paid.
  EXPECT_EQ(Recovery().LoadCache().createdOrders.size(), 1u);
  EXPECT_TRUE(rewards_.counter.credits.empty());

  // A result with neither success nor a cancel counts as a failed start and gets the other tip.
  store_.answer = PlatformPurchaseResult{};
  tips_.clear();
  Buy(*routine_, small_);
  EXPECT_EQ(tips_, std::vector<std::string>{"key:purchaseStartFailed"});
}

// The store reports a paid purchase but the server refuses its receipt. The purchase is kept as
// pending and the player is told that it will be recovered.
TEST_F(GoogleSdkPurchaseRoutineTest, ARejectedReceiptStaysPendingForRecoveryWithItsTip) {
  game::EditorBillingStub editor;  // its tokens are no receipts the server accepts
  Buy(Routine(&editor), small_);
  EXPECT_EQ(tips_, std::vector<std::string>{std::string(GoogleSdkPurchaseRoutine::RecoveryPendingTip)});
  // The retries go on after the purchase flow has ended, so their end is awaited through the log.
  ASSERT_TRUE(RunUntil([&] { return Count("retry sequence exhausted") == 1; }));
  const auto cache = Recovery().LoadCache();
  ASSERT_EQ(cache.pendingPurchases.size(), 1u);
  // The count stops at three and the purchase stays in the cache; giving up the retries does not
  // drop it.
  EXPECT_EQ(cache.pendingPurchases[0].retryCount, 3);
  EXPECT_EQ(cache.pendingPurchases[0].orderId.rfind("EDITOR_", 0), 0u);
  EXPECT_TRUE(rewards_.counter.credits.empty());
}

// Both conditions are checked before an order is created, so the cache stays empty. The player
// sees the same tip for either, and the log tells them apart.
TEST_F(GoogleSdkPurchaseRoutineTest, NoSessionOrNoStoreStartsNothing) {
  sessionAvailable_ = false;
  Buy(Routine(&store_), small_);
  EXPECT_EQ(Count("GoogleSdkBootstrapFlow: payment requires a valid Google session."), 1);
  sessionAvailable_ = true;
  // The session is good again, so the missing store is what stops this second try.
  Buy(Routine(nullptr), small_);
  EXPECT_EQ(Count("GoogleSdkBootstrapFlow: Google Play Billing bridge is unavailable."), 1);
  EXPECT_EQ(tips_, (std::vector<std::string>{"key:purchaseStartFailed", "key:purchaseStartFailed"}));
  EXPECT_TRUE(Recovery().LoadCache().createdOrders.empty());
}

}  // namespace
