/*
 * Brings up the configuration and the player data as singletons, in that order, and creates only
 * what is not already live. The overload without arguments first makes sure the data folder
 * exists, then hands the shared preferences to the other one, which does the creating.
 */
#include "game/player/save/PersistentRuntime.h"

#include <stdexcept>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "game/common/Configuration.h"
#include "game/player/save/CoreData.h"

namespace game {
namespace {

Configuration* CreateConfiguration(engine::Preferences& preferences) {
  engine::GameObject* object = nullptr;
  // Declared outside the batch so the failure outlives it: the object is destroyed inside the
  // scope, and the exception is thrown only after the scope has closed.
  std::optional<std::string> error;
  {
    // The tunables are in place before Awake sets up the lives from maxLife.
    engine::AwakeBatch batch;
    object = engine::GameObject::Create("Configuration");
    auto* configuration = object->AddComponent<Configuration>(preferences);
    error = configuration->LoadTunablesResource();
    if (error) engine::Destroy(object);
  }
  if (error) throw std::runtime_error("cannot start: " + *error);
  return Configuration::instance;
}

}  // namespace

PersistentRuntime::Singletons PersistentRuntime::CreateOnce() {
  // Fail here, with the folder named, rather than on the first save.
  (void)engine::DataFolder::Ensure();
  // With no folder given, CoreData is default-constructed and saves into the data folder.
  return CreateOnce(engine::Preferences::Shared(), std::nullopt);
}

PersistentRuntime::Singletons PersistentRuntime::CreateOnce(engine::Preferences& preferences,
                                                            std::optional<std::filesystem::path> saveFolder) {
  // A failure here throws before the CoreData object is created.
  if (Configuration::instance == nullptr) CreateConfiguration(preferences);
  if (CoreData::instance == nullptr) {
    engine::GameObject* object = engine::GameObject::Create("CoreData");
    if (saveFolder) object->AddComponent<CoreData>(std::move(*saveFolder));
    else object->AddComponent<CoreData>();
  }
  return {Configuration::instance, CoreData::instance};
}

}  // namespace game
