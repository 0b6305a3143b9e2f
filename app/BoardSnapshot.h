#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace game {
class itemGrid;
}  // namespace game

namespace app {

// How the played actions ended, beside what the board itself holds.
struct PlayOutcome {
  std::string result = "playing";  // "playing", "won" or "lost"
  int rejected = 0;                // actions the board refused
  std::optional<std::string> saveError;  // a won level whose result could not be saved
};

// The board as the play command prints it: "stage", "row", "column", "state",
// "moveLeft", "score", "star", "targetsLeft", "result", "rejected" (after a win also
// "saved", and "saveError" when the result could not be saved), the per-cell
// grids "tiles", "items", "next", "waffles", "locks" (rows of column ints, board
// order), "boxes" (ascending board orders of cells with an exit box) and "borders"
// (board order as decimal text -> border sprite names, top, bottom, left, right),
// "booster" (the armed booster's BOOSTER_TYPE name, "NONE" when none) and "boosterBar"
// (the words of the booster buttons shown, in bar order: "single", "row", "column",
// "rainbow", "oven").
[[nodiscard]] nlohmann::ordered_json BoardSnapshotJson(const game::itemGrid& board, int stage,
                                                       const PlayOutcome& outcome = {});

}  // namespace app
