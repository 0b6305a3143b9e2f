/*
 * Checks how a cloud record is written into the live save and read back from it. The fixture
 * starts a runtime over the test's folder, and each test then changes a record or the live
 * configuration, passes it through the adapter and reads the result from the live data or a new
 * snapshot.
 */
#include <gtest/gtest.h>

#include "game/common/LocalDateTimeText.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/server/CloudSaveAdapter.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace game {
namespace {

// The adapter over the live save: CoreData and Configuration of this test's folder.
class VantaroCloudSaveAdapterTest : public testing_support::PlayerSceneTest {
 protected:
  void SetUp() override {
    PlayerSceneTest::SetUp();
    StartRuntime();
    // Reset after StartRuntime, so that nothing the start recorded can count in the check for
    // empty requests.
    GoogleSdkRuntime::ResetHostState();
    GoogleSdkRuntime::ClearRecordedRequests();
  }
  static GameCloudSaveData Record() {
    GameCloudSaveData record;
    record.coins = 250;
    record.opened_level = 9;
    record.rainbow_breaker = 4;
    record.level_statistics = {{1, 300, 3}, {2, 120, 1}};
    record.life = 2;
    record.life_timer = 90.0f;
    record.exit_date_time = LocalDateTimeText::Now();
    record.sound_enabled = false;
    record.music_enabled = true;
    return record;
  }

  int refreshes = 0;
  VantaroCloudSaveAdapter adapter{[this] { ++refreshes; }};
};

TEST_F(VantaroCloudSaveAdapterTest, ApplyThenBuildGivesTheRecordBackWithoutReportingALocalChange) {
  adapter.ApplySnapshot(Record());
  EXPECT_EQ(Data().playerCoin, 250);
  EXPECT_EQ(Data().levelStatistics, (std::vector<LevelRecord>{{1, 300, 3}, {2, 120, 1}}));
  EXPECT_EQ(Config().life, 2);
  EXPECT_EQ(prefs->GetInt(Configuration::SoundPreference, -1), 0);
  EXPECT_EQ(prefs->GetInt(Configuration::MusicPreference, -1), 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(GoogleSdkRuntime::SuppressionDepth(), 0);
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty()) << "the apply's own save is not a change notice";

  GameCloudSaveData built = adapter.BuildSnapshot();
  GameCloudSaveData expected = Record();
  // Record() sets no saved_at, so the snapshot's own value is copied over and the comparison rests
  // on the other fields.
  expected.saved_at = built.saved_at;
  EXPECT_EQ(built, expected);
}

TEST_F(VantaroCloudSaveAdapterTest, NoLivesWithoutAnExitTimeMeansFullLives) {
  GameCloudSaveData record = Record();
  record.life = 0;
  record.exit_date_time = "";
  adapter.ApplySnapshot(record);
  EXPECT_EQ(Config().life, Config().maxLife);
  EXPECT_FALSE(Config().exitDateTime.empty());

  // With an exit time present, zero lives is a real state and stays zero.
  record.exit_date_time = LocalDateTimeText::Now();
  adapter.ApplySnapshot(record);
  EXPECT_EQ(Config().life, 0);
  // Values out of range are brought to the nearest allowed one: 99 lives to maxLife, -5 coins to
  // 0, level 0 to 1.
  record.life = 99;
  record.coins = -5;
  record.opened_level = 0;
  adapter.ApplySnapshot(record);
  EXPECT_EQ(Config().life, Config().maxLife);
  EXPECT_EQ(Data().playerCoin, 0);
  EXPECT_EQ(Data().openedLevel, 1);
}

TEST_F(VantaroCloudSaveAdapterTest, AnUninitialisedLifeIsSnapshotAsFull) {
  // The flag decides, not the number: the same life of 1 is reported as full until LifeInitialized
  // is set.
  Config().LifeInitialized = false;
  Config().life = 1;
  EXPECT_EQ(adapter.BuildSnapshot().life, Config().maxLife);
  Config().LifeInitialized = true;
  EXPECT_EQ(adapter.BuildSnapshot().life, 1);
}

}  // namespace
}  // namespace game
