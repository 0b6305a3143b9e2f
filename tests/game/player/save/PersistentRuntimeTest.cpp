/*
 * Checks how the two persistent singletons, Configuration and CoreData, come to life, survive and
 * go away. Each test brings them up through the fixture's StartRuntime and then compares two
 * views: the static instance pointers and the objects found by name in the scene. Both views
 * matter, since a pointer could outlive its object or an extra object could linger unnoticed.
 * Lookups expected to come back empty are made after a stepped frame.
 */
#include "game/player/save/PersistentRuntime.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace game {
namespace {

using testing_support::PlayerSceneTest;

class PersistentRuntimeTest : public PlayerSceneTest {};

TEST_F(PersistentRuntimeTest, CreatesBothSingletonsOnceAndTheyOutliveSceneLoads) {
  // Stored before the start because the switches are read while the runtime comes up. The music
  // switch stays unset, so one start covers both a stored off and the default.
  prefs->SetInt("Sound", 0);
  const auto created = StartRuntime();
  ASSERT_NE(created.configuration, nullptr);
  ASSERT_NE(created.coreData, nullptr);
  EXPECT_EQ(created.configuration->maxLife, 5) << "tunables are in place before the lives are set up";
  EXPECT_EQ(created.configuration->life, 5);
  EXPECT_FALSE(created.configuration->sound);
  EXPECT_TRUE(created.configuration->music) << "a missing switch means on";
  EXPECT_NE(SavedText().find("\"player_coin\":300,"), std::string::npos) << "a first start writes the file";

  const auto again = StartRuntime();
  EXPECT_EQ(again.configuration, created.configuration);
  EXPECT_EQ(again.coreData, created.coreData);

  engine::SceneManager::Register("Menu", [] { engine::GameObject::Create("MenuOnly"); });
  ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
  engine->StepFrame();
  EXPECT_EQ(Configuration::instance, created.configuration);
  EXPECT_EQ(CoreData::instance, created.coreData);
  EXPECT_NE(engine::GameObject::Find("Configuration"), nullptr);
  EXPECT_NE(engine::GameObject::Find("CoreData"), nullptr);
  EXPECT_NE(engine::GameObject::Find("MenuOnly"), nullptr);
}

TEST_F(PersistentRuntimeTest, ALaterDuplicateDestroysItsOwnObject) {
  const auto created = StartRuntime();
  // A value that no fresh load would give, so a reload by the duplicate would show.
  created.coreData->playerCoin = 999;
  engine::GameObject* second = engine::GameObject::Create("Second");
  second->AddComponent<Configuration>(*prefs);
  second->AddComponent<CoreData>(folder.Path());
  EXPECT_TRUE(second->IsDestroyed());
  engine->StepFrame();
  EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
  EXPECT_EQ(Configuration::instance, created.configuration);
  EXPECT_EQ(CoreData::instance, created.coreData);
  EXPECT_EQ(CoreData::instance->playerCoin, 999) << "the duplicate never loaded over the live data";
}

TEST_F(PersistentRuntimeTest, UnreadableTunablesStopTheStartAndCreateNothing) {
  testing_support::TemporaryFolder resources;
  std::filesystem::create_directories(resources / "Config");
  // Valid JSON with most members left out, so the read gets past the parser and fails on the first
  // absent tunable.
  engine::AtomicFile::Replace(resources / "Config/Tunables.json", "{\"swapTime\": 0.2}");
  engine::Resources::SetRoot(resources.Path().string());
  try {
    (void)StartRuntime();
    ADD_FAILURE() << "the start went on without tunables";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("missing member"), std::string::npos) << error.what();
  }
  // The root is static state shared by the whole process, so it goes back to the real resources
  // for the tests that follow.
  engine::Resources::SetRoot(VANTARO_SOURCE_RESOURCES);
  engine->StepFrame();
  EXPECT_EQ(Configuration::instance, nullptr);
  EXPECT_EQ(engine::GameObject::Find("Configuration"), nullptr);
}

TEST_F(PersistentRuntimeTest, InstancesReadNullOnceTheEngineIsGone) {
  (void)StartRuntime();
  // Tearing the engine down destroys the scene's objects; the instances must then read null
  // instead of pointing at freed components.
  engine.reset();
  EXPECT_EQ(Configuration::instance, nullptr);
  EXPECT_EQ(CoreData::instance, nullptr);
}

}  // namespace
}  // namespace game
