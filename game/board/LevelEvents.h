#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "game/common/GameEnums.h"

namespace game {

// A move on the board as a value, so that the window, the command line, the tests and
// the bots all hand the board the same thing. Rows and columns count from the top left.
struct Touch {
  int row = 0;
  int column = 0;
};
using LevelMove = std::variant<Touch>;

// Why the board did not take a move.
enum class MoveRefusal {
  BoardBusy,    // the board is preparing, resolving a move, reshuffling or showing a popup
  Locked,       // the input is locked between the parts of a move
  NoPiece,      // no touchable piece in that cell (or no such cell)
  NoGroup,      // the piece has no neighbour to blast with
  OverUi,       // a screen element above the board takes the touch
  NoMovesLeft,  // the level's moves are spent
  LevelEnded,   // the level has been won or lost
};

[[nodiscard]] std::string_view MoveRefusalName(MoveRefusal refusal) noexcept;

// What an armed in-level booster made of a touch it was handed.
enum class BoosterTouch {
  None,     // no booster was armed: the touch was a move
  Used,     // the booster took the piece and is at work (an oven pick counts)
  Ignored,  // the booster does not take that piece and stays armed
};

// The board's answer to a move: taken, or refused with its reason. A touch handed to an
// armed booster is taken whether or not the booster acted on it, and spends no move.
struct MoveResult {
  std::optional<MoveRefusal> refusal;
  BoosterTouch booster = BoosterTouch::None;

  [[nodiscard]] static MoveResult Accepted() noexcept { return {}; }
  [[nodiscard]] static MoveResult Refused(MoveRefusal why) noexcept { return {why}; }
  [[nodiscard]] static MoveResult ToBooster(bool acted) noexcept {
    return {std::nullopt, acted ? BoosterTouch::Used : BoosterTouch::Ignored};
  }
  [[nodiscard]] bool accepted() const noexcept { return !refusal.has_value(); }
  [[nodiscard]] bool wentToBooster() const noexcept { return booster != BoosterTouch::None; }
};

enum class LevelResult { Playing, Won, Lost };

[[nodiscard]] std::string_view LevelResultName(LevelResult result) noexcept;  // "playing", "won", "lost"

// Where a level stands, as the rules decided it.
struct LevelOutcome {
  LevelResult result = LevelResult::Playing;
  int stars = 0;  // 0..3, set when won
  int score = 0;
  int stage = 0;  // the level number the board played
};

// The dialogs the rules ask for; the presentation decides how they look.
enum class LevelPopup { Target, Plus5Moves, Completed, Win, Lose, NoMatches, Amazing, Excellent, Great };

// The moves left changed: one spent by the player (`byPlayer`) or by the pre-win
// play-out, or moves given (the level's start, keep playing).
struct MovesChanged {
  int movesLeft = 0;
  bool spent = false;     // false when moves were given
  bool byPlayer = false;  // a player's touch: the top bar rings its label
};

struct ScoreChanged {
  int score = 0;
};

// A flying piece reached the icon of target `order` (1..4): the panel counts one down.
struct TargetCounted {
  int order = 0;
};

// The level was won or lost; a win carries its stars. Delivered before the result popup
// is asked for, so the save has written the result when the popup reads it.
struct LevelEnded {
  LevelOutcome outcome;
};

// The result was taken back: keep playing after a loss.
struct LevelResumed {
  int movesLeft = 0;
};

struct PopupRequested {
  LevelPopup popup = LevelPopup::Target;
};

// The armed in-level booster (1..5) has been used and is disarmed: whoever keeps the
// counts takes one from it. Sent when the booster starts working on its piece (the
// oven booster: when its swap is done).
struct BoosterSpent {
  BOOSTER_TYPE type = BOOSTER_TYPE::NONE;
};

// The oven booster picked its second piece and starts the swap.
struct OvenSwapStarted {};

// A start booster (6..8) took effect at level start: whoever keeps the counts takes one
// from it. A colour cone or bomb that found no piece to take is not sent.
struct StartBoosterApplied {
  BOOSTER_TYPE type = BOOSTER_TYPE::NONE;
};

using LevelEvent = std::variant<MovesChanged, ScoreChanged, TargetCounted, LevelEnded, LevelResumed, PopupRequested,
                                BoosterSpent, OvenSwapStarted, StartBoosterApplied>;

}  // namespace game
