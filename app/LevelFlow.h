#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace app {

// Until the level map exists, the window game goes from level to level by itself: a
// little after a level ends it loads the player's opened level (the next one after a
// win, the same one again after a loss). Lives out the whole run on a surviving object.
class LevelFlow final : public engine::Component {
 public:
  // Seconds the result stays on screen before the next level loads.
  static constexpr float kResultSeconds = 3.0f;

  // The level the player plays next: the opened level, within the levels that ship.
  [[nodiscard]] static int NextStage();
  // Points the level loader at NextStage() and loads it; false when it does not load.
  static bool LoadNextLevel();

 protected:
  void Start() override;

 private:
  engine::Routine WatchLevels();
};

// Creates the flow once and loads the first level into the "Play" scene. Needs the
// persistent runtime (Configuration, CoreData) and the level loader. False when no level
// could be loaded.
bool StartLevelFlow();

}  // namespace app
