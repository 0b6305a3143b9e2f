// The server channel's flow with its real services behind the seams, against the reference
// server on loopback and the store stand-in in the in-process interop.

#include "game/server/ServerChannelServices.h"

#include <gtest/gtest.h>

#include <set>

#include <map>

#include "game/common/FloatingTextManager.h"
#include "game/direct/RechargeProductCatalog.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/server/GameCloudSaveData.h"
#include "game/server/GooglePlayBilling.h"
#include "game/server/ServerRuntimeChannel.h"
#include "game/server/VantaroRewardAdapters.h"
#include "platform/billing/DevStoreReceipt.h"
#include "platform/billing/GooglePlayBillingStandIn.h"
#include "tests/game/server/GoogleBootstrapFlowFixture.h"

namespace {

using game::BillingProductDefinition;
using game::CloudSaveService;
using game::GameCloudSaveData;

// The live save as a value, so the test can see what the cloud sync applied.
class MemorySave final : public game::ICloudSaveAdapter {
 public:
  GameCloudSaveData BuildSnapshot() override { return data; }
  // The cloud's copy wins whole whenever there is one; nothing is compared or combined, so a test
  // can tell which side was applied.
  std::optional<GameCloudSaveData> Merge(const std::optional<GameCloudSaveData>& local,
                                         const std::optional<GameCloudSaveData>& remote) override {
    return remote ? remote : local;
  }
  // No snapshot leaves the save as it was.
  void ApplySnapshot(const std::optional<GameCloudSaveData>& snapshot) override {
    if (snapshot) data = *snapshot;
  }
  std::string Serialize(const GameCloudSaveData& snapshot) override { return game::SerializeCloudSave(snapshot); }
  std::optional<GameCloudSaveData> Deserialize(std::string_view json) override {
    return game::DeserializeCloudSave(json);
  }
  // A new account starts with full lives; progress already made is kept.
  void ApplyNewPlayerDefaults() override { data.life = 5; }

  GameCloudSaveData data;
};

// Records purchase credits and drops a repeated key while still answering true, so a credit made
// twice under different keys would show as a second entry.
class CountingRewards final : public game::IGameRewardAdapter {
 public:
  bool ApplyReward(const game::RewardGrantData* reward) override {
    credits->push_back(reward->ItemCounts);
    return true;
  }
  bool ApplyPurchaseReward(std::string_view key, const game::RewardGrantData* reward) override {
    // The key is taken before the reward is recorded. A repeat therefore answers credited, as a
    // retry expects, without adding an entry.
    if (!keys.insert(std::string(key)).second) return true;
    return ApplyReward(reward);
  }
  std::set<std::string> keys;
  // Shared, because the adapter itself is moved into the services; the test keeps this pointer and
  // reads the credits through it.
  std::shared_ptr<std::vector<std::map<std::int32_t, std::int32_t>>> credits =
      std::make_shared<std::vector<std::map<std::int32_t, std::int32_t>>>();
};

// Joins the real services to the bootstrap flow. Only the save, the reward adapter, the store and
// the views are replaced, so a purchase passes through the real billing bridge and the reference
// server.
class WiredFlow : public google_flow_testing::GoogleBootstrapFlowTest {
 protected:
  void SetUp() override {
    GoogleBootstrapFlowTest::SetUp();
    // Receipts are signed with the fixture's store key, the one the server was started with, so
    // the server accepts them. They also join the values that must not reach the log.
    store_->mintToken = [this](const std::string& product, const std::string& order) {
      return StoreReceipt(product, order);
    };
    store_->prices = {{"coins_small", "$0.99"}, {"coins_big", "$4.99"}};
    platform::billing::GooglePlayBillingStandIn::Register(*interop_, store_);

    // Ownership of the save moves to the services below, so the raw pointer is taken first. It is
    // valid only as long as the services live.
    auto save = std::make_unique<MemorySave>();
    save_ = save.get();
    auto rewards = std::make_unique<CountingRewards>();
    credits_ = rewards->credits;
    game::ServerChannelServices::Parts parts;
    parts.preferences = preferences_.get();
    parts.billing = std::make_unique<game::GooglePlayBillingBridge>();
    parts.cloudSaveAdapter = std::move(save);
    parts.rewardAdapter = std::move(rewards);
    parts.rewardCatalogAdapter = std::make_unique<game::VantaroRewardCatalogAdapter>();
    // Reads the catalogue when it is called, so a test can replace it after SetUp and before the
    // flow starts.
    parts.loadCatalog = [this](std::string&) { return catalog_; };
    // Keyed and raw messages go into one list, so an empty list means that the purchase showed no
    // message of either kind.
    parts.purchaseUi.floatingText = [this](std::string_view key) { tips_.emplace_back(key); };
    parts.purchaseUi.floatingTextRaw = [this](std::string_view text) { tips_.emplace_back(text); };
    parts.purchaseUi.notifyPurchaseSuccess = [this](const BillingProductDefinition& product) {
      purchasesShown_.push_back(product.ProductId);
    };
    services_ = std::make_unique<game::ServerChannelServices>(std::move(parts));
  }

  // Builds the one flow instance over the wired services. Call it after the test has set its
  // consent, account and catalogue.
  game::GoogleSdkBootstrapFlow& MakeWiredFlow() {
    game::GoogleSdkBootstrapDependencies deps;
    deps.preferences = preferences_.get();
    deps.credentials = credentials_.get();
    deps.loadConfig = [this](std::string&) { return FlowConfig(); };
    deps.seams.getOrCreateGateway = [this]() -> game::ILoginGatewayView* { return &gateway_; };
    deps.seams.loadingView = &loading_;
    deps.seams.consent = &consent_;
    deps.seams.texts = [](std::string_view key) { return std::string(key); };
    // The services get a function and not the flow itself, because the flow is created from these
    // very seams on the next line and is still null here.
    services_->Install(deps.seams, [this] { return flow_; });
    flow_ = &game::GoogleSdkBootstrapFlow::EnsureInstance(std::move(deps));
    return *flow_;
  }

  // Asks the server for the stored record through the flow's own connection, so it needs a
  // bootstrapped flow. A failed call gives none, just as a missing answer does.
  std::optional<game::CloudSaveLoadData> ServerRecord() {
    std::optional<game::ServiceResult<game::CloudSaveLoadData>> answer;
    flow_->Api()->LoadCloudData(*flow_, FlowConfig().GetCloudSaveKey(), [&answer](const auto& result) {
      answer = result;
    });
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
    if (!answer || !answer->Success) return std::nullopt;
    return answer->Data;
  }

  int DialogsShown() const {
    std::lock_guard lock(store_->mutex);
    return store_->dialogsShown;
  }

  std::shared_ptr<platform::billing::StoreScript> store_ = std::make_shared<platform::billing::StoreScript>();
  const BillingProductDefinition small_{"small", 0, 1, "coins_small"};
  const BillingProductDefinition big_{"big", 0, 2, "coins_big"};
  game::BillingProductCatalog catalog_{small_, big_};
  MemorySave* save_ = nullptr;
  std::shared_ptr<std::vector<std::map<std::int32_t, std::int32_t>>> credits_;
  std::unique_ptr<game::ServerChannelServices> services_;
  std::vector<std::string> tips_;
  std::vector<std::string> purchasesShown_;
};

// Follows one player through start-up, the first upload, a purchase and a later recovery, using
// the real services at each step.
TEST_F(WiredFlow, StartUpSyncsTheCloudSaveAndAPurchaseThroughTheStoreIsCreditedOnce) {
  // A player who played before signing in: the local save is ahead of the (empty) cloud.
  save_->data.coins = 120;
  save_->data.opened_level = 7;
  // Marks the local save as not yet uploaded, which is the state a player leaves behind by playing
  // before signing in.
  preferences_->SetInt(CloudSaveService::CloudDirtyKey, 1);
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");
  MakeWiredFlow();

  ASSERT_TRUE(Bootstrap());
  ASSERT_EQ(completions_, 1) << (loading_.error ? loading_.error->second : "the gateway opened");
  EXPECT_TRUE(flow_->CanUsePayments()) << "the store stand-in answered the billing start";
  EXPECT_EQ(flow_->GetLocalizedPrice("coins_small"), "$0.99");

  CloudSaveService* cloud = services_->CloudSave();
  ASSERT_NE(cloud, nullptr);
  EXPECT_TRUE(cloud->InitialSyncCompleted());
  // Waits for both conditions: a record that exists while an upload is still running could leave
  // the dirty flag checked below unsettled.
  ASSERT_TRUE(RunUntil([&] { return cloud->CloudRecordExists() && !cloud->IsUploading(); }));
  EXPECT_FALSE(cloud->IsDirty());
  // Reads the record back from the server instead of trusting the client's own flags.
  const std::optional<game::CloudSaveLoadData> record = ServerRecord();
  ASSERT_TRUE(record.has_value()) << "the first sync uploaded the local save";
  const std::optional<GameCloudSaveData> uploaded = game::DeserializeCloudSave(record->value);
  ASSERT_TRUE(uploaded.has_value());
  EXPECT_EQ(uploaded->coins, 120);
  EXPECT_EQ(uploaded->opened_level, 7);

  const int dialogsBefore = DialogsShown();
  flow_->StartPurchase(small_);
  // Waits for the credit itself. The recovery below is only a meaningful check once the purchase
  // has been credited.
  ASSERT_TRUE(RunUntil([&] { return !credits_->empty(); }));
  // A second start-up's recovery sees the credited purchase (still owned in the store,
  // which never consumes) and must not credit it again.
  bool recovered = false;
  services_->OrderRecovery()->RecoverStartup(*flow_, &services_->Billing(), [&recovered] { recovered = true; });
  ASSERT_TRUE(RunUntil([&] { return recovered; }));

  // The count is taken relative to the value before the purchase, and one more dialog means that
  // recovery did not open the store again.
  EXPECT_EQ(DialogsShown(), dialogsBefore + 1);
  // The single credit is one of item 2, the reward the server holds for coins_small.
  EXPECT_EQ(*credits_, (std::vector<std::map<std::int32_t, std::int32_t>>{{{2, 1}}}));
  const game::CachedOrderStore cache = services_->OrderRecovery()->LoadCache();
  // A finished order leaves both open lists and stays only among the completed purchases.
  EXPECT_TRUE(cache.createdOrders.empty());
  EXPECT_TRUE(cache.pendingPurchases.empty());
  EXPECT_EQ(cache.completedPurchases.size(), 1u);
}

// Disabling a product stops its sale but must not strand a purchase already paid for, so the price
// list and the recovery lookup are held to different rules.
TEST_F(WiredFlow, TheStoreSeesOnlyEnabledProductsAndRecoveryFindsDisabledOnesToo) {
  BillingProductDefinition retiredBig = big_;
  retiredBig.Enabled = false;
  // Replaced before the flow is made, so start-up sees the big product as disabled.
  catalog_ = {small_, retiredBig};
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");
  MakeWiredFlow();
  ASSERT_TRUE(Bootstrap());
  EXPECT_EQ(flow_->GetLocalizedPrice("coins_small"), "$0.99");
  EXPECT_EQ(flow_->GetLocalizedPrice("coins_big"), "") << "a disabled product is not offered";

  game::OrderRecoveryService* recovery = services_->OrderRecovery();
  ASSERT_NE(recovery, nullptr);
  // Looks up the big product by its key, product id, type 0 and slot 2, the four values a cached
  // purchase is matched by here.
  const auto byKey = recovery->FindDefinition("big", "coins_big", 0, 2);
  ASSERT_TRUE(byKey.has_value()) << "a purchase cached before the product was disabled is still looked up";
  EXPECT_FALSE(byKey->Enabled);
  EXPECT_EQ(byKey->SlotId, 2);
}

// The facade with the server channel installed over the wired flow, as the app installs it
// when the server channel runs: the shops and the gift dialog call only the facade.
class WiredFacade : public WiredFlow {
 protected:
  // Installs the channel before any flow exists, so tests can also call the facade ahead of
  // start-up.
  void SetUp() override {
    WiredFlow::SetUp();
    // The desktop stand-in's own receipts, which the server must verify by itself.
    store_->mintToken = [this](const std::string& product, const std::string& order) {
      return Sensitive(platform::billing::MintDevStoreReceipt(product, order, storeKey_));
    };
    // The message history is static and outlives a test, so a message left by an earlier one could
    // otherwise satisfy a check here.
    game::FloatingTextManager::ClearRecent();
    // The channel asks for the flow on each use through a function, since it is null now and is
    // set only by MakeWiredFlow.
    channel_ = std::make_unique<game::ServerRuntimeChannel>(
        [this] { return flow_; }, [this] { services_->KeepEarlySaveRequest(); }, &game::DescribeRedeemedReward);
    channel_->Install();
  }

  // The installed channel holds functions that point into this fixture. The facade is static, so
  // it must let go of them before the fixture is torn down.
  void TearDown() override {
    game::GoogleSdkRuntime::InstallChannel({});
    WiredFlow::TearDown();
  }

  // True only when the bootstrap ended and completed exactly once. A flow made earlier by the test
  // is kept, which the early save tests rely on.
  bool SignedInBootstrap() {
    consent_.accepted = true;
    standIn_->RememberAccount("player-1");
    if (flow_ == nullptr) MakeWiredFlow();
    return Bootstrap() && completions_ == 1;
  }

  // The facade's answer to a gift code: (success, the message the dialog shows).
  std::pair<bool, std::string> RedeemThroughFacade(const std::string& code) {
    // Stays empty until the callback runs, so a refusal can be told from no answer at all.
    std::optional<std::pair<bool, std::string>> answer;
    game::GoogleSdkRuntime::Redeem(code, [&answer](bool success, const std::string& message) {
      answer = std::make_pair(success, message);
    });
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); })) << code;
    return answer.value_or(std::make_pair(false, std::string("<no answer>")));
  }

  // An empty string stands for no message, so comparing with an expected text fails cleanly.
  static std::string LastFloatingText() {
    const auto messages = game::FloatingTextManager::RecentMessages();
    return messages.empty() ? std::string() : messages.back();
  }

  // The shop's catalogue entry for the product the server sells as "coins_small".
  game::RechargeProductDefinition ShopProduct(bool enabled = true) const {
    // Key, slot and product id match small_, the definition the services know; a mismatch would
    // test the lookup and not the purchase.
    game::RechargeProductDefinition product;
    product.Key = "small";
    product.RechargeType = game::RechargeType::Normal;
    product.SlotId = 1;
    product.ProductId = "coins_small";
    product.RewardKey = "small";
    product.Enabled = enabled;
    product.FallbackPriceSlot = 1;
    return product;
  }

  std::unique_ptr<game::ServerRuntimeChannel> channel_;
};

// The same product is tried three times: before start-up, disabled, and enabled. Only the last may
// open the store dialog, and the older local grant must run in none of them.
TEST_F(WiredFacade, AShopPurchaseThroughTheFacadeIsRefusedBeforeStartUpAndCreditedOnceAfter) {
  bool legacyGrantRan = false;
  game::GoogleSdkRuntime::StartPurchase(ShopProduct(), [&legacyGrantRan] { legacyGrantRan = true; });
  EXPECT_FALSE(game::GoogleSdkRuntime::CanUsePayments());
  EXPECT_EQ(LastFloatingText(), "Payments are unavailable. Please try again later.");

  ASSERT_TRUE(SignedInBootstrap()) << (loading_.error ? loading_.error->second : "the gateway opened");
  ASSERT_TRUE(game::GoogleSdkRuntime::CanUsePayments());
  game::FloatingTextManager::ClearRecent();
  game::GoogleSdkRuntime::StartPurchase(ShopProduct(false), [&legacyGrantRan] { legacyGrantRan = true; });
  EXPECT_EQ(LastFloatingText(), "Payments are unavailable. Please try again later.") << "a disabled product";
  // Both refusals happened before the store was asked, so no dialog has been shown yet.
  EXPECT_EQ(DialogsShown(), 0);

  game::GoogleSdkRuntime::StartPurchase(ShopProduct(), [&legacyGrantRan] { legacyGrantRan = true; });
  ASSERT_TRUE(RunUntil([&] { return !purchasesShown_.empty(); })) << ::testing::PrintToString(tips_);
  // Recovery runs after the purchase was shown as successful, to prove that it finds the order
  // completed and credits nothing more.
  bool recovered = false;
  services_->OrderRecovery()->RecoverStartup(*flow_, &services_->Billing(), [&recovered] { recovered = true; });
  ASSERT_TRUE(RunUntil([&] { return recovered; }));

  EXPECT_EQ(DialogsShown(), 1);
  EXPECT_EQ(*credits_, (std::vector<std::map<std::int32_t, std::int32_t>>{{{2, 1}}}));
  EXPECT_EQ(purchasesShown_, std::vector<std::string>{"coins_small"});
  EXPECT_TRUE(tips_.empty()) << tips_.front();
  // Credit comes through the server's reward. Had the callback run as well, the player would have
  // been paid twice.
  EXPECT_FALSE(legacyGrantRan);
  const game::CachedOrderStore cache = services_->OrderRecovery()->LoadCache();
  ASSERT_EQ(cache.completedPurchases.size(), 1u);
  EXPECT_TRUE(cache.pendingPurchases.empty());
}

// Goes through refusal before sign-in, one accepted code, an overlapping call, and each kind of
// refused code, then counts what reached the server.
TEST_F(WiredFacade, GiftCodesThroughTheFacadeAreCreditedOnceAndRefusalsReadAsOnTheHostChannel) {
  const std::int64_t now = game::SdkTime::GetCurTimeStamp();
  server_->Store().PutGiftCode({"WELCOME", R"({"rewards":{"1":100,"3":2}})", 10, 0});
  // The last field is the expiry, set just below the current time so that the code is already
  // expired.
  server_->Store().PutGiftCode({"OLD", R"({"rewards":{"1":50}})", 10, now - 1});
  EXPECT_FALSE(game::GoogleSdkRuntime::CanRedeem());
  EXPECT_EQ(RedeemThroughFacade("WELCOME"),
            std::make_pair(false, std::string(game::ServerRuntimeChannel::RedeemRefused)));
  ASSERT_TRUE(SignedInBootstrap());
  ASSERT_TRUE(game::GoogleSdkRuntime::CanRedeem());

  std::optional<std::pair<bool, std::string>> first;
  // The blanks and the tab around the code are removed before it is used, as the accepted answer
  // below shows.
  game::GoogleSdkRuntime::Redeem("  WELCOME \t", [&first](bool success, const std::string& message) {
    first = std::make_pair(success, message);
  });
  EXPECT_FALSE(game::GoogleSdkRuntime::CanRedeem()) << "one code at a time";
  // The first code is still waiting for its answer. OLD gets the general refusal and not the
  // expired text, so it was turned away without being sent.
  EXPECT_EQ(RedeemThroughFacade("OLD").second, game::ServerRuntimeChannel::RedeemRefused);
  ASSERT_TRUE(RunUntil([&] { return first.has_value(); }));
  // The message is built from the credited counts: item 1 reads as Coins with 100 and item 3 as
  // Row Breaker with 2.
  EXPECT_EQ(*first, std::make_pair(true, std::string("Coinsx100, Row Breakerx2")));
  EXPECT_EQ(*credits_, (std::vector<std::map<std::int32_t, std::int32_t>>{{{1, 100}, {3, 2}}}));

  const std::pair<std::string, std::string> refusals[] = {
      {"WELCOME", "You have already used this gift code."},
      {"OLD", "This gift code has expired."},
      {"NOPE", "This gift code is not valid."},
      {" ", "Please enter a redeem code."},
  };
  for (const auto& [code, text] : refusals) {
    EXPECT_EQ(RedeemThroughFacade(code), std::make_pair(false, text)) << code;
  }
  EXPECT_EQ(credits_->size(), 1u) << "no refused code credits anything";
  // The four are the accepted WELCOME, its repeat, OLD and NOPE. The call before sign-in and the
  // overlapping one add nothing either.
  EXPECT_EQ(server_->RequestCount("/api/v1/redeem"), 4) << "the blank code never leaves the client";
}

TEST(RedeemFailureText, ServerRefusalsTakeTheHostChannelsWords) {
  using Result = game::ServiceResult<game::RedeemResponseData>;
  // The two rows with code 0 differ only in their message, so the text has to decide between an
  // expired session and a network error. The last row has an unknown code and takes the general
  // wording.
  const std::pair<Result, std::string> cases[] = {
      {Result::BusinessFail(3003, "code_exhausted", 410, ""), "This gift code is not valid."},
      {Result::BusinessFail(1102, "terms_not_accepted", 403, ""),
       "Please accept the terms of service before redeeming a gift code."},
      {Result::Fail("Login is required before redeeming.", 0, ""), "Your session has expired. Please sign in again."},
      {Result::Fail("Network request failed.", 0, ""), "Network error. Please check your connection and try again."},
      {Result::BusinessFail(500, "internal_error", 500, ""),
       "Gift code service is temporarily unavailable. Please try again later."},
      {Result::BusinessFail(9999, "something else", 400, ""), "Redeem failed. Please try again later."},
  };
  for (const auto& [result, text] : cases) EXPECT_EQ(game::RedeemFailureText(result), text) << result.ErrorMessage;
}

// When a save request comes before the flow has its server connection.
enum class EarlyMoment { BeforeTheFlowExists, BeforeItsBootstrap };

// Runs each test for both moments, since a request without a flow and one to a flow with no
// connection yet are lost in different ways.
class EarlySaveRequest : public WiredFacade, public ::testing::WithParamInterface<EarlyMoment> {
 protected:
  // A player with progress and nothing marked dirty on this device yet.
  void RequestEarlySave() {
    save_->data.coins = 120;
    save_->data.opened_level = 7;
    if (GetParam() == EarlyMoment::BeforeTheFlowExists) {
      // There is no flow to hand the request to at this point, so it has to be kept until one
      // exists.
      game::GoogleSdkRuntime::MarkCloudSaveDirty("local_data_changed");
      MakeWiredFlow();
    } else {
      MakeWiredFlow();
      // The flow exists but has not been bootstrapped, so an immediate save cannot be sent and
      // must wait as well.
      game::GoogleSdkRuntime::SaveCloudSaveNow("level_completed");
    }
  }
};

// The test never sets the dirty flag itself, so the upload can only come from the early request
// having been kept.
TEST_P(EarlySaveRequest, IsUploadedOnceTheFirstSyncKnowsTheCloud) {
  RequestEarlySave();
  ASSERT_TRUE(SignedInBootstrap());
  CloudSaveService* cloud = services_->CloudSave();
  ASSERT_NE(cloud, nullptr);
  // Clean and idle together mean that the upload has finished, so the server can be asked for the
  // record.
  ASSERT_TRUE(RunUntil([&] { return !cloud->IsUploading() && !cloud->IsDirty(); }));
  const std::optional<game::CloudSaveLoadData> record = ServerRecord();
  ASSERT_TRUE(record.has_value()) << "the early request was dropped";
  const std::optional<GameCloudSaveData> uploaded = game::DeserializeCloudSave(record->value);
  ASSERT_TRUE(uploaded.has_value());
  EXPECT_EQ(uploaded->coins, 120);
  EXPECT_EQ(uploaded->opened_level, 7);
}

// When the load fails, the client cannot tell whether the cloud holds newer progress. An upload
// now could overwrite it, so the request stays pending instead.
TEST_P(EarlySaveRequest, StaysDirtyWithoutAnUploadWhileTheCloudIsUnknown) {
  // Scripted before the bootstrap, because the first sync sends its load during start-up.
  ScriptFault("/api/v1/gamedata/load", gameserver::ScriptedFault::Kind::ServerErrorJson);
  RequestEarlySave();
  // Sign-in still completes: a failed cloud load does not block the player from entering the game.
  ASSERT_TRUE(SignedInBootstrap());
  CloudSaveService* cloud = services_->CloudSave();
  ASSERT_NE(cloud, nullptr);
  EXPECT_FALSE(cloud->InitialSyncCompleted());
  EXPECT_TRUE(cloud->IsDirty());
  // The flag is also in the preferences, so the pending save outlasts this process.
  EXPECT_EQ(preferences_->GetInt(CloudSaveService::CloudDirtyKey), 1) << "kept for the next start";
  EXPECT_EQ(server_->RequestCount("/api/v1/gamedata/save"), 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, EarlySaveRequest,
                         ::testing::Values(EarlyMoment::BeforeTheFlowExists, EarlyMoment::BeforeItsBootstrap),
                         [](const ::testing::TestParamInfo<EarlyMoment>& info) {
                           // Gives each case a readable name in the test output; GoogleTest wants
                           // these unique and without blanks or dashes.
                           return info.param == EarlyMoment::BeforeTheFlowExists ? "BeforeTheFlowExists"
                                                                                 : "BeforeItsBootstrap";
                         });

}  // namespace
