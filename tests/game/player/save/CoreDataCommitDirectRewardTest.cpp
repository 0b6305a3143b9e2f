/*
 * Commits rewards through CoreData::CommitDirectReward and checks that the amounts and the
 * delivery key reach the save together, or not at all. The fixture first writes a file with 100
 * coins; the tests then compare the fields in memory, the file as a second CoreData loads it, and
 * the recorded toasts. A key that was credited blocks a second credit, while a refused or failed
 * commit leaves the key unused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include "game/player/save/SaveDataError.h"
#include "tests/game/player/save/CoreDataTestSupport.h"

namespace {

using game::CoreData;
using game::FloatingTextManager;
using game::GoogleSdkRuntime;
using Rewards = std::map<int, std::int32_t>;

class CommitDirectRewardTest : public testing_support::SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    data = NewData();
    data->SetResourceValues({100, 0, 0, 0, 0, 0, 0, 0, 0});
    data->PersistGameData();
    FloatingTextManager::ClearRecent();
    // Emptied after the starting save, so that nothing it recorded is counted against the commit
    // under test.
    GoogleSdkRuntime::ClearRecordedRequests();
  }

  // What a fresh start would load from the file.
  std::unique_ptr<CoreData> Reloaded() const {
    auto loaded = NewData();
    (void)loaded->LoadGameData();
    return loaded;
  }

  std::unique_ptr<CoreData> data;
};

TEST_F(CommitDirectRewardTest, CreditsOncePerKeyAndRecordsTheKeyInTheSameSave) {
  data->CommitDirectReward("p-1", false, {{1, 500}, {3, 2}});
  EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>{"coin +500"});
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty()) << "the caller asks for the cloud save";

  FloatingTextManager::ClearRecent();
  data->CommitDirectReward("p-1", false, {{1, 500}, {3, 2}});
  // The key alone decides: this call carries another amount, 999, and still credits nothing, so
  // the coins stay at 100 + 500 = 600.
  data->CommitDirectReward("p-1", false, {{1, 999}});
  EXPECT_EQ(data->playerCoin, 600);
  EXPECT_EQ(data->rowBreaker, 2);
  EXPECT_TRUE(FloatingTextManager::RecentMessages().empty());

  const auto loaded = Reloaded();
  EXPECT_EQ(loaded->ResourceValues(), (CoreData::ResourceVector{600, 0, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(loaded->directPurchases, std::set<std::string>{"p-1"});
  EXPECT_TRUE(loaded->directRedeems.empty());
}

TEST_F(CommitDirectRewardTest, PurchaseAndRedeemKeysAreSeparateSets) {
  data->CommitDirectReward("k", false, {{1, 1}});
  data->CommitDirectReward("k", true, {{1, 1}});
  // The same text counts once as a purchase and once as a redeem: 100 + 1 + 1 = 102. One shared
  // set would stop at 101.
  EXPECT_EQ(data->playerCoin, 102);
  EXPECT_EQ(data->directRedeems, std::set<std::string>{"k"});
}

TEST_F(CommitDirectRewardTest, BoosterOnlyRewardShowsNoCoinText) {
  data->CommitDirectReward("r", true, {{9, 1}, {2, 3}});
  // Reward number n lands in slot n - 1: number 9 raises the last slot to 1, number 2 raises the
  // second to 3, and the coins stay at 100.
  EXPECT_EQ(data->ResourceValues(), (CoreData::ResourceVector{100, 3, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_TRUE(FloatingTextManager::RecentMessages().empty());
}

TEST_F(CommitDirectRewardTest, RefusedRewardsChangeNothing) {
  struct Case {
    const char* key;
    Rewards rewards;
    const char* message;
  };
  // A blank key or an empty map is EMPTY; a number outside 1 to 9 or an amount below 1 is INVALID.
  // Some cases put a good entry before the bad one, to show that no part of the map is applied.
  const std::vector<Case> cases = {
      {"", {{1, 5}}, "DIRECT_REWARD_EMPTY"},
      {" \t", {{1, 5}}, "DIRECT_REWARD_EMPTY"},
      {"k", {}, "DIRECT_REWARD_EMPTY"},
      {"k", {{1, 5}, {10, 1}}, "DIRECT_REWARD_INVALID"},
      {"k", {{0, 1}}, "DIRECT_REWARD_INVALID"},
      {"k", {{1, 5}, {2, 0}}, "DIRECT_REWARD_INVALID"},
      {"k", {{3, -4}}, "DIRECT_REWARD_INVALID"},
  };
  const std::string fileBefore = SavedText();
  for (const Case& c : cases) {
    try {
      data->CommitDirectReward(c.key, false, c.rewards);
      ADD_FAILURE() << "accepted case " << c.message;
    } catch (const game::SaveDataError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // 100 + (2147483647 - 99) is 2147483648, one more than an int32 holds.
  EXPECT_THROW(data->CommitDirectReward("k", false, {{1, 2147483647 - 99}, {2, 1}}), std::overflow_error);
  EXPECT_EQ(data->ResourceValues(), (CoreData::ResourceVector{100, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(data->directPurchases.empty());
  EXPECT_EQ(SavedText(), fileBefore);
}

TEST_F(CommitDirectRewardTest, AFailedSaveRestoresTheResourcesAndForgetsTheKey) {
  // A plain file stands where a parent folder is needed, so the save folder cannot be created
  // below it.
  std::ofstream(folder / "not-a-folder") << "x";
  data->SetStorageDirectory(folder / "not-a-folder" / "save");
  EXPECT_ANY_THROW(data->CommitDirectReward("p-2", false, {{1, 50}}));
  EXPECT_EQ(data->playerCoin, 100);
  EXPECT_TRUE(data->directPurchases.empty());
  EXPECT_TRUE(FloatingTextManager::RecentMessages().empty());

  data->SetStorageDirectory(folder.Path());
  data->CommitDirectReward("p-2", false, {{1, 50}});
  EXPECT_EQ(Reloaded()->playerCoin, 150) << "the key was forgotten, so a redelivery credits it";
}

TEST_F(CommitDirectRewardTest, TheCommitMovesTheWalletStampLikeAnySave) {
  auto fresh = NewData();  // never loaded nor saved: nothing to compare with yet
  fresh->SetResourceValues({10, 0, 0, 0, 0, 0, 0, 0, 0});
  fresh->CommitDirectReward("r", true, {{1, 5}});
  EXPECT_EQ(fresh->directWalletSavedAt, testing_support::kMay2024Millis);
  // Only coins were rewarded, so the inventory stamp stays at 0 while the wallet stamp takes the
  // fixture's time.
  EXPECT_EQ(fresh->directInventorySavedAt, 0);
}

}  // namespace
