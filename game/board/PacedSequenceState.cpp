/*
 * Holds the count of running sequences and the remembered state in one component, which On adds to
 * the board's object at first use; each Begin needs a matching End.
 */
#include "game/board/PacedSequenceState.h"

#include "engine/scene/GameObject.h"
#include "game/board/itemGrid.h"

namespace game {

PacedSequenceState& PacedSequenceState::On(itemGrid& board) {
  auto* state = board.GetComponent<PacedSequenceState>();
  if (state == nullptr) state = board.gameObject()->AddComponent<PacedSequenceState>();
  return *state;
}

void PacedSequenceState::Begin(itemGrid& board) {
  PacedSequenceState& sequences = On(board);
  if (sequences.running_++ == 0) sequences.remembered_ = board.state;
  board.state = GAME_STATE::DESTROYING_ITEMS;
}

void PacedSequenceState::End(itemGrid& board) {
  PacedSequenceState& sequences = On(board);
  // An End without a Begin finds a count of 0 and leaves the state alone.
  if (sequences.running_ > 0 && --sequences.running_ == 0) board.state = sequences.remembered_;
}

}  // namespace game
