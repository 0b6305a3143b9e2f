#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// A short-lived visual handed out by the EffectsPool: each time it is activated it
// grows from `startScale` to `endScale` and fades out over `lifetime` seconds, then
// goes back to the pool.
class PooledEffect : public engine::Component {
 public:
  std::string templatePath;  // the pool key it returns under
  float lifetime = 0.5f;     // seconds
  float startScale = 0.6f;
  float endScale = 1.3f;

 protected:
  void OnEnable() override;

 private:
  engine::Routine Show();
};

}  // namespace game
