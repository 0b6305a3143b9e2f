#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace app {

// Until the level map exists, its scene ("Menu") stands in for it: entering it starts
// the level the map would offer next — the level a popup asked to replay (Configuration
// autoPopup), else the player's opened level — in the "Play" scene.
class LevelFlow final : public engine::Component {
 public:
  // The level the map would offer: autoPopup when set, else the opened level, within the
  // levels that ship.
  [[nodiscard]] static int NextStage();
  // Points the level loader at NextStage() and loads the "Play" scene; false when the
  // level does not load.
  static bool LoadNextLevel();

 protected:
  void Start() override;
};

// Registers the stand-in map scene under the map's name.
void RegisterMapStandIn();

// Loads the first level of the window game. Needs the persistent runtime
// and the level loader (EnsureLevelRuntime). False when there is no loader or no
// level could be loaded.
bool StartLevelFlow();

}  // namespace app
