/*
 * Picks the next cell to touch by a fixed rule: the first special piece in node order, or else the
 * largest group on the board. Row and column are written only when the answer is true.
 */
#include "game/level/BoardBot.h"

#include <algorithm>

#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"

namespace game::bot {

bool TouchLargestGroup(itemGrid& board, int& row, int& column) {
  auto groups = board.GetMatches(FIND_DIRECTION::NONE, 2);
  if (groups.empty()) return false;
  // Among groups of equal size the one listed first by GetMatches wins.
  const auto largest = std::max_element(groups.begin(), groups.end(),
                                        [](const auto& a, const auto& b) { return a.size() < b.size(); });
  const Node* cell = largest->front()->node.get();
  row = cell->i;
  column = cell->j;
  return true;
}

bool ChooseTouch(itemGrid& board, int& row, int& column) {
  for (const Node* node : board.nodes) {
    const Item* piece = node->item.get();
    if (piece != nullptr && !piece->destroying &&
        (piece->type == ITEM_TYPE::ITEM_COLORCONE || Item::IsBreaker(piece->type))) {
      row = node->i;
      column = node->j;
      return true;
    }
  }
  return TouchLargestGroup(board, row, column);
}

}  // namespace game::bot
