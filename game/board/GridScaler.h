#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// Scales the object it is on (the board) so the whole grid fits the main camera's view,
// once, 0.1 s after it starts; does nothing without a level loader or a main camera.
class GridScaler : public engine::Component {
 public:
  float padding = 0.9f;  // share of the fitted size actually used, 0..1

  // Local scale becomes (s, s, 1) with s = padding x the largest scale at which the
  // grid fits the view; the position returns to the origin.
  void ScaleGrid();

 protected:
  void Start() override;

 private:
  engine::Routine ScaleAfterDelay();
};

}  // namespace game
