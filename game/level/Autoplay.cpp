/*
 * Plays whole levels with a bot on the simulated clock and condenses the results into statistics.
 * A run opens a headless level, alternates between waiting for the board and playing the bot's
 * touch until the targets are met, then steps on until the level ends or its time is up. The
 * summary works from finished run records alone and needs no level or engine.
 */
#include "game/level/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/time/Time.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"

namespace game {
namespace {

bool Playing(const HeadlessLevel& level) { return level.session().Outcome().result == LevelResult::Playing; }

// Steps until the board takes a touch, the level ends or its last target is met (the
// pre-win play-out that follows spends the moves a player saved).
bool WaitForTurn(HeadlessLevel& level, double limit) {
  // A false answer can mean a missing board, met targets, an ended level or the time limit; the
  // caller looks at the board and the outcome again to tell them apart.
  while (Playing(level) && engine::Time::time() < limit) {
    const itemGrid* board = level.session().board();
    if (board == nullptr) return false;
    if (board->AllTargetsDone()) return false;
    if (!level.session().TouchRefusal().has_value()) return true;
    level.StepFrames(1);
  }
  return false;
}

void PlayUntilTheEnd(HeadlessLevel& level, BotPlayer& bot, double limit, AutoplayRun& run) {
  while (WaitForTurn(level, limit)) {
    itemGrid* board = level.session().board();
    const StageLoader* loaded = StageLoader::instance;
    const auto touch = loaded != nullptr ? bot.Choose(*board, *loaded) : std::nullopt;
    // A board without a touch reshuffles itself; a refused touch waits for the board.
    if (touch && level.session().Play(Touch{touch->row, touch->column}).accepted()) {
      ++run.movesPlayed;
    } else {
      // Stepping here also moves the clock on, so a board that keeps refusing still reaches the
      // time limit instead of looping forever.
      level.StepFrames(1);
    }
  }
  // Read before the loop below lets the play-out spend the moves. With targets still open,
  // movesLeft keeps its 0.
  if (const itemGrid* board = level.session().board(); board != nullptr && board->AllTargetsDone()) {
    run.movesLeft = board->moveLeft;
  }
  while (Playing(level) && engine::Time::time() < limit) level.StepFrames(1);
}

double Mean(const std::vector<double>& values) {
  return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// For the values 2 and 4 the mean is 3, the squares add up to 2, and the spread is the root of 2 /
// 2, which is 1. No values give 0 for both.
MeanAndSpread MeanAndSpreadOf(const std::vector<double>& values) {
  const double mean = Mean(values);
  double squares = 0.0;
  for (double value : values) squares += (value - mean) * (value - mean);
  const double spread = values.empty() ? 0.0 : std::sqrt(squares / static_cast<double>(values.size()));
  return {mean, spread};
}

}  // namespace

std::variant<AutoplayRun, LevelOpenError> PlayAutoplayRun(LevelRequest level, BotStrategy strategy,
                                                          std::uint64_t seed) {
  // The request was taken by value, so the caller's own copy keeps its seed.
  level.seed = seed;
  auto opened = HeadlessLevel::Open(level);
  if (auto* error = std::get_if<LevelOpenError>(&opened)) return *error;
  HeadlessLevel& headless = *std::get<std::unique_ptr<HeadlessLevel>>(opened);
  BotPlayer bot(strategy, seed);
  AutoplayRun run;
  // Taken after the level is open, so the frames spent building the board count neither towards
  // the limit nor in simulatedSeconds.
  const double start = engine::Time::time();
  PlayUntilTheEnd(headless, bot, start + kAutoplayRunLimitSeconds, run);
  const LevelOutcome outcome = headless.session().Outcome();
  run.finished = outcome.result != LevelResult::Playing;
  run.won = outcome.result == LevelResult::Won;
  run.stars = run.won ? outcome.stars : 0;
  run.score = outcome.score;
  // A run can meet its targets and still run out of time in the play-out, so the count noted there
  // is taken back.
  if (!run.won) run.movesLeft = 0;
  run.simulatedSeconds = engine::Time::time() - start;
  return run;
}

AutoplaySummary SummariseRuns(const std::vector<AutoplayRun>& runs) {
  AutoplaySummary summary;
  summary.runs = static_cast<int>(runs.size());
  std::vector<double> movesLeft;
  std::vector<double> scores;
  std::vector<double> stars;
  for (const AutoplayRun& run : runs) {
    if (run.won) {
      ++summary.wins;
      movesLeft.push_back(run.movesLeft);
    }
    if (!run.finished) ++summary.unfinished;
    // The clamp keeps the index inside the four slots.
    ++summary.stars[static_cast<std::size_t>(std::clamp(run.stars, 0, 3))];
    scores.push_back(run.score);
    stars.push_back(run.stars);
    summary.simulatedSeconds += run.simulatedSeconds;
  }
  if (!movesLeft.empty()) summary.movesLeft = MeanAndSpreadOf(movesLeft);
  summary.score = MeanAndSpreadOf(scores);
  summary.meanStars = Mean(stars);
  return summary;
}

}  // namespace game
