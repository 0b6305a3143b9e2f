/*
 * Copies a target's remaining amount from the board when told to.
 */
#include "game/player/UITarget.h"

#include "game/board/itemGrid.h"

namespace game {

void UITarget::UpdateTargetAmount(int order) {
  const itemGrid* board = itemGrid::instance;
  if (board == nullptr || order < 1 || order > 4) return;
  const int left[4] = {board->target1Left, board->target2Left, board->target3Left, board->target4Left};
  // Orders start at 1 and indices at 0: order 3 stores target3Left at index 2.
  shownAmounts[static_cast<std::size_t>(order - 1)] = left[order - 1];
}

}  // namespace game
