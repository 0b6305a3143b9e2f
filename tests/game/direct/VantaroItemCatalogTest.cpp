/*
 * Checks how item names and numbers are turned into ids, how ids are shown, and how a reward is
 * added to a save. Names go through both the catalog and the reward reader, which must agree on
 * the listed aliases though only the catalog accepts loose spelling. The last test writes to a
 * save and reads it back through a second CoreData.
 */
#include <gtest/gtest.h>

#include "game/direct/DirectRewardProtocol.h"
#include "game/direct/VantaroItemCatalog.h"
#include "game/player/save/CoreData.h"
#include "tests/game/player/save/CoreDataTestSupport.h"

namespace {

using game::CoreData;
using game::VantaroItemCatalog;

// Case, outer spaces and the separators between words don't matter, and a number counts when it
// lies within 1 to 9, so "+3" gives 3 while "0", "10" and "-3" give nothing.
TEST(VantaroItemCatalogTest, TryResolveAliasIsLenientWhereTheRewardReaderIsExact) {
  struct Case {
    const char* key;
    std::optional<int> id;
  };
  const std::vector<Case> cases = {
      {"Coins", 1},         {"  GOLD ", 1},         {"Row-Breaker", 3},  {"column breaker", 4},
      {"BREAKER2", 4},      {"begin_Five_Moves", 7}, {" 7 ", 7},          {"+3", 3},
      {"", std::nullopt},   {"0", std::nullopt},    {"10", std::nullopt}, {"-3", std::nullopt},
      {"diamond", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(VantaroItemCatalog::TryResolveAlias(c.key), c.id) << '"' << c.key << '"';
  EXPECT_FALSE(game::DirectRewardProtocol::TryItemId("Coins"));
}

TEST(VantaroItemCatalogTest, EveryAliasNamesTheSameIdInBothLookups) {
  for (const auto& alias : VantaroItemCatalog::AliasToItemId) {
    EXPECT_EQ(game::DirectRewardProtocol::TryItemId(alias.name), alias.itemId) << alias.name;
    EXPECT_EQ(VantaroItemCatalog::TryResolveAlias(alias.name), alias.itemId) << alias.name;
  }
}

TEST(VantaroItemCatalogTest, DisplayNamesAndKnownIds) {
  EXPECT_EQ(VantaroItemCatalog::GetRewardDisplayName(1), "Coins");
  EXPECT_EQ(VantaroItemCatalog::GetRewardDisplayName(4), "Column Breaker");
  EXPECT_EQ(VantaroItemCatalog::GetRewardDisplayName(9), "Bomb Start");
  EXPECT_EQ(VantaroItemCatalog::GetRewardDisplayName(12), "12");
  EXPECT_TRUE(VantaroItemCatalog::ShouldDisplayInRewardView(9));
  EXPECT_FALSE(VantaroItemCatalog::ShouldDisplayInRewardView(0));
  EXPECT_FALSE(VantaroItemCatalog::IsKnownItemId(10));
}

class ApplyRewardItemTest : public testing_support::SaveFolderTest {};

// Item id n sits at index n - 1: id 4 goes from 5 to 8 and id 1 from 100 to 150. Adding 648 to the
// 2147483000 of id 9 would give 2147483648, one above the 32-bit maximum, so it is refused and the
// value stays.
TEST_F(ApplyRewardItemTest, AddsThroughTheSaveOperationAndRefusesWhatItCannotAdd) {
  auto data = NewData();
  data->SetResourceValues({100, 0, 0, 5, 0, 0, 0, 0, 2147483000});
  EXPECT_TRUE(VantaroItemCatalog::ApplyRewardItem(*data, 4, 3));
  EXPECT_TRUE(VantaroItemCatalog::ApplyRewardItem(*data, 1, 50));
  EXPECT_EQ(game::FloatingTextManager::RecentMessages(), std::vector<std::string>{"coin +50"});
  for (auto [id, amount] : std::vector<std::pair<int, long long>>{{1, 0}, {1, -5}, {0, 1}, {10, 1}, {9, 648}}) {
    EXPECT_FALSE(VantaroItemCatalog::ApplyRewardItem(*data, id, amount)) << id << " x" << amount;
  }
  // A fresh object reads the file, which shows that the additions were saved and not just held in
  // memory.
  auto loaded = NewData();
  (void)loaded->LoadGameData();
  EXPECT_EQ(loaded->ResourceValues(), (CoreData::ResourceVector{150, 0, 0, 8, 0, 0, 0, 0, 2147483000}));
  ASSERT_EQ(CoreData::instance, nullptr);
  EXPECT_FALSE(VantaroItemCatalog::ApplyRewardItem(1, 5)) << "no CoreData instance";
}

}  // namespace
