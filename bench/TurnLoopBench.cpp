#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <variant>
#include <vector>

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
#include "game/player/display/PopupOpener.h"
#include "game/player/sound/BackgroundMusic.h"
#include "game/player/sound/SFXManager.h"
#include "game/player/sound/SoundManager.h"

namespace {

// A full 9 x 9 board of random boxes with a colour cone at row 4, column 3.
const std::string kFullBoard = std::string(VANTARO_SOURCE_RESOURCES) + "/../tests/fixtures/levels/turn/full_9x9.json";

using Clock = std::chrono::steady_clock;

// The whole level scene as the window game plays it: the "Play" scene with its top bar,
// target panel and the popups the rules open, over the sound switches, the music and
// the sound cues (their bank built before any timing starts).
std::unique_ptr<app::PlaySession> OpenBoard(unsigned long long seed, benchmark::State& state) {
  app::CommandLine options;
  options.command = app::CommandLine::Command::Play;
  options.levelFile = kFullBoard;
  options.seed = seed;
  auto opened = app::PlaySession::Open(options);
  if (auto* error = std::get_if<app::PlayError>(&opened)) {
    state.SkipWithError(error->message.c_str());
    return nullptr;
  }
  auto session = std::move(std::get<std::unique_ptr<app::PlaySession>>(opened));
  (void)game::SFXManager::instance();
  (void)game::SoundManager::Create();
  (void)game::BackgroundMusic::Create();
  if (session->board()->uiTop == nullptr || session->board()->uiTarget == nullptr) {
    state.SkipWithError("the level scene has no top bar or target panel");
    return nullptr;
  }
  return session;
}

int PopupsOpened(const game::itemGrid& board) {
  int opened = 0;
  for (const game::PopupOpener* opener :
       {board.targetPopup, board.completedPopup, board.winPopup, board.losePopup, board.noMatchesPopup,
        board.amazingPopup, board.excellentPopup, board.greatPopup}) {
    opened += opener != nullptr ? opener->openCount() : 0;
  }
  return opened;
}

void StepUntilTouchable(app::PlaySession& session) {
  const double limit = engine::Time::time() + 60.0;
  while (!app::BoardAcceptsTouch(*session.board()) && app::LevelResult(*session.board()) == "playing" &&
         engine::Time::time() < limit) {
    session.StepFrames(1);
  }
}

void Tap(app::PlaySession& session, int row, int column) {
  engine::Input::InjectTap(app::CellScreenPoint(*session.board(), row, column));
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
    auto session = OpenBoard(seed++, state);
    if (!session) return;
    engine::InputFeed feed;
    session->engine().SetInput(&feed);
    StepUntilTouchable(*session);
    Tap(*session, 4, 3);
    state.ResumeTiming();
    int quietFrames = 0;
    for (int frame = 0; frame < 60 * 30 && quietFrames < 30; ++frame) {
      const auto start = Clock::now();
      session->StepFrames(1);
      frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      quietFrames = Busy(*session->board()) ? 0 : quietFrames + 1;
    }
    state.PauseTiming();
    session->engine().SetInput(nullptr);
    session.reset();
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

// The touch a simple bot makes: a special piece if there is one, else the first member
// of the largest group.
bool ChooseTouch(const game::itemGrid& board, int& row, int& column) {
  for (const game::Node* node : board.nodes) {
    const game::Item* piece = node->item.get();
    if (piece != nullptr && !piece->destroying &&
        (piece->type == game::ITEM_TYPE::ITEM_COLORCONE || game::Item::IsBreaker(piece->type))) {
      row = node->i;
      column = node->j;
      return true;
    }
  }
  return benchbot::TouchLargestGroup(const_cast<game::itemGrid&>(board), row, column);
}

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
    auto session = OpenBoard(seed++, state);
    if (!session) return;
    engine::InputFeed feed;
    session->engine().SetInput(&feed);
    state.ResumeTiming();
    const auto start = Clock::now();
    const double simStart = engine::Time::time();
    const double limit = simStart + 600.0;
    while (app::LevelResult(*session->board()) == "playing" && engine::Time::time() < limit) {
      StepUntilTouchable(*session);
      int row = 0;
      int column = 0;
      if (!app::BoardAcceptsTouch(*session->board()) || !ChooseTouch(*session->board(), row, column)) break;
      Tap(*session, row, column);
      session->StepFrames(2);
      ++moves;
    }
    while (Busy(*session->board()) && app::LevelResult(*session->board()) == "playing" &&
           engine::Time::time() < limit) {
      session->StepFrames(1);
    }
    simulated += engine::Time::time() - simStart;
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    popups += PopupsOpened(*session->board());
    session->engine().SetInput(nullptr);
    session.reset();
    state.ResumeTiming();
  }
  state.counters["moves"] = moves;
  state.counters["popups"] = popups;
  state.counters["sim_seconds_per_wall_second"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_BotPlaysA30MoveLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
