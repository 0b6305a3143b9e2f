/*
 * Builds the long-lived objects a board scene needs over one data folder: the preference store
 * first, then the singletons created from it, and last the stage loader on a game object of its
 * own.
 */
#include "app/PlayRuntime.h"

#include "engine/scene/GameObject.h"
#include "game/board/StageLoader.h"
#include "game/player/save/PersistentRuntime.h"

namespace app {

PlayRuntime CreatePlayRuntime(const std::filesystem::path& dataFolder) {
  PlayRuntime runtime;
  runtime.preferences = std::make_unique<engine::Preferences>(dataFolder / engine::Preferences::kFileName);
  const auto singletons = game::PersistentRuntime::CreateOnce(*runtime.preferences, dataFolder);
  runtime.configuration = singletons.configuration;
  runtime.coreData = singletons.coreData;
  runtime.stageLoader = engine::GameObject::Create("StageLoader")->AddComponent<game::StageLoader>();
  return runtime;
}

}  // namespace app
