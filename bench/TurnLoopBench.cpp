#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "bench/BenchBot.h"
#include "engine/time/Time.h"
#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"
#include "engine/scene/GameObject.h"
#include "game/level/LevelScene.h"
#include "game/player/display/LevelPopups.h"

namespace {

// A full 9 x 9 board of random boxes with a colour cone at row 4, column 3.
const std::string kFullBoard = std::string(VANTARO_SOURCE_RESOURCES) + "/../tests/fixtures/levels/turn/full_9x9.json";

using Clock = std::chrono::steady_clock;

// Every popup the rules had the level scene open, so that a run that shows none is seen.
int PopupsOpened() {
  const game::LevelPopups* popups = game::LevelScenePopups();
  if (popups == nullptr) return 0;
  int opened = 0;
  for (const game::LevelPopup popup : {game::LevelPopup::Target, game::LevelPopup::Completed, game::LevelPopup::Win,
                                       game::LevelPopup::Lose, game::LevelPopup::NoMatches, game::LevelPopup::Amazing,
                                       game::LevelPopup::Excellent, game::LevelPopup::Great}) {
    opened += popups->OpenCount(popup);
  }
  return opened;
}

bool Busy(const game::itemGrid& board) {
  return board.destroyingItems > 0 || board.droppingItems > 0 || board.flyingItems > 0 || board.lockSwap ||
         board.state != game::GAME_STATE::WAITING_USER_SWAP;
}

// CPU time of one frame of the board scene (headless, nothing drawn) while a touched
// colour cone wipes the whole board column by column and the board refills and settles.
void BM_FrameDuringColourConeWipe(benchmark::State& state) {
  std::vector<double> frameMs;
  unsigned long long seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = benchbot::OpenLevel(kFullBoard, seed++, state);
    if (!level) return;
    if (!level->Play(game::Touch{4, 3}).accepted()) {
      state.SkipWithError("the colour cone was not taken");
      return;
    }
    state.ResumeTiming();
    int quietFrames = 0;
    for (int frame = 0; frame < 60 * 30 && quietFrames < 30; ++frame) {
      const auto start = Clock::now();
      level->StepFrames(1);
      frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      quietFrames = Busy(*level->session().board()) ? 0 : quietFrames + 1;
    }
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
  if (frameMs.empty()) return;
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["frames"] = static_cast<double>(frameMs.size());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
  state.counters["p99_ms"] = frameMs[frameMs.size() * 99 / 100];
  state.counters["worst_ms"] = frameMs.back();
}
BENCHMARK(BM_FrameDuringColourConeWipe)->Unit(benchmark::kMillisecond)->Iterations(5);

// A whole 30-move level played to its end by the bot on the simulated clock: simulated
// seconds per wall-clock second.
void BM_BotPlaysA30MoveLevel(benchmark::State& state) {
  double simulated = 0.0;
  double wall = 0.0;
  int moves = 0;
  int popups = 0;
  unsigned long long seed = 11;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = benchbot::OpenLevel(kFullBoard, seed++, state);
    if (!level) return;
    state.ResumeTiming();
    const auto start = Clock::now();
    const double simStart = engine::Time::time();
    moves += benchbot::PlayToTheEnd(*level, 600.0, benchbot::ChooseTouch);
    simulated += engine::Time::time() - simStart;
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    popups += PopupsOpened();
    level.reset();
    state.ResumeTiming();
  }
  state.counters["moves"] = moves;
  state.counters["popups"] = popups;
  state.counters["sim_seconds_per_wall_second"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_BotPlaysA30MoveLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
