#pragma once

#include <filesystem>
#include <memory>

#include "engine/storage/Preferences.h"

namespace game {
class Configuration;
class CoreData;
class StageLoader;
}  // namespace game

namespace app {

// The game-wide objects a board scene needs: the tunables with the lives and sound
// switches (Configuration), the player data (CoreData) and the level loader (on the
// object "StageLoader"), all kept across scene loads, over the preference store and the
// save file of one data folder. Needs a running Engine; the preference store must
// outlive it, so the runtime is destroyed after the Engine.
struct PlayRuntime {
  std::unique_ptr<engine::Preferences> preferences;
  game::Configuration* configuration = nullptr;
  game::CoreData* coreData = nullptr;
  game::StageLoader* stageLoader = nullptr;
};

// Creates them for the data folder. Throws std::runtime_error naming the file when the
// tunables cannot be read, engine::StorageError when the folder cannot be used.
[[nodiscard]] PlayRuntime CreatePlayRuntime(const std::filesystem::path& dataFolder);

}  // namespace app
