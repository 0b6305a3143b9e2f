#pragma once

#include <algorithm>

#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"

namespace benchbot {

// The simple bot of the benchmarks: the cell of the first member of the largest group on
// the board. False when the board has no group.
inline bool TouchLargestGroup(game::itemGrid& board, int& row, int& column) {
  auto groups = board.GetMatches(game::FIND_DIRECTION::NONE, 2);
  if (groups.empty()) return false;
  const auto largest = std::max_element(groups.begin(), groups.end(),
                                        [](const auto& a, const auto& b) { return a.size() < b.size(); });
  const game::Node* cell = largest->front()->node.get();
  row = cell->i;
  column = cell->j;
  return true;
}

}  // namespace benchbot
