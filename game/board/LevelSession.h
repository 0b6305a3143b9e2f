#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "game/board/LevelEvents.h"

namespace game {

class itemGrid;

// The front door of a loaded level scene: every caller that plays a level (the window
// game through its pointer, the command line, the tests, the benchmarks, the bots)
// hands the board typed moves here and reads the answers, whether the board has settled
// and the outcome, all as the board's rules decide them. The level's events reach the
// presentation through BoardPresenter (Effects.h); the session adds none of its own.
// Main thread only; cheap to make, holds no state of the level.
class LevelSession {
 public:
  // The board of the loaded level scene; null before it is built or after it is left.
  [[nodiscard]] itemGrid* board() const;

  // Decides the move now and, when it is taken, starts it; the resolution then runs on
  // the frames that follow. A touch on a cell under a screen element (a popup, the top
  // bar) is refused as over UI, as the player's finger would be.
  MoveResult Play(const LevelMove& move);

  // Why a touch would be refused now regardless of the cell; nothing when the board
  // takes touches.
  [[nodiscard]] std::optional<MoveRefusal> TouchRefusal() const;
  [[nodiscard]] bool Settled() const;
  [[nodiscard]] LevelOutcome Outcome() const;

  // The screen point of a cell's centre through the board's transform and the main
  // camera (where a player touches it); nothing without a board or a main camera.
  [[nodiscard]] std::optional<engine::Vec2> CellScreenPoint(int row, int column) const;

 private:
  MoveResult PlayTouch(const Touch& touch);
};

}  // namespace game
