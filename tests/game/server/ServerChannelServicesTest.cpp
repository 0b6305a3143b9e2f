// The server channel's flow with its real services behind the seams, against the reference
// server on loopback and the store stand-in in the in-process interop.

#include "game/server/ServerChannelServices.h"

#include <gtest/gtest.h>

#include <set>

#include <map>

#include "game/server/GameCloudSaveData.h"
#include "game/server/GooglePlayBilling.h"
#include "game/server/VantaroRewardAdapters.h"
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
  std::optional<GameCloudSaveData> Merge(const std::optional<GameCloudSaveData>& local,
                                         const std::optional<GameCloudSaveData>& remote) override {
    return remote ? remote : local;
  }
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

class CountingRewards final : public game::IGameRewardAdapter {
 public:
  bool ApplyReward(const game::RewardGrantData* reward) override {
    credits->push_back(reward->ItemCounts);
    return true;
  }
  bool ApplyPurchaseReward(std::string_view key, const game::RewardGrantData* reward) override {
    if (!keys.insert(std::string(key)).second) return true;
    return ApplyReward(reward);
  }
  std::set<std::string> keys;
  std::shared_ptr<std::vector<std::map<std::int32_t, std::int32_t>>> credits =
      std::make_shared<std::vector<std::map<std::int32_t, std::int32_t>>>();
};

class WiredFlow : public google_flow_testing::GoogleBootstrapFlowTest {
 protected:
  void SetUp() override {
    GoogleBootstrapFlowTest::SetUp();
    store_->mintToken = [this](const std::string& product, const std::string& order) {
      return StoreReceipt(product, order);
    };
    store_->prices = {{"coins_small", "$0.99"}, {"coins_big", "$4.99"}};
    platform::billing::GooglePlayBillingStandIn::Register(*interop_, store_);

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
    parts.loadCatalog = [this](std::string&) { return catalog_; };
    services_ = std::make_unique<game::ServerChannelServices>(std::move(parts));
  }

  game::GoogleSdkBootstrapFlow& MakeWiredFlow() {
    game::GoogleSdkBootstrapDependencies deps;
    deps.preferences = preferences_.get();
    deps.credentials = credentials_.get();
    deps.loadConfig = [this](std::string&) { return FlowConfig(); };
    deps.seams.getOrCreateGateway = [this]() -> game::ILoginGatewayView* { return &gateway_; };
    deps.seams.loadingView = &loading_;
    deps.seams.consent = &consent_;
    deps.seams.texts = [](std::string_view key) { return std::string(key); };
    services_->Install(deps.seams, [this] { return flow_; });
    flow_ = &game::GoogleSdkBootstrapFlow::EnsureInstance(std::move(deps));
    return *flow_;
  }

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
};

TEST_F(WiredFlow, StartUpSyncsTheCloudSaveAndAPurchaseThroughTheStoreIsCreditedOnce) {
  // A player who played before signing in: the local save is ahead of the (empty) cloud.
  save_->data.coins = 120;
  save_->data.opened_level = 7;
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
  ASSERT_TRUE(RunUntil([&] { return cloud->CloudRecordExists() && !cloud->IsUploading(); }));
  EXPECT_FALSE(cloud->IsDirty());
  const std::optional<game::CloudSaveLoadData> record = ServerRecord();
  ASSERT_TRUE(record.has_value()) << "the first sync uploaded the local save";
  const std::optional<GameCloudSaveData> uploaded = game::DeserializeCloudSave(record->value);
  ASSERT_TRUE(uploaded.has_value());
  EXPECT_EQ(uploaded->coins, 120);
  EXPECT_EQ(uploaded->opened_level, 7);

  const int dialogsBefore = DialogsShown();
  flow_->StartPurchase(small_);
  ASSERT_TRUE(RunUntil([&] { return !credits_->empty(); }));
  // A second start-up's recovery sees the credited purchase (still owned in the store,
  // which never consumes) and must not credit it again.
  bool recovered = false;
  services_->OrderRecovery()->RecoverStartup(*flow_, &services_->Billing(), [&recovered] { recovered = true; });
  ASSERT_TRUE(RunUntil([&] { return recovered; }));

  EXPECT_EQ(DialogsShown(), dialogsBefore + 1);
  EXPECT_EQ(*credits_, (std::vector<std::map<std::int32_t, std::int32_t>>{{{2, 1}}}));
  const game::CachedOrderStore cache = services_->OrderRecovery()->LoadCache();
  EXPECT_TRUE(cache.createdOrders.empty());
  EXPECT_TRUE(cache.pendingPurchases.empty());
  EXPECT_EQ(cache.completedPurchases.size(), 1u);
}

TEST_F(WiredFlow, TheStoreSeesOnlyEnabledProductsAndRecoveryFindsDisabledOnesToo) {
  BillingProductDefinition retiredBig = big_;
  retiredBig.Enabled = false;
  catalog_ = {small_, retiredBig};
  consent_.accepted = true;
  standIn_->RememberAccount("player-1");
  MakeWiredFlow();
  ASSERT_TRUE(Bootstrap());
  EXPECT_EQ(flow_->GetLocalizedPrice("coins_small"), "$0.99");
  EXPECT_EQ(flow_->GetLocalizedPrice("coins_big"), "") << "a disabled product is not offered";

  game::OrderRecoveryService* recovery = services_->OrderRecovery();
  ASSERT_NE(recovery, nullptr);
  const auto byKey = recovery->FindDefinition("big", "coins_big", 0, 2);
  ASSERT_TRUE(byKey.has_value()) << "a purchase cached before the product was disabled is still looked up";
  EXPECT_FALSE(byKey->Enabled);
  EXPECT_EQ(byKey->SlotId, 2);
}

}  // namespace
