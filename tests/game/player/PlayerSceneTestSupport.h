#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Preferences.h"
#include "game/common/Configuration.h"
#include "game/player/save/CoreData.h"
#include "game/player/save/PersistentRuntime.h"
#include "tests/game/player/save/CoreDataTestSupport.h"

namespace testing_support {

// A running engine on the simulated clock (60 frames per second) with the persistent
// singletons created as the app creates them, over a preference store and a save folder
// of this test. The shipped tunables apply: 5 lives, 30 minutes each, 20 coins a life.
class PlayerSceneTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    engine::SceneManager::ClearRegistrations();
    prefs = std::make_unique<engine::Preferences>(folder / "preferences.json");
    engine = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    engine.reset();
    engine::SceneManager::ClearRegistrations();
    SaveFolderTest::TearDown();
  }

  game::PersistentRuntime::Singletons StartRuntime() {
    return game::PersistentRuntime::CreateOnce(*prefs, folder.Path());
  }
  [[nodiscard]] static game::Configuration& Config() { return *game::Configuration::instance; }
  [[nodiscard]] static game::CoreData& Data() { return *game::CoreData::instance; }

  std::unique_ptr<engine::Preferences> prefs;  // outlives the engine and its Configuration
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
