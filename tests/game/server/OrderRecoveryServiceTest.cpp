// The order cache and its recovery against the reference server on loopback. Rewards are
// counted by a recording adapter, so a second credit of any purchase shows at once.

#include "game/server/OrderRecoveryService.h"

#include <gtest/gtest.h>

#include "game/player/save/CoreData.h"
#include "game/server/PlayerPrefsJsonStore.h"
#include "game/server/VantaroRewardAdapters.h"
#include "tests/game/direct/KillMidWrite.h"
#include "tests/game/server/PurchaseRewards.h"
#include "tests/game/server/ServerChannelFixture.h"

namespace {

using game::BillingProductDefinition;
using game::CachedOrderStore;
using game::OrderRecoveryService;
using game::PlatformPurchaseRecord;
using server_channel_testing::PurchaseRewards;
using server_channel_testing::ServerChannelTest;

// A store that is ready and restores what the test puts in `owned`, or never answers.
class ScriptedBilling : public game::IPlatformBilling {
 public:
  bool IsAvailable() const override { return true; }
  bool IsReady() const override { return true; }
  void Initialize(engine::Component&, const game::BillingProductCatalog&, InitializeCallback callback) override {
    callback(true, "");
  }
  std::string GetLocalizedPrice(std::string_view) const override { return ""; }
  void Purchase(engine::Component&, const BillingProductDefinition&, std::string_view,
                PurchaseCallback callback) override {
    // Answers with an empty result, because these tests take their purchases from StorePurchase
    // instead.
    callback({});
  }
  void RestorePurchases(engine::Component&, RestoreCallback callback) override {
    ++restores;
    // Dropping the callback plays a store that never answers, so only the service's own timeout
    // can end the wait.
    if (answersRestore) callback(owned);
  }
  // Handed out whole at each restore and never emptied, so a purchase comes back even after it was
  // credited, as an unconsumed one would.
  std::vector<PlatformPurchaseRecord> owned;
  bool answersRestore = true;
  int restores = 0;
};

class OrderRecoveryServiceTest : public ServerChannelTest {
 protected:
  void SetUp() override {
    ServerChannelTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // signed-in player.
    ASSERT_TRUE(SignIn().Success);
  }

  // The preferences are a parameter so that the kill test can run the service on a file of its
  // own. The save callback captures the fixture and only notes the reason, which lets a test tell
  // which recovery path asked for the save.
  std::unique_ptr<OrderRecoveryService> NewService(engine::Preferences& store) {
    return std::make_unique<OrderRecoveryService>(
        *api_, &rewards_.service, &rewards_.resolver,
        [this](std::string_view reason) { saves_.emplace_back(reason); }, catalog_, store);
  }
  // Built on first use, which lets the test of disabled products replace the catalog before the
  // service is made from it.
  OrderRecoveryService& Service() {
    if (!service_) service_ = NewService(*preferences_);
    return *service_;
  }

  // Runs one start-up recovery and drives the runner until its callback comes. Repeated calls use
  // the same service, so they act as further starts on one cache; a null billing means there is no
  // store to restore from.
  void Recover(game::IPlatformBilling* billing = nullptr) {
    bool done = false;
    Service().RecoverStartup(*runner_, billing, [&done] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }

  game::BillingProductCatalog catalog_{small_, big_};
  PurchaseRewards rewards_;
  std::vector<std::string> saves_;
  // Declared last so that it is destroyed first, while the rewards and the save list it was given
  // still exist.
  std::unique_ptr<OrderRecoveryService> service_;
};

TEST_F(OrderRecoveryServiceTest, TheCacheListsSurviveARestartAndCompletionTidiesThem) {
  Service().RecordCreatedOrder(small_, "VO-1");
  Service().RecordCreatedOrder(small_, "VO-1");
  Service().RecordCreatedOrder(big_, "VO-2");
  Service().RecordPendingPurchase("VO-1", small_, {"coins_small", "tok-1", "GPA.1", "PURCHASED", "VO-1"});
  Service().RecordPendingPurchase("", big_, {"coins_big", "tok-2", "GPA.2", "PENDING", "VO-2"});
  // Recording a known token again leaves one entry, at the end of the list: VO-1, VO-2, VO-1 reads
  // back as VO-2, VO-1.
  Service().RecordPendingPurchase("VO-1", small_, {"coins_small", "tok-1", "GPA.1", "PURCHASED", "VO-1"});

  // The old preferences go before the file is opened again, so the lists below can only come from
  // disk. The old service was built on the destroyed object and must be replaced before anything
  // calls it.
  preferences_.reset();
  preferences_ = std::make_unique<engine::Preferences>(clientData_ / "preferences.json");
  service_ = NewService(*preferences_);
  CachedOrderStore cache = Service().LoadCache();
  ASSERT_EQ(cache.createdOrders.size(), 2u) << "the same order number is cached once";
  EXPECT_EQ(cache.createdOrders[0].productKind, "Consumable");
  ASSERT_EQ(cache.pendingPurchases.size(), 2u) << "the same token is cached once";
  EXPECT_EQ(cache.pendingPurchases[0].orderNo, "VO-2") << "an empty order number is taken from the purchase";
  EXPECT_EQ(cache.pendingPurchases[1].orderNo, "VO-1");
  // The 38 characters are the 6 of the prefix checked below and 32 more.
  EXPECT_EQ(cache.pendingPurchases[1].clientTraceId.size(), 38u);
  EXPECT_EQ(cache.pendingPurchases[1].clientTraceId.rfind("trace-", 0), 0u);

  Service().MarkOrderCompleted("VO-1", "tok-1");
  // Either key alone is enough to recognise a completed purchase, since a redelivered one may lack
  // its order number.
  EXPECT_TRUE(Service().IsPurchaseCompleted("VO-1", ""));
  EXPECT_TRUE(Service().IsPurchaseCompleted("", "tok-1"));
  EXPECT_FALSE(Service().IsPurchaseCompleted("VO-2", "tok-2"));
  // A late record of the purchase just completed must be ignored, so VO-2 alone stays in the
  // created and pending lists.
  Service().RecordPendingPurchase("VO-1", small_, {"coins_small", "tok-1", "GPA.1", "PURCHASED", "VO-1"});
  cache = Service().LoadCache();
  EXPECT_EQ(cache.createdOrders.size(), 1u);
  EXPECT_EQ(cache.pendingPurchases.size(), 1u) << "a completed purchase is never cached as pending again";
  EXPECT_EQ(cache.completedPurchases.size(), 1u);
  EXPECT_EQ(Count("tok-1"), 0) << "purchase tokens never reach the log";
}

TEST_F(OrderRecoveryServiceTest, AKillMidWriteLeavesAWholeCache) {
  // Each writer goes on from what the previous one left: order n is created, then completed.
  const auto file = clientData_ / "orders.json";
  std::size_t completedAtLastCheck = 0;
  testing_support::KillWriterRepeatedly(
      8, 41, 20000,
      [&] {
        engine::Preferences store(file);
        auto writer = NewService(store);
        // Numbering starts at the count of completed orders, so entry i holds order i in every
        // round. If a kill falls after VO-5 is created but before it is completed, five are
        // complete, and the next writer starts at 5 and records VO-5 again without a duplicate.
        // The loop has no end of its own: the kill stops it.
        for (std::size_t i = writer->LoadCache().completedPurchases.size();; ++i) {
          const std::string orderNo = "VO-" + std::to_string(i);
          writer->RecordCreatedOrder(small_, orderNo);
          writer->MarkOrderCompleted(orderNo, "tok-" + std::to_string(i));
        }
      },
      [&](int round) {
        engine::Preferences store(file);
        const std::string text = store.GetString(OrderRecoveryService::CacheKey);
        // Nothing is stored yet if the kill came before the first write, so there is nothing to
        // compare.
        if (text.empty()) return;
        CachedOrderStore cache;
        // Parsed here and not through LoadCache, which sets unreadable text aside and returns an
        // empty cache, and so would hide a torn write.
        ASSERT_NO_THROW(ReadData(engine::ReadJson(text), cache)) << "round " << round;
        for (std::size_t i = 0; i < cache.completedPurchases.size(); ++i) {
          ASSERT_EQ(cache.completedPurchases[i].orderNo, "VO-" + std::to_string(i)) << "round " << round;
          ASSERT_EQ(cache.completedPurchases[i].purchaseToken, "tok-" + std::to_string(i)) << "round " << round;
        }
        // An order is completed before the next one is created, so at most one is open, and its
        // number equals the count of completed ones.
        ASSERT_LE(cache.createdOrders.size(), 1u) << "round " << round;
        if (!cache.createdOrders.empty()) {
          EXPECT_EQ(cache.createdOrders[0].orderNo, "VO-" + std::to_string(cache.completedPurchases.size()));
        }
        completedAtLastCheck = cache.completedPurchases.size();
      });
  EXPECT_GT(completedAtLastCheck, 0u) << "the writers were killed before they wrote anything";
}

TEST_F(OrderRecoveryServiceTest, APendingPurchaseIsSubmittedAndCreditedOnceWhateverIsRedelivered) {
  const std::string orderNo = CreateOrder("coins_small");
  const PlatformPurchaseRecord purchase = StorePurchase("coins_small", orderNo);
  Service().RecordCreatedOrder(small_, orderNo);
  Service().RecordPendingPurchase(orderNo, small_, purchase);

  ScriptedBilling billing;
  billing.owned = {purchase};  // the store still holds it: the client never consumes
  Recover(&billing);
  ASSERT_EQ(rewards_.counter.credits.size(), 1u);
  EXPECT_EQ(rewards_.counter.credits[0], (std::map<std::int32_t, std::int32_t>{{2, 1}}));
  // One reason in the list means one save was asked for, by the submit path.
  EXPECT_EQ(saves_, std::vector<std::string>{"recovered_submit_reward"});
  EXPECT_TRUE(Service().LoadCache().pendingPurchases.empty());
  EXPECT_TRUE(Service().LoadCache().createdOrders.empty());

  // The store redelivers the purchase at the next start, and the flow records it again.
  Service().RecordPendingPurchase(orderNo, small_, purchase);
  Recover(&billing);
  Recover(&billing);
  EXPECT_EQ(rewards_.counter.credits.size(), 1u);
  // One skip for each of the two later recoveries: the completed list stops the purchase before it
  // is submitted again.
  EXPECT_EQ(Count("skipped restored purchase already marked completed"), 2);
  EXPECT_EQ(Service().LoadCache().completedPurchases.size(), 1u);
}

TEST_F(OrderRecoveryServiceTest, ARestoredPurchaseWithoutACacheEntryIsPromotedAndRecovered) {
  // The app died between the store's payment and writing the pending entry.
  const std::string orderNo = CreateOrder("coins_small");
  Service().RecordCreatedOrder(small_, orderNo);
  ScriptedBilling billing;
  // The second purchase carries no order number, so it cannot be submitted against the created
  // order and has to take the path that recovers the number from the server.
  billing.owned = {StorePurchase("coins_small", orderNo), StorePurchase("coins_small", "")};
  billing.owned.push_back(billing.owned[0]);  // the same token twice is promoted once
  Recover(&billing);
  // Three records are restored but two tokens are distinct, so two are promoted: one is then
  // submitted and the other recovered without its number.
  EXPECT_EQ(Count("promoted restored purchase into pending cache"), 2);
  EXPECT_EQ(Count("submitting pending purchase"), 1);
  EXPECT_EQ(Count("recovering pending purchase without order number"), 1);
  EXPECT_EQ(rewards_.counter.credits.size(), 2u);
  const CachedOrderStore cache = Service().LoadCache();
  EXPECT_TRUE(cache.pendingPurchases.empty());
  EXPECT_TRUE(cache.createdOrders.empty());
  ASSERT_EQ(cache.completedPurchases.size(), 2u);
  EXPECT_FALSE(cache.completedPurchases[1].orderNo.empty()) << "the recovered order number is recorded";
}

TEST_F(OrderRecoveryServiceTest, ARejectedSubmitIsTriedThreeTimesAndKeptForTheNextStart) {
  const std::string orderNo = CreateOrder("coins_small");
  PlatformPurchaseRecord purchase = StorePurchase("coins_small", orderNo);
  // A token the store never issued makes the server refuse every submit, while the order itself is
  // real.
  purchase.PurchaseToken = Sensitive("forged-" + engine::NewGuidHex());
  Service().RecordPendingPurchase(orderNo, small_, purchase);
  Recover();
  EXPECT_EQ(Count("OrderRecoveryService: retry attempt started."), 3);
  EXPECT_EQ(Count("OrderRecoveryService: retry sequence exhausted."), 1);
  const CachedOrderStore cache = Service().LoadCache();
  ASSERT_EQ(cache.pendingPurchases.size(), 1u);
  // The count is kept in the cached entry, so the failed attempts are still known at the next
  // start.
  EXPECT_EQ(cache.pendingPurchases[0].retryCount, 3);
  EXPECT_FALSE(cache.pendingPurchases[0].recoverTried);
  EXPECT_TRUE(rewards_.counter.credits.empty());
}

TEST_F(OrderRecoveryServiceTest, ACreatedOrderIsQueriedAtEveryStartUntilItIsPaid) {
  const std::string orderNo = CreateOrder("coins_small");
  Service().RecordCreatedOrder(small_, orderNo);
  Recover();
  // An unpaid order is no error: the query settles nothing and the entry stays for the next start.
  EXPECT_EQ(Count("created order query did not resolve order"), 1);
  EXPECT_EQ(Service().LoadCache().createdOrders.size(), 1u);

  // Paid on the server by an earlier run that died before caching the store purchase.
  const PlatformPurchaseRecord purchase = StorePurchase("coins_small", orderNo);
  // Submitted straight through the API, past the service, so the server knows of the payment while
  // the cache holds just the created order.
  game::RechargeSubmitRequest submit{orderNo, purchase.ProductId, purchase.PurchaseToken, purchase.OrderId};
  ASSERT_TRUE(Await<game::RechargeSubmitResponseData>(
                  [&](auto callback) { api_->SubmitRechargePurchase(*runner_, submit, callback); })
                  .Success);
  Recover();
  EXPECT_EQ(rewards_.counter.credits.size(), 1u);
  // The reason differs from that of the submit path, which shows that the credit came from
  // querying the created order.
  EXPECT_EQ(saves_, std::vector<std::string>{"recovered_created_order_reward"});
  EXPECT_TRUE(Service().LoadCache().createdOrders.empty());
  Service().RecordCreatedOrder(small_, orderNo);
  Recover();
  EXPECT_EQ(rewards_.counter.credits.size(), 1u) << "an order already completed is only tidied";
}

TEST_F(OrderRecoveryServiceTest, APaidAnswerWithoutARewardKeepsTheEntryAndARestoreThatNeverAnswersIsSkipped) {
  const std::string orderNo = CreateOrder("coins_big");  // the server grants nothing extra
  Service().RecordPendingPurchase(orderNo, big_, StorePurchase("coins_big", orderNo));
  ScriptedBilling silent;
  silent.answersRestore = false;
  Recover(&silent);
  EXPECT_EQ(Count("restore purchases timed out"), 1);
  EXPECT_EQ(Count("submit returned paid but reward application failed"), 1);
  EXPECT_EQ(Count("OrderRecoveryService: retry attempt started."), 1) << "a paid answer ends the sequence";
  // No reward was applied, so the purchase is not marked completed and a later start can try it
  // again.
  EXPECT_EQ(Service().LoadCache().pendingPurchases.size(), 1u);
  EXPECT_TRUE(rewards_.counter.credits.empty());
}

TEST_F(OrderRecoveryServiceTest, ADamagedCacheIsKeptAsideAndARedeliveredPurchaseIsNotCreditedAgain) {
  // Credits go to a real save here: its credit keys are what must stop the second credit.
  game::CoreData save(clientData_.Path());
  save.PersistGameData();
  game::VantaroRewardAdapter toSave(&save);
  game::VantaroRewardCatalogAdapter items;
  game::RewardService saveRewards(toSave, items);
  // Each call makes a new service over the same preferences, so each recovery reads the cache
  // afresh, as after a restart. The fixture's own service is not used because its rewards go to
  // the counting adapter.
  auto recovery = [&] {
    return std::make_unique<OrderRecoveryService>(*api_, &saveRewards, nullptr, nullptr, catalog_, *preferences_);
  };
  const auto recover = [&](OrderRecoveryService& service, game::IPlatformBilling& billing) {
    bool done = false;
    service.RecoverStartup(*runner_, &billing, [&done] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  };
  // Credits are measured against this starting value, so what a new save already holds does not
  // matter.
  const std::int32_t rowsBefore = save.ResourceValues()[1];
  const std::string orderNo = CreateOrder("coins_small");
  const PlatformPurchaseRecord purchase = StorePurchase("coins_small", orderNo);
  ScriptedBilling billing;
  billing.owned = {purchase};  // never consumed, so restored at every start
  // The temporary service lives to the end of this statement, and recover waits for the callback
  // before it returns, so the service outlasts its recovery.
  recover(*recovery(), billing);
  ASSERT_EQ(save.ResourceValues()[1], rowsBefore + 1);

  // The text breaks off inside a key, so it is not valid JSON. It names the completed order, yet
  // nothing can be read from it, and the service no longer knows that this purchase was settled.
  const std::string damaged = R"({"completedPurchases":[{"orderNo":")" + orderNo + R"(","purchaseTok)";
  preferences_->SetString(OrderRecoveryService::CacheKey, damaged);
  preferences_->Save();
  recover(*recovery(), billing);
  // One answer belongs to the first recovery and one to this one, which submits again because the
  // completed list is lost.
  EXPECT_EQ(Count("submit returned paid"), 2) << "the server answers a resubmitted paid order as paid again";
  EXPECT_EQ(save.ResourceValues()[1], rowsBefore + 1) << "the save's credit key refuses the second credit";
  EXPECT_EQ(Count("the order cache could not be read and was kept under " +
                  OrderRecoveryService::DamagedCacheKey(1)),
            1);

  // A separate object reads the file again, so the kept text and the new cache are shown to be on
  // disk and not just in memory.
  engine::Preferences reread(clientData_ / "preferences.json");
  EXPECT_EQ(reread.GetString(OrderRecoveryService::DamagedCacheKey(1)), damaged) << "the damaged text is kept";
  CachedOrderStore cache;
  ASSERT_NO_THROW(ReadData(engine::ReadJson(reread.GetString(OrderRecoveryService::CacheKey)), cache));
  EXPECT_EQ(cache.completedPurchases.size(), 1u) << "the redelivered purchase is recorded again";

  // A second damage is kept beside the first, never over it.
  preferences_->SetString(OrderRecoveryService::CacheKey, "[1,");
  preferences_->Save();
  // Loading alone is enough to set damaged text aside. Number 1 is taken, so this text goes under
  // number 2.
  EXPECT_TRUE(recovery()->LoadCache().completedPurchases.empty());
  EXPECT_EQ(preferences_->GetString(OrderRecoveryService::DamagedCacheKey(1)), damaged);
  EXPECT_EQ(preferences_->GetString(OrderRecoveryService::DamagedCacheKey(2)), "[1,");
}

TEST_F(OrderRecoveryServiceTest, ACachedPurchaseOfAProductDisabledSinceIsStillFound) {
  BillingProductDefinition oldSmall{"old_small", 0, 1, "coins_small_v1"};
  oldSmall.Enabled = false;
  BillingProductDefinition retired{"retired", 2, 5, "coins_retired"};
  retired.Enabled = false;
  // The disabled old_small shares type 0 and slot 1 with small_ and stands before it, so a search
  // that took the first match by slot would return the wrong product.
  catalog_ = {oldSmall, small_, retired};
  struct Case {
    const char* key;
    const char* productId;
    std::int32_t rechargeType;
    std::int32_t slotId;
    const char* found;  // the key found, "" for none
  };
  // Each of the first five cases gives one way to find a product and leaves the others blank, with
  // type -1 and slot 0 matching nothing. The last fills in all of them with unknown values and
  // must find none.
  const Case cases[] = {
      {"retired", "", -1, 0, "retired"},
      {"", "", 2, 5, "retired"},
      {"", "coins_retired", -1, 0, "retired"},
      {"", "coins_small_v1", -1, 0, "old_small"},
      {"", "", 0, 1, "small"},  // the enabled product of a slot comes before a disabled one
      {"gone", "coins_gone", 7, 9, ""},
  };
  for (const Case& c : cases) {
    const auto definition = Service().FindDefinition(c.key, c.productId, c.rechargeType, c.slotId);
    EXPECT_EQ(definition ? definition->Key : "", c.found) << c.key << " " << c.productId << " " << c.rechargeType;
  }
}

TEST(OrderRecoveryRulesTest, PaidNeedsVerificationAndAPaidStatusInAnyCase) {
  EXPECT_TRUE(OrderRecoveryService::IsPaid(true, true, "PAID"));
  EXPECT_TRUE(OrderRecoveryService::IsPaid(true, true, "paid"));
  // Each refused case differs from an accepted one in a single argument, so all three are shown to
  // matter.
  EXPECT_FALSE(OrderRecoveryService::IsPaid(true, false, "paid"));
  EXPECT_FALSE(OrderRecoveryService::IsPaid(false, true, "paid"));
  EXPECT_FALSE(OrderRecoveryService::IsPaid(true, true, "created"));
}

}  // namespace
