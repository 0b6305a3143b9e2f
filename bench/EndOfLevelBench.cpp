#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchBot.h"
#include "engine/time/Time.h"

namespace {

// A 9 x 9 board of four colours whose only target (20 blue boxes) falls within a few
// moves: the rest of the 30 moves is played out by the pre-win autoplay.
const std::string kEasyLevel =
    std::string(VANTARO_SOURCE_RESOURCES) + "/../tests/fixtures/levels/targets/easy_9x9.json";

using Clock = std::chrono::steady_clock;

// A level won by the bot, through its targets, flights, the play-out of the moves left
// and the win: simulated seconds per wall-clock second.
void BM_LevelWonThroughThePlayOut(benchmark::State& state) {
  double simulated = 0.0;
  double wall = 0.0;
  int wins = 0;
  unsigned long long seed = 5;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = benchbot::OpenLevel(kEasyLevel, seed++, state);
    if (!level) return;
    state.ResumeTiming();
    const auto start = Clock::now();
    const double simStart = engine::Time::time();
    (void)benchbot::PlayToTheEnd(*level, 600.0, benchbot::TouchLargestGroup);
    // The play-out ends in the win; wait for the rules to decide it.
    const double limit = engine::Time::time() + 120.0;
    while (level->session().Outcome().result == game::LevelResult::Playing && engine::Time::time() < limit) {
      level->StepFrames(1);
    }
    wins += level->session().Outcome().result == game::LevelResult::Won ? 1 : 0;
    simulated += engine::Time::time() - simStart;
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
  state.counters["wins"] = wins;
  state.counters["sim_seconds_per_wall_second"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_LevelWonThroughThePlayOut)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
