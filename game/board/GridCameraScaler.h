#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// Fits the orthographic size of the camera on this object (the grid camera) to the
// loaded level, once, 0.1 s after it starts; does nothing without a level loader.
class GridCameraScaler : public engine::Component {
 public:
  // Orthographic size = 1.1 x the larger of the board's half height and its half width
  // divided by the screen aspect (world units).
  void AdaptGridArea();

 protected:
  void Start() override;

 private:
  engine::Routine FitAfterDelay();
};

}  // namespace game
