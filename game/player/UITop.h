#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// The in-level top bar: moves left, score and the star progress. Holds what it shows.
class UITop : public engine::Component {
 public:
  engine::Ref<engine::GameObject> movesText;  // where the autoplay's stars start
  int shownMoves = 0;
  int shownScore = 0;
  int shownProgressScore = 0;

  // Shows one move fewer than the board's count before the move was spent.
  void DecreaseMoves();
  void UpdateProgressBar(int score);
  void UpdateScoreAmount(int score);
};

}  // namespace game
