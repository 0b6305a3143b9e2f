/*
 * Plays a fixture level with the bot strategies and checks that a seed fixes the outcome, that the
 * good strategy beats the naive one, and that the summary's figures are right. The first two
 * checks play real runs through one helper; the summary check uses hand-written runs, so its
 * numbers can be worked out on paper.
 */
#include "game/level/Autoplay.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace game {
namespace {

LevelRequest FixtureLevel() {
  LevelRequest request;
  request.levelFile = std::string(VANTARO_TEST_FIXTURES) + "/levels/autoplay/colour_targets.json";
  return request;
}

// Keeps the run's log output captured while it plays. A level that can't be opened fails the test
// here, and the caller carries on with a default run.
AutoplayRun Played(BotStrategy strategy, std::uint64_t seed) {
  engine::log::Capture quiet;
  auto played = PlayAutoplayRun(FixtureLevel(), strategy, seed);
  if (auto* error = std::get_if<LevelOpenError>(&played)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<AutoplayRun>(played);
}

TEST(AutoplayTest, ASeededRunReplaysExactly) {
  for (BotStrategy strategy : {BotStrategy::Good, BotStrategy::Naive}) {
    SCOPED_TRACE(std::string(BotStrategyName(strategy)));
    const AutoplayRun first = Played(strategy, 11);
    const AutoplayRun again = Played(strategy, 11);
    EXPECT_TRUE(first.finished);
    EXPECT_GT(first.movesPlayed, 0);
    EXPECT_EQ(again.won, first.won);
    EXPECT_EQ(again.stars, first.stars);
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.movesLeft, first.movesLeft);
    EXPECT_EQ(again.movesPlayed, first.movesPlayed);
    EXPECT_DOUBLE_EQ(again.simulatedSeconds, first.simulatedSeconds);
  }
}

// Both strategies get the same seeds, 0 to 7. As a seeded run replays exactly, the margin of three
// wins gives the same result each time instead of depending on luck.
TEST(AutoplayTest, TheGoodStrategyWinsMoreThanTheNaiveOne) {
  constexpr int kRuns = 8;
  std::vector<AutoplayRun> good;
  std::vector<AutoplayRun> naive;
  for (int seed = 0; seed < kRuns; ++seed) {
    good.push_back(Played(BotStrategy::Good, seed));
    naive.push_back(Played(BotStrategy::Naive, seed));
  }
  const AutoplaySummary goodSummary = SummariseRuns(good);
  const AutoplaySummary naiveSummary = SummariseRuns(naive);
  EXPECT_GE(goodSummary.wins, naiveSummary.wins + 3) << "good " << goodSummary.wins << ", naive " << naiveSummary.wins;
  EXPECT_GT(goodSummary.score.mean, naiveSummary.score.mean);
}

// The spread divides by the number of runs: the scores lie 1500, 500, 1000 and 0 from their mean
// of 1500, so it is the root of 3500000 / 4, about 935.4. Moves left uses just the two wins, 6 and
// 2, giving mean 4 and spread 2. The unfinished run still counts towards score, stars and time.
TEST(AutoplayTest, TheSummaryCountsStarsAndTakesMovesLeftOverTheWonRunsOnly) {
  std::vector<AutoplayRun> runs(4);
  runs[0] = {true, true, 3, 3000, 6, 10, 20.0};
  runs[1] = {true, true, 1, 1000, 2, 14, 30.0};
  runs[2] = {false, true, 0, 500, 0, 16, 25.0};
  runs[3] = {false, false, 0, 1500, 0, 3, 1800.0};
  const AutoplaySummary summary = SummariseRuns(runs);
  EXPECT_EQ(summary.runs, 4);
  EXPECT_EQ(summary.wins, 2);
  EXPECT_DOUBLE_EQ(summary.winRate(), 0.5);
  EXPECT_EQ(summary.unfinished, 1);
  EXPECT_EQ(summary.stars, (std::array<int, 4>{2, 1, 0, 1}));
  ASSERT_TRUE(summary.movesLeft.has_value());
  EXPECT_DOUBLE_EQ(summary.movesLeft->mean, 4.0);
  EXPECT_DOUBLE_EQ(summary.movesLeft->spread, 2.0);
  EXPECT_DOUBLE_EQ(summary.score.mean, 1500.0);
  EXPECT_NEAR(summary.score.spread, 935.4, 0.1);
  EXPECT_DOUBLE_EQ(summary.meanStars, 1.0);
  EXPECT_DOUBLE_EQ(summary.simulatedSeconds, 1875.0);
  EXPECT_FALSE(SummariseRuns({runs[2]}).movesLeft.has_value()) << "no won run, no moves left";
}

TEST(AutoplayTest, StrategiesAreKnownByTheirNamesOnly) {
  EXPECT_EQ(BotStrategyNamed("good"), BotStrategy::Good);
  EXPECT_EQ(BotStrategyNamed("naive"), BotStrategy::Naive);
  EXPECT_FALSE(BotStrategyNamed("Good").has_value());
  EXPECT_FALSE(BotStrategyNamed("").has_value());
}

}  // namespace
}  // namespace game
