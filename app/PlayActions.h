#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/BoardSnapshot.h"

namespace game {
class HeadlessLevel;
}  // namespace game

namespace app {


// One action of `play --actions`: a touch on the cell at row, column, or a press of an
// in-level booster's button (`booster` one of "single", "row", "column", "rainbow",
// "oven"; empty for a touch).
struct PlayAction {
  int row = 0;
  int column = 0;
  std::string booster;
};

// Parses "R,C single R,C ..." (actions separated by white space, each two decimal
// integers joined by one comma or a booster's name). An error names the offending action
// and its position (1-based).
[[nodiscard]] std::variant<std::vector<PlayAction>, std::string> ParseActions(std::string_view text);

// Game seconds the board has to stay settled after the last action.
inline constexpr double kSettledSeconds = 1.0;

// Plays the actions on the level's session as typed touches: for each, frames are
// stepped until the board takes a touch or the level has ended, then the touch is played
// and counted as rejected when the board refuses it (every touch after the level ended
// is refused; a touch an armed booster takes or ignores is not refused). A booster's
// action presses its button through the pointer input at the button's screen point,
// as a player would, and is rejected when the button is hidden or cannot be pressed;
// a press that opens the booster's purchase dialog ends the run there, and every later
// action is rejected. Afterwards frames are stepped until the board has been settled for
// kSettledSeconds (or the wait limit passed). The result is the board's outcome.
[[nodiscard]] PlayOutcome RunActions(game::HeadlessLevel& level, const std::vector<PlayAction>& actions);

}  // namespace app
