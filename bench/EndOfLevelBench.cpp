#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <variant>

#include "bench/BenchBot.h"
#include "app/CommandLine.h"
#include "app/PlayActions.h"
#include "app/PlaySession.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"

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
    app::CommandLine options;
    options.command = app::CommandLine::Command::Play;
    options.levelFile = kEasyLevel;
    options.seed = seed++;
    auto opened = app::PlaySession::Open(options);
    if (auto* error = std::get_if<app::PlayError>(&opened)) {
      state.SkipWithError(error->message.c_str());
      return;
    }
    auto session = std::move(std::get<std::unique_ptr<app::PlaySession>>(opened));
    engine::InputFeed feed;
    session->engine().SetInput(&feed);
    state.ResumeTiming();
    const auto start = Clock::now();
    const double simStart = engine::Time::time();
    const double limit = simStart + 600.0;
    while (app::LevelResult(*session->board()) == "playing" && engine::Time::time() < limit) {
      game::itemGrid& board = *session->board();
      int row = 0;
      int column = 0;
      if (app::BoardAcceptsTouch(board) && benchbot::TouchLargestGroup(board, row, column)) {
        engine::Input::InjectTap(app::CellScreenPoint(board, row, column));
        session->StepFrames(2);
      } else {
        session->StepFrames(1);
      }
    }
    wins += app::LevelResult(*session->board()) == "won" ? 1 : 0;
    simulated += engine::Time::time() - simStart;
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    session->engine().SetInput(nullptr);
    session.reset();
    state.ResumeTiming();
  }
  state.counters["wins"] = wins;
  state.counters["sim_seconds_per_wall_second"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_LevelWonThroughThePlayOut)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
