/*
 * Checks that a struct with its own ToJson and ReadData goes into one preference string and comes
 * back equal, and that a missing, empty, malformed or wrongly typed string gives a default-made
 * struct instead of an error.
 */
#include "game/server/PlayerPrefsJsonStore.h"

#include <gtest/gtest.h>

#include "tests/engine/storage/TemporaryFolder.h"

namespace cache_testing {

struct Cache {
  std::string orderNo;
  std::int64_t createdAt = 0;
};

// Kept in the namespace of Cache so that the store's templates can find it through the argument's
// type.
engine::Json ToJson(const Cache& cache) { return {{"orderNo", cache.orderNo}, {"createdAt", cache.createdAt}}; }

void ReadData(const engine::Json& json, Cache& cache) {
  cache.orderNo = engine::RequireString(json, "orderNo");
  cache.createdAt = engine::RequireInt(json, "createdAt");
}

TEST(PlayerPrefsJsonStoreTest, SavesCompactJsonAndFallsBackToDefaults) {
  testing_support::TemporaryFolder folder;
  engine::Preferences preferences(folder / "preferences.json");
  game::PlayerPrefsJsonStore::Save(preferences, "cache", Cache{"VO1", 7});
  EXPECT_EQ(preferences.GetString("cache"), R"({"orderNo":"VO1","createdAt":7})");
  const Cache loaded = game::PlayerPrefsJsonStore::Load<Cache>(preferences, "cache");
  EXPECT_EQ(loaded.orderNo, "VO1");
  EXPECT_EQ(loaded.createdAt, 7);

  // In the third text ReadData fails at orderNo, so the valid createdAt of 1 is not taken either.
  for (const char* stored : {"", "{not json", R"({"orderNo":5,"createdAt":1})"}) {
    preferences.SetString("cache", stored);
    const Cache fallback = game::PlayerPrefsJsonStore::Load<Cache>(preferences, "cache");
    EXPECT_TRUE(fallback.orderNo.empty()) << stored;
    EXPECT_EQ(fallback.createdAt, 0) << stored;
  }
  EXPECT_TRUE(game::PlayerPrefsJsonStore::Load<Cache>(preferences, "missing").orderNo.empty());
}

}  // namespace cache_testing
