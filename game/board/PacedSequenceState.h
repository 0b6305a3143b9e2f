#pragma once

#include "engine/scene/Component.h"
#include "game/common/GameEnums.h"

namespace game {

class itemGrid;

// Keeps the board's state while colour-cone sequences run. Each sequence sets the state
// to DESTROYING_ITEMS for its run; when sequences overlap (a second cone caught while
// the first one's list is being worked through), only the first remembers the state
// and only the last to end restores it, so an overlap can never leave the board stuck
// in DESTROYING_ITEMS. Lives on the board's object.
class PacedSequenceState : public engine::Component {
 public:
  static void Begin(itemGrid& board);
  static void End(itemGrid& board);

  [[nodiscard]] int running() const noexcept { return running_; }

 private:
  static PacedSequenceState& On(itemGrid& board);

  int running_ = 0;
  GAME_STATE remembered_ = GAME_STATE::WAITING_USER_SWAP;
};

}  // namespace game
