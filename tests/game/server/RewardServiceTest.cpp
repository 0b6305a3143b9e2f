/*
 * Tests how reward JSON becomes item counts and how those counts are credited. The first half
 * feeds JSON through the service into a recording adapter, so the parsing, the warnings and the
 * merging show without a player save. The second half puts the game's own adapter and the purchase
 * resolver over a live save, and reads the balances before and after. Item ids 1 to 9 are the
 * known ones throughout, which is why 10 and 12 serve as unknown items.
 */
#include "game/server/RewardService.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/player/save/CoreData.h"
#include "game/server/VantaroRewardAdapters.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace game {
namespace {

using Counts = std::map<std::int32_t, std::int32_t>;

// Keeps the counts of each call and answers with a settable result. Unlike the save, it does not
// refuse a repeated purchase key: it notes the key and records the reward again.
class RecordingRewardAdapter : public IGameRewardAdapter {
 public:
  bool ApplyReward(const RewardGrantData* rewardData) override {
    applied.push_back(rewardData->ItemCounts);
    return answer;
  }
  bool ApplyPurchaseReward(std::string_view key, const RewardGrantData* rewardData) override {
    keys.emplace_back(key);
    return ApplyReward(rewardData);
  }
  std::vector<Counts> applied;
  std::vector<std::string> keys;
  // Returned by both apply calls, so a test can make the adapter fail and see whether the service
  // passes the failure on.
  bool answer = true;
};

// The service is built from the adapter and the catalogue, and members are initialised in
// declaration order, so both stand ahead of it. The capture comes first and thus covers whatever
// the others log.
class RewardServiceTest : public ::testing::Test {
 protected:
  // Flattens the service's answer to plain counts, so a table row can compare against them; none
  // means that no valid reward was found.
  std::optional<Counts> Read(std::string_view json) {
    const engine::Json token = engine::ReadJson(json);
    auto data = service.BuildRewardData(token);
    if (!data) return std::nullopt;
    return data->ItemCounts;
  }
  bool Logged(std::string_view text) const {
    for (const std::string& line : capture.Lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  engine::log::Capture capture;
  RecordingRewardAdapter rewards;
  VantaroRewardCatalogAdapter catalog;
  RewardService service{rewards, catalog};
};

// Each row pins one parsing rule. Separate sources add up: rewards 5, items 6 and coins 7 for item
// 1 give 18. Aliases of one field do not: with both coins and coin present, only coins counts.
TEST_F(RewardServiceTest, ReadsEachShapeAndSkipsWhatIsInvalid) {
  struct Case {
    const char* json;
    std::optional<Counts> expected;
  };
  // Map keys are strict, so "+2" and " 2" are refused, while a count given as text may carry
  // blanks and a sign, as " +4 " shows. Inside an items array the id must be a string: the number
  // 3 is passed over and the next alias, itemId "6", is taken. Counts run from 1 to 2147483647;
  // one more is refused rather than wrapped.
  const Case cases[] = {
      {R"({"rewards":{"1":50,"4":"2"}})", Counts{{1, 50}, {4, 2}}},
      {R"({"item_map":{"2":3}})", Counts{{2, 3}}},
      {R"({"itemMap":{"9":1}})", Counts{{9, 1}}},
      // The first present map member wins even when it is not an object.
      {R"({"rewards":[],"item_map":{"2":3}})", std::nullopt},
      {R"({"items":{"5":" +4 "}})", Counts{{5, 4}}},
      {R"({"items":[{"item_id":"3","count":"2"}]})", Counts{{3, 2}}},
      {R"({"items":[{"item_id":3,"count":2}]})", std::nullopt},
      {R"({"items":[{"item_id":3,"itemId":"6","amount":7}]})", Counts{{6, 7}}},
      {R"({"items":[{"itemType":"2","value":"x","count":1}]})", Counts{{2, 1}}},
      {R"({"items":[5,"x",{"id":"2","item_count":1}]})", Counts{{2, 1}}},
      {R"({"items":null,"coin":100})", Counts{{1, 100}}},
      {R"({"coins":"7","coin":100})", Counts{{1, 7}}},
      {R"({"rewards":{"10":5}})", std::nullopt},
      {R"({"rewards":{"2":-1}})", std::nullopt},
      {R"({"rewards":{"2":0}})", std::nullopt},
      {R"({"rewards":{"+2":1}})", std::nullopt},
      {R"({"rewards":{" 2":1}})", std::nullopt},
      {R"({"rewards":{"2":1.5}})", std::nullopt},
      {R"({"rewards":{"2":2147483648}})", std::nullopt},
      {R"({"rewards":{"1":2147483647}})", Counts{{1, 2147483647}}},
      {R"({"rewards":{"1":5},"items":{"1":6},"coins":7})", Counts{{1, 18}}},
      {R"([{"1":5}])", std::nullopt},
      {R"(null)", std::nullopt},
      {R"({})", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.json), c.expected) << c.json;
  EXPECT_FALSE(service.BuildRewardData(nullptr));
}

// One document breaks a different rule in each entry, which also shows that a bad entry does not
// stop the ones after it from being read.
TEST_F(RewardServiceTest, WarnsWithTheEntryThatWasSkipped) {
  (void)Read(R"({"rewards":{"x":1,"2":"no","10":1},"items":{"y":1},"coins":0})");
  EXPECT_TRUE(Logged("RewardService: ignored reward with invalid item id key. itemId=x"));
  EXPECT_TRUE(Logged("RewardService: ignored reward with invalid amount. itemId=2"));
  EXPECT_TRUE(Logged("RewardService: ignored reward for unknown item id. itemId=10"));
  EXPECT_TRUE(Logged("RewardService: ignored item-map entry with invalid item id or amount. itemId=y"));
  (void)Read(R"({"items":[{"item_id":"4"}]})");
  // The entry has an id but no count, and the missing count is logged as -1.
  EXPECT_TRUE(Logged("RewardService: ignored array reward with invalid item id or amount. itemId=4 amount=-1"));
}

// 2147483000 + 1000 is 2147484000, which is above the 32-bit limit of 2147483647. The second
// amount is dropped whole; the sum is neither clamped nor wrapped.
TEST_F(RewardServiceTest, AnOverflowingSumKeepsTheFirstCount) {
  EXPECT_EQ(Read(R"({"rewards":{"1":2147483000},"items":{"1":1000}})"), (Counts{{1, 2147483000}}));
  EXPECT_TRUE(Logged("RewardGrantData: ignored reward amount because the cumulative value would overflow. "
                     "itemId=1 current=2147483000 incoming=1000"));
  RewardGrantData data;
  EXPECT_FALSE(data.TryAddItem(1, 0));
  EXPECT_TRUE(Logged("RewardGrantData: ignored non-positive reward amount. itemId=1 amount=0"));
  EXPECT_FALSE(data.HasAnyReward());
}

// An empty reward answers false before the adapter is reached, whether it comes from JSON with
// only an unknown item or as data without items.
TEST_F(RewardServiceTest, ApplyPassesOnlyARealRewardToTheAdapter) {
  EXPECT_FALSE(service.ApplyReward(engine::ReadJson(R"({"rewards":{"10":1}})")));
  EXPECT_FALSE(service.ApplyReward(std::optional<RewardGrantData>(RewardGrantData{})));
  EXPECT_TRUE(rewards.applied.empty());
  EXPECT_TRUE(service.ApplyReward(engine::ReadJson(R"({"coin":3})")));
  rewards.answer = false;
  EXPECT_FALSE(service.ApplyReward(engine::ReadJson(R"({"coin":3})")));
  // Two records: the refused call reached the adapter too, so the false came from the adapter's
  // answer and not from the service's own check.
  EXPECT_EQ(rewards.applied, (std::vector<Counts>{{{1, 3}}, {{1, 3}}}));
}

// Item 1 adds up to 10 + 5 = 15, and absent parts are skipped. No parts, or only absent and empty
// ones, give none instead of an empty reward.
TEST_F(RewardServiceTest, MergeSumsPerItemAndIsNoneWhenNothingAdds) {
  RewardGrantData a;
  a.AddItem(1, 10);
  RewardGrantData b;
  b.AddItem(1, 5);
  b.AddItem(3, 1);
  const auto merged = RewardService::MergeRewards({a, std::nullopt, b});
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->ItemCounts, (Counts{{1, 15}, {3, 1}}));
  EXPECT_FALSE(RewardService::MergeRewards({}));
  EXPECT_FALSE(RewardService::MergeRewards({std::nullopt, RewardGrantData{}}));
}

TEST(VantaroRewardCatalogAdapterTest, KnowsNineItemsAndTheLegacyCoinNames) {
  VantaroRewardCatalogAdapter catalog;
  EXPECT_FALSE(catalog.IsKnownItemId(0));
  EXPECT_TRUE(catalog.IsKnownItemId(1));
  EXPECT_TRUE(catalog.IsKnownItemId(9));
  EXPECT_FALSE(catalog.IsKnownItemId(10));
  // Starts at a value that is no item id, so the checks below prove the call wrote it: 1 for a
  // coin name, 0 when it refuses.
  std::int32_t itemId = -5;
  EXPECT_TRUE(catalog.TryResolveLegacyReward("  Coins ", 1, itemId));
  EXPECT_EQ(itemId, 1);
  EXPECT_FALSE(catalog.TryResolveLegacyReward("COIN", 0, itemId));
  EXPECT_EQ(itemId, 0);
  EXPECT_FALSE(catalog.TryResolveLegacyReward("gold", 5, itemId));
}

// The resolver and the game adapter against the live save.
class PurchaseRewardTest : public testing_support::PlayerSceneTest {
 protected:
  void SetUp() override {
    PlayerSceneTest::SetUp();
    StartRuntime();
    // The coins that slot 2 of a normal recharge is worth in the tests below.
    Config().product2Coin = 120;
  }
  VantaroRewardAdapter adapter;
  VantaroRewardCatalogAdapter catalog;
  RewardService service{adapter, catalog};
};

// The package's 120 coins and the server's 50 merge to 170 under item 1, and item 3 comes from the
// server alone. Applying the result then moves the save by those amounts.
TEST_F(PurchaseRewardTest, ACoinPackageCreditsItsSlotCoinsPlusTheServerReward) {
  BillingProductDefinition pack{"coins_2", BillingProductDefinition::NormalRechargeType, 2, "coins_big"};
  VantaroPurchaseRewardResolver resolver(&service);
  const auto merged = resolver.BuildMergedReward(&pack, engine::ReadJson(R"({"rewards":{"1":50,"3":1}})"));
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->ItemCounts, (Counts{{1, 170}, {3, 1}}));

  const int coins = Data().playerCoin;
  const int rows = Data().rowBreaker;
  EXPECT_TRUE(service.ApplyReward(merged));
  EXPECT_EQ(Data().playerCoin, coins + 170);
  EXPECT_EQ(Data().rowBreaker, rows + 1);
}

// Type 3 is no normal recharge, so its slot 2 adds no coins; slot 9 of a normal recharge adds none
// either. With no server reward as well, the merge is none.
TEST_F(PurchaseRewardTest, OtherProductsCreditOnlyTheServerReward) {
  VantaroPurchaseRewardResolver resolver(&service);
  BillingProductDefinition offer{"offer", 3, 2, "offer_1"};
  EXPECT_EQ(resolver.BuildMergedReward(&offer, engine::ReadJson(R"({"coin":5})"))->ItemCounts, (Counts{{1, 5}}));
  EXPECT_FALSE(resolver.BuildMergedReward(&offer, engine::Json(nullptr)));
  EXPECT_FALSE(resolver.BuildMergedReward(nullptr, engine::Json(nullptr)));
  BillingProductDefinition slotNine{"coins_9", 0, 9, "coins_9"};
  EXPECT_FALSE(resolver.BuildMergedReward(&slotNine, engine::Json(nullptr)));

  // Without a service the server's JSON is not read, so its 5 coins are missing and the package's
  // own 120 remain.
  VantaroPurchaseRewardResolver withoutService(nullptr);
  BillingProductDefinition pack{"coins_2", 0, 2, "coins_big"};
  EXPECT_EQ(withoutService.BuildMergedReward(&pack, engine::ReadJson(R"({"coin":5})"))->ItemCounts,
            (Counts{{1, 120}}));
}

TEST_F(PurchaseRewardTest, TheGameAdapterCreditsNothingForNoData) {
  EXPECT_FALSE(adapter.ApplyReward(nullptr));
  RewardGrantData unknown;
  unknown.ItemCounts[12] = 3;
  EXPECT_FALSE(adapter.ApplyReward(&unknown));
}

// The key and the credit must reach the file together. If the key were missing there, a restart
// would credit the same order twice.
TEST_F(PurchaseRewardTest, APurchaseIsCreditedOncePerKeyEvenAfterTheSaveIsReadAgain) {
  RewardGrantData reward;
  // Item 12 is unknown. It is skipped without spoiling the credit of the two known items beside
  // it.
  reward.ItemCounts = {{1, 7}, {3, 2}, {12, 5}};
  const int coins = Data().playerCoin;
  const int rows = Data().rowBreaker;
  const std::string key = RewardService::PurchaseCreditKey("VO1");
  EXPECT_EQ(key, "server-order:VO1");
  EXPECT_TRUE(service.ApplyPurchaseReward(key, reward));
  EXPECT_TRUE(service.ApplyPurchaseReward(key, reward)) << "a credited key answers credited";
  EXPECT_EQ(Data().playerCoin, coins + 7);
  EXPECT_EQ(Data().rowBreaker, rows + 2);

  // A process that dies after the credit starts again from the file: the key is in it.
  CoreData reread(Data().SaveFilePath().parent_path());
  ASSERT_TRUE(reread.LoadGameData());
  EXPECT_EQ(reread.playerCoin, coins + 7);
  VantaroRewardAdapter rereadAdapter(&reread);
  EXPECT_TRUE(rereadAdapter.ApplyPurchaseReward(key, &reward));
  EXPECT_EQ(reread.playerCoin, coins + 7);
  // A different order number is a different key, so the same reward counts again: 7 + 7 = 14
  // coins.
  EXPECT_TRUE(rereadAdapter.ApplyPurchaseReward(RewardService::PurchaseCreditKey("VO2"), &reward));
  EXPECT_EQ(reread.playerCoin, coins + 14);

  RewardGrantData unknownOnly;
  unknownOnly.ItemCounts[12] = 3;
  // A reward with nothing to credit answers false, even under a key not used before.
  EXPECT_FALSE(adapter.ApplyPurchaseReward(RewardService::PurchaseCreditKey("VO3"), &unknownOnly));
  EXPECT_FALSE(service.ApplyPurchaseReward(RewardService::PurchaseCreditKey("VO4"), std::nullopt));
}

}  // namespace
}  // namespace game
