/*
 * Checks how a local and a cloud save become one, how a load result decides whether to merge at
 * all, and how the record is written and read. Merging follows a different rule for each group of
 * members: coins come whole from one side, counters take the larger value, settings follow the
 * later save, level entries are joined and lives are estimated for the present moment. On a tie
 * the local side wins. The clock is fixed for the merger tests because the estimate of lives
 * depends on the current time.
 */
#include "game/server/CloudSaveMerger.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/WallClock.h"
#include "game/common/LocalDateTimeText.h"
#include "game/server/CloudSaveSyncRules.h"

namespace game {
namespace {

using namespace std::chrono_literals;

class CloudSaveMergerTest : public ::testing::Test {
 protected:
  // Fixed at noon, so the refill counts below come out the same on each run and the offsets used
  // stay away from midnight or stay exact across it.
  void SetUp() override { engine::WallClock::Override(std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + 12h); }
  // The override is static state, so it is lifted before other tests read the clock.
  void TearDown() override { engine::WallClock::ClearOverride(); }

  static GameCloudSaveData Record(std::int32_t coins, std::int32_t level, std::int64_t savedAt) {
    GameCloudSaveData data;
    data.coins = coins;
    data.opened_level = level;
    data.saved_at = savedAt;
    return data;
  }
  // Merges with at most 5 lives and 1800 s for each refill. The result is dereferenced unchecked,
  // which is fine while both sides are given.
  static GameCloudSaveData Merge(const GameCloudSaveData& local, const GameCloudSaveData& remote,
                                 bool localLifeInitialized = true) {
    return *CloudSaveMerger::Merge(local, remote, 5, 1800, localLifeInitialized);
  }
  // A time in the text form of the save. A negative span gives a time in the future.
  static std::string Ago(std::chrono::seconds by) {
    return LocalDateTimeText::Format(engine::WallClock::Now() - by);
  }
};

TEST_F(CloudSaveMergerTest, CoinsComeWholeFromTheSideWithProgressElseTheLaterSave) {
  struct Case {
    GameCloudSaveData local;
    GameCloudSaveData remote;
    std::int32_t coins;
    std::int32_t openedLevel;
  };
  // No coins and only the first level open, yet the single level entry makes this record count as
  // progress.
  GameCloudSaveData withLevels = Record(0, 1, 10);
  withLevels.level_statistics = {{1, 10, 1}};
  const Case cases[] = {
      {Record(0, 1, 10), Record(0, 1, 20), 0, 1},      // neither: later save
      {Record(0, 1, 30), Record(7, 0, 20), 7, 1},      // remote has coins only: remote
      {Record(500, 1, 30), Record(0, 4, 20), 500, 4},  // both: later save (local)
      {Record(500, 1, 10), Record(0, 4, 20), 0, 4},    // both: later save (remote)
      {Record(500, 1, 20), Record(90, 2, 20), 500, 2}, // tie: local
      {Record(40, 1, 10), withLevels, 40, 1},          // coins against entries, a tie: local
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const GameCloudSaveData merged = Merge(cases[i].local, cases[i].remote);
    EXPECT_EQ(merged.coins, cases[i].coins) << "case " << i;
    // The opened level does not follow the coins: it is the larger of the two, so a side that
    // loses on coins can still supply it.
    EXPECT_EQ(merged.opened_level, cases[i].openedLevel) << "case " << i;
  }
  GameCloudSaveData laterLevels = withLevels;
  laterLevels.saved_at = 50;
  // Coins are not added up or taken as the larger: the later side's 0 replaces the local 40.
  EXPECT_EQ(Merge(Record(40, 1, 10), laterLevels).coins, 0) << "both have progress; the later remote wins";
  EXPECT_EQ(Merge(Record(0, 1, 99), laterLevels).coins, 0) << "only remote has progress";
}

TEST_F(CloudSaveMergerTest, CountersTakeTheLargerAndSettingsTheLaterSave) {
  GameCloudSaveData local = Record(1, 1, 10);
  local.row_breaker = 4;
  local.begin_rainbow = 1;
  local.sound_enabled = true;
  local.music_enabled = false;
  GameCloudSaveData remote = Record(1, 1, 20);
  remote.row_breaker = 2;
  remote.begin_rainbow = 3;
  remote.version = 2;
  remote.sound_enabled = false;
  remote.music_enabled = true;
  GameCloudSaveData merged = Merge(local, remote);
  // Each counter is decided alone, so one merged record can hold the local row breakers and the
  // remote rainbows.
  EXPECT_EQ(merged.row_breaker, 4);
  EXPECT_EQ(merged.begin_rainbow, 3);
  EXPECT_EQ(merged.version, 2);
  // The merged save takes the later time stamp.
  EXPECT_EQ(merged.saved_at, 20);
  EXPECT_FALSE(merged.sound_enabled);
  EXPECT_TRUE(merged.music_enabled);
  remote.saved_at = 10;
  merged = Merge(local, remote);
  EXPECT_TRUE(merged.sound_enabled) << "a tie keeps the local settings";
  EXPECT_FALSE(merged.music_enabled);
}

TEST_F(CloudSaveMergerTest, LevelStatisticsAreAUnionInOrderOfFirstAppearance) {
  GameCloudSaveData local = Record(0, 1, 0);
  local.level_statistics = {{1, 100, 1}, {2, 50, 1}};
  GameCloudSaveData remote = Record(0, 1, 0);
  // Level 2 is on both sides: its score becomes max(50, 80) = 80 and its star max(1, 0) = 1, each
  // from a different side. Local entries keep their places, and level 3 follows as new.
  remote.level_statistics = {{2, 80, 0}, {3, 10, 1}};
  EXPECT_EQ(Merge(local, remote).level_statistics,
            (std::vector<LevelStatData>{{1, 100, 1}, {2, 80, 1}, {3, 10, 1}}));
}

TEST_F(CloudSaveMergerTest, LivesFollowTheLargerEstimateNow) {
  GameCloudSaveData local = Record(0, 1, 0);
  local.life = 1;
  local.life_timer = 100.0f;
  // Saved at this very moment, so no refill is added and the local estimate stays at its stored 1.
  local.exit_date_time = Ago(0s);
  GameCloudSaveData remote = Record(0, 1, 0);
  remote.life = 2;
  remote.life_timer = 40.0f;
  remote.exit_date_time = Ago(2h);

  // 2 + 4 refills in two hours, capped at 5: full, so the timer stops and the time is now.
  GameCloudSaveData merged = Merge(local, remote, false);
  EXPECT_EQ(merged.life, 5);
  EXPECT_EQ(merged.life_timer, 0.0f);
  EXPECT_EQ(merged.exit_date_time, LocalDateTimeText::Now());

  remote.exit_date_time = Ago(40min);  // 2 + 1
  merged = Merge(local, remote);
  // 40 minutes are 2400 s, which hold one whole refill of 1800 s; the other 600 s add nothing.
  // That makes 2 + 1 = 3 against the local 1.
  EXPECT_EQ(merged.life, 3);
  EXPECT_EQ(merged.life_timer, 40.0f) << "the remote estimate is larger, so its timer goes with it";
  // Raises the local estimate to the same 3, so only the timer can tell which side was chosen.
  local.life = 3;
  merged = Merge(local, remote);
  EXPECT_EQ(merged.life, 3);
  EXPECT_EQ(merged.life_timer, 100.0f) << "an equal local estimate keeps the local timer";
  merged = Merge(local, remote, false);
  EXPECT_EQ(merged.life_timer, 40.0f) << "an uninitialised local life never supplies the timer";
}

TEST_F(CloudSaveMergerTest, EstimateCountsWholeRefillsOnlyFromAReadableTime) {
  GameCloudSaveData record;
  record.life = 2;
  record.exit_date_time = Ago(61min);
  // 61 minutes are 3660 s, or two whole refills: 2 + 2 = 4.
  EXPECT_EQ(CloudSaveMerger::EstimateCurrentLife(&record, 5, 1800), 4);
  // With a refill time of 0 nothing is added, which also keeps it from being used as a divisor.
  EXPECT_EQ(CloudSaveMerger::EstimateCurrentLife(&record, 5, 0), 2);
  // 61 refills would be due at 60 s each, but the result stops at the maximum of 3.
  EXPECT_EQ(CloudSaveMerger::EstimateCurrentLife(&record, 3, 60), 3);
  record.exit_date_time = Ago(-10min);
  EXPECT_EQ(CloudSaveMerger::EstimateCurrentLife(&record, 5, 60), 2) << "a time in the future adds nothing";
  // Text that cannot be read as a time leaves the stored lives as they are, without an error.
  record.exit_date_time = "yesterday";
  EXPECT_EQ(CloudSaveMerger::EstimateCurrentLife(&record, 5, 60), 2);
  record.life = 9;
  // A stored count outside the range is pulled back into it: 9 becomes the maximum of 5, and -3
  // becomes 0 below.
  EXPECT_EQ(CloudSaveMerger::EstimateCurrentLife(&record, 5, 60), 5);
  record.life = -3;
  EXPECT_EQ(CloudSaveMerger::EstimateCurrentLife(&record, 0, 60), 0);
  EXPECT_EQ(CloudSaveMerger::EstimateCurrentLife(nullptr, 5, 60), 0);
  EXPECT_EQ(CloudSaveMerger::ResolveLifeForSnapshot(2, true, 5), 2);
  // Lives that were not set up yet are reported as a full set, so the stored 2 is ignored. A
  // negative maximum counts as 0.
  EXPECT_EQ(CloudSaveMerger::ResolveLifeForSnapshot(2, false, 5), 5);
  EXPECT_EQ(CloudSaveMerger::ResolveLifeForSnapshot(2, false, -1), 0);
}

TEST_F(CloudSaveMergerTest, AMissingSideGivesTheOtherUnchanged) {
  const GameCloudSaveData local = Record(3, 2, 1);
  EXPECT_EQ(CloudSaveMerger::Merge(local, std::nullopt, 5, 60, true), local);
  EXPECT_EQ(CloudSaveMerger::Merge(std::nullopt, local, 5, 60, true), local);
  // With neither side there is nothing to merge, and the result is empty instead of a default
  // record.
  EXPECT_FALSE(CloudSaveMerger::Merge(std::nullopt, std::nullopt, 5, 60, true));
}

TEST(CloudSaveSyncRulesTest, A404MeansNoRecordOnlyBeforeARecordWasSeen) {
  using S = CloudSaveLoadStatus;
  struct Case {
    bool parsed, success;
    std::int32_t code;
    const char* value;
    bool seen;
    S expected;
  };
  // Columns are whether the reply was parsed, whether it reports success, its code, its value,
  // whether a record was seen before, and the expected status. A 404 after a record was seen
  // counts as a failed load, since treating it as an empty cloud would deny a save known to exist.
  const Case cases[] = {
      {false, false, -1, "", false, S::LoadFailed}, {true, true, 0, "", true, S::EmptyCloud},
      {true, true, 0, "{}", false, S::HasData},     {true, false, 404, "", false, S::EmptyCloud},
      {true, false, 404, "", true, S::LoadFailed},  {true, false, 500, "", false, S::LoadFailed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CloudSaveSyncRules::ClassifyLoadResult(c.parsed, c.success, c.code, c.value, c.seen), c.expected)
        << c.parsed << c.success << c.code << c.seen;
  }
  EXPECT_TRUE(CloudSaveSyncRules::PlanInitialSync(S::HasData).ShouldMerge);
  EXPECT_TRUE(CloudSaveSyncRules::PlanInitialSync(S::EmptyCloud).CloudKnown);
  EXPECT_FALSE(CloudSaveSyncRules::PlanInitialSync(S::EmptyCloud).ShouldMerge);
  // A failed load says nothing about the cloud, so it must not be taken for an empty one.
  EXPECT_FALSE(CloudSaveSyncRules::PlanInitialSync(S::LoadFailed).CloudKnown);
}

TEST(CloudSaveSyncRulesTest, LocalContentIsAnyProgressOrBooster) {
  GameCloudSaveData empty;
  // Level 1 is where a player starts, so it does not count as content; level 2 below does.
  empty.opened_level = 1;
  EXPECT_FALSE(CloudSaveSyncRules::HasLocalContent(&empty));
  EXPECT_FALSE(CloudSaveSyncRules::HasLocalContent(nullptr));
  GameCloudSaveData booster = empty;
  booster.begin_bomb_breaker = 1;
  EXPECT_TRUE(CloudSaveSyncRules::HasLocalContent(&booster));
  GameCloudSaveData level = empty;
  level.opened_level = 2;
  EXPECT_TRUE(CloudSaveSyncRules::HasLocalContent(&level));
}

TEST(GameCloudSaveDataTest, WritesMembersInOrderAndReadsThemBack) {
  GameCloudSaveData data;
  data.coins = 12;
  data.level_statistics = {{3, 40, 2}};
  data.life_timer = 1.5f;
  data.exit_date_time = "t";
  const std::string text = SerializeCloudSave(data);
  // Fixes the names and the order of the members as well as the defaults: untouched members are
  // still written, with version at 1.
  EXPECT_EQ(text,
            R"({"version":1,"saved_at":0,"coins":12,"opened_level":0,"single_breaker":0,"row_breaker":0,)"
            R"("column_breaker":0,"rainbow_breaker":0,"oven_breaker":0,"begin_five_moves":0,"begin_rainbow":0,)"
            R"("begin_bomb_breaker":0,"level_statistics":[{"level":3,"score":40,"star":2}],"life":0,)"
            R"("life_timer":1.5,"exit_date_time":"t","sound_enabled":false,"music_enabled":false})");
  EXPECT_EQ(DeserializeCloudSave(text), data);
  // Unusable text gives an empty result and no exception: first no text, then an array, then text
  // for a number.
  EXPECT_FALSE(DeserializeCloudSave(""));
  EXPECT_FALSE(DeserializeCloudSave("[1]"));
  EXPECT_FALSE(DeserializeCloudSave(R"({"coins":"12"})"));
  // 4294967296 is 2^32, which does not fit a 32-bit count. Cut down silently it would become 0
  // coins, so the whole record is refused.
  EXPECT_FALSE(DeserializeCloudSave(R"({"coins":4294967296})"));
  // A member that is absent is accepted, unlike one of the wrong kind, so a partial record can
  // still be read.
  EXPECT_EQ(DeserializeCloudSave(R"({"coins":3})")->coins, 3);
}

}  // namespace
}  // namespace game
