#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include <benchmark/benchmark.h>

#include "engine/time/Time.h"
#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/level/BoardBot.h"
#include "game/level/HeadlessLevel.h"
#include "game/pieces/Item.h"
#include "game/player/sound/SFXManager.h"

namespace benchbot {

// The whole level scene (board, top bar, target panel, popups, sound) over a level
// file, opened headlessly through the level session; null after reporting the error.
inline std::unique_ptr<game::HeadlessLevel> OpenLevel(const std::string& levelFile, unsigned long long seed,
                                                      benchmark::State& state) {
  game::LevelRequest request;
  request.levelFile = levelFile;
  request.seed = seed;
  auto opened = game::HeadlessLevel::Open(request);
  if (auto* error = std::get_if<game::LevelOpenError>(&opened)) {
    state.SkipWithError(error->message.c_str());
    return nullptr;
  }
  // The sound cues' bank is built on first use; build it before any timing starts.
  (void)game::SFXManager::instance();
  return std::move(std::get<std::unique_ptr<game::HeadlessLevel>>(opened));
}

// The shared bot's choices.
using game::bot::ChooseTouch;
using game::bot::TouchLargestGroup;

// Plays the level to its end (or `limitSeconds` of game time) with `choose`, through the
// session's typed touches. Returns the moves taken.
template <typename Choose>
int PlayToTheEnd(game::HeadlessLevel& level, double limitSeconds, Choose&& choose) {
  const double limit = engine::Time::time() + limitSeconds;
  int moves = 0;
  while (level.session().Outcome().result == game::LevelResult::Playing && engine::Time::time() < limit) {
    if (!level.WaitForTouch(limit - engine::Time::time())) break;
    game::itemGrid* board = level.session().board();
    int row = 0;
    int column = 0;
    if (board == nullptr || level.session().Outcome().result != game::LevelResult::Playing ||
        !choose(*board, row, column)) {
      break;
    }
    if (level.session().Play(game::Touch{row, column}).accepted()) {
      ++moves;
    } else {
      level.StepFrames(1);
    }
  }
  while (!level.session().Settled() && engine::Time::time() < limit) level.StepFrames(1);
  return moves;
}

}  // namespace benchbot
