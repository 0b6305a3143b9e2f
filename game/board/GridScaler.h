#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// Scales and places the object it is on (the board, a root object) so that the whole
// grid fits the part of the main camera's view that the top bar and the panels below or
// beside the board leave free (FreeBoardArea), centred in it; once, 0.1 s after it
// starts. Does nothing without a level loader, a main camera or the grid on its object, or
// when no room is left.
class GridScaler : public engine::Component {
 public:
  float padding = 0.9f;  // share of the fitted size actually used, 0..1

  // Local scale becomes (s, s, 1) with s = padding x the largest scale at which the
  // grid fits the free area; the grid's centre goes to the free area's centre.
  void ScaleGrid();

 protected:
  void Start() override;

 private:
  engine::Routine ScaleAfterDelay();
};

}  // namespace game
