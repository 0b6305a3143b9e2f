#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/BoardSnapshot.h"
#include "engine/core/Math.h"

namespace app {

class PlaySession;

// One action of `play --actions`: a touch on the cell at row, column.
struct PlayAction {
  int row = 0;
  int column = 0;
};

// Parses "R,C R,C ..." (actions separated by white space, each two decimal integers
// joined by one comma). An error names the offending action and its position (1-based).
[[nodiscard]] std::variant<std::vector<PlayAction>, std::string> ParseActions(std::string_view text);

// Game seconds the harness waits for the board at most, before a touch and at the end.
inline constexpr double kActionsTimeLimitSeconds = 120.0;
// Game seconds the board has to stay settled after the last action.
inline constexpr double kSettledSeconds = 1.0;

// Plays the actions on the session's board through the real input path: for each, frames
// are stepped until the board accepts a touch (or the level has ended), then a pointer
// press and, one frame later, a release are injected at the screen point of the cell's
// centre. A touch that is not taken as a move, and every touch after the level ended,
// counts as rejected. Afterwards frames are stepped until the board has been settled for
// kSettledSeconds, or kActionsTimeLimitSeconds have passed.
[[nodiscard]] PlayOutcome RunActions(PlaySession& session, const std::vector<PlayAction>& actions);

// True when the board takes a touch now.
[[nodiscard]] bool BoardAcceptsTouch(const game::itemGrid& board);
// The screen point of a cell's centre through the board's transform and the main camera
// (the point a player touches); the origin when there is no main camera.
[[nodiscard]] engine::Vec2 CellScreenPoint(const game::itemGrid& board, int row, int column);
// "won" or "lost" once a result popup was opened, else "playing".
[[nodiscard]] std::string LevelResult(const game::itemGrid& board);

}  // namespace app
