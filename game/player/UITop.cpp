/*
 * Stores the top bar's values: moves are read from the board, and kept unchanged without one,
 * while scores are passed in.
 */
#include "game/player/UITop.h"

#include "game/board/itemGrid.h"

namespace game {

void UITop::DecreaseMoves() {
  if (const itemGrid* board = itemGrid::instance) shownMoves = board->moveLeft;
}

void UITop::UpdateProgressBar(int score) { shownProgressScore = score; }

void UITop::UpdateScoreAmount(int score) { shownScore = score; }

}  // namespace game
