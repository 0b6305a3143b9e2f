// What the level's popups may ask of the board: more moves after a loss, and going back
// to the state a popup found when it opened. The board checks each request against its
// own rules; a popup never writes the board's state itself.

#include "game/board/Node.h"
#include "game/board/PieceQueries.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"

namespace game {
namespace {

// A touch on this cell can be a move now: a movable piece that fires by itself, or one
// with a matchable neighbour of its colour.
bool CellOffersMove(const Node* cell) {
  if (!IsMovablePiece(cell)) return false;
  const Item& piece = *cell->item;
  if (FiresOnTouch(piece)) return true;
  if (!piece.Matchable()) return false;
  for (const Node* neighbour : {cell->LeftNeighbor(), cell->RightNeighbor(), cell->TopNeighbor(), cell->BottomNeighbor()}) {
    if (neighbour != nullptr && neighbour->item && neighbour->item->Matchable() &&
        neighbour->item->color == piece.color) {
      return true;
    }
  }
  return false;
}

// No touch can be a move now, and the reshuffle cannot make one: the board is dead for
// good. Draws nothing from the random service, so asking changes no later draw.
bool NoMoveEver(const itemGrid& board) {
  if (board.RecolouringCanMakePair()) return false;
  for (int i = 0; i < board.RowCount(); ++i) {
    for (int j = 0; j < board.ColumnCount(); ++j) {
      if (CellOffersMove(board.GetNode(i, j))) return false;
    }
  }
  return true;
}

// The level is over and lost: the board stopped at its end with a target open, either
// out of moves or on a board that can never offer a move again.
bool StoppedAtLoss(const itemGrid& board) {
  return board.state == GAME_STATE::OPENING_POPUP && !board.AllTargetsDone();
}

}  // namespace

itemGrid::KeepPlayingRefusal itemGrid::KeepPlayingRefusalReason() const {
  if (!StoppedAtLoss(*this)) return KeepPlayingRefusal::LevelNotEnded;
  if (NoMoveEver(*this)) return KeepPlayingRefusal::NoMoveEver;
  // Moves left while stopped: the board is showing its level start or a dialog of its
  // own, not a loss by moves.
  if (moveLeft > 0) return KeepPlayingRefusal::LevelNotEnded;
  return KeepPlayingRefusal::None;
}

bool itemGrid::KeepPlaying(int extraMoves) {
  if (extraMoves <= 0 || KeepPlayingRefusalReason() != KeepPlayingRefusal::None) return false;
  moveLeft = extraMoves;
  lockSwap = false;
  state = GAME_STATE::WAITING_USER_SWAP;
  outcome_ = {};
  if (Configuration::instance != nullptr) Configuration::instance->touchIsSwallowed = false;
  EmitLevelEvent(LevelResumed{moveLeft});
  // The last move ended the level without a hint check, so a board left without a pair
  // would wait for ever; the check finds the pair or reshuffles.
  Hint();
  return true;
}

bool itemGrid::ReturnToState(GAME_STATE found) {
  if (state == found) return true;
  // Only a pause of input can be undone. Any other state the popup found was one the
  // board has since left by itself; entering it again would strand the board there.
  if (found != GAME_STATE::WAITING_USER_SWAP) return false;
  // The pre-win autoplay, a reshuffle and a paced destruction each reopen input
  // themselves when they end.
  if (state != GAME_STATE::OPENING_POPUP) return false;
  // Stopped at the end of the level (won, out of moves, or never a move again): the
  // result stands.
  if (AllTargetsDone() || moveLeft <= 0 || NoMoveEver(*this)) return false;
  state = found;
  return true;
}

}  // namespace game
