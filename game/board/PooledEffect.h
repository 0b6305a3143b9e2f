#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// A short-lived visual handed out by the EffectsPool. Each time it is activated it takes
// the board's scale (so it matches the pieces), plays every particle emitter below it,
// grows its flash sprites from `startScale` to `endScale` while they fade out over
// `flashSeconds`, and after `lifetime` seconds goes back to the pool. The rules never
// wait for it.
class PooledEffect : public engine::Component {
 public:
  std::string templatePath;    // the pool key it returns under
  float lifetime = 0.5f;       // seconds; no shorter than its longest particle life
  float flashSeconds = 0.5f;   // seconds of the flash sprites' grow and fade
  float startScale = 0.6f;
  float endScale = 1.3f;

 protected:
  void OnEnable() override;

 private:
  engine::Routine Show();
};

// The world scale of the board's cells (1 without a board), so that effects placed at a
// piece are the piece's size whatever the board's fit.
[[nodiscard]] float BoardEffectScale();

}  // namespace game
