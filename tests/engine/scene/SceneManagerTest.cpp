/*
 * Exercises how loading a scene swaps the live objects, how an unregistered name is refused, and
 * how the scene-loaded event copes with subscribers that come and go during delivery. The fixture
 * registers two scene builders whose Recorder components append their lifecycle calls to one
 * shared journal. LoadScene merely accepts the request; the swap happens when StepFrame runs on
 * the fixture's engine, so the tests step a frame before they look at objects, the active name or
 * the journal.
 */
#include "engine/scene/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "tests/engine/support/Recorder.h"

namespace {

using enginetest::Filter;
using enginetest::Recorder;
using ::testing::ElementsAre;

class SceneManagerTest : public ::testing::Test {
 protected:
  // Registrations sit behind static calls and a taken name throws, so leftovers are cleared before
  // the two scenes are added.
  void SetUp() override {
    engine::SceneManager::ClearRegistrations();
    engine::SceneManager::Register("Menu", [this] {
      engine::GameObject::Create("MenuRoot")->AddComponent<Recorder>(journal_, "menu");
    });
    engine::SceneManager::Register("Play", [this] {
      engine::GameObject* board = engine::GameObject::Create("Board");
      board->AddComponent<Recorder>(journal_, "board");
      // Sees the whole scene in Awake: it is built inside an awake batch.
      engine::GameObject::Create("Cell", board);
    });
  }
  void TearDown() override { engine::SceneManager::ClearRegistrations(); }

  // Members are destroyed in reverse order, so this must stay declared above engine_.
  std::vector<std::string> journal_;  // outlives the engine, whose teardown still reports
  engine::Engine engine_;
};

TEST_F(SceneManagerTest, LoadReplacesSceneObjectsButKeepsSurvivors) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
  EXPECT_EQ(engine::GameObject::Find("MenuRoot"), nullptr) << "applied at the end of the frame";
  engine_.StepFrame();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  engine::GameObject* menuRoot = engine::GameObject::Find("MenuRoot");
  ASSERT_NE(menuRoot, nullptr);

  engine::GameObject* keeper = engine::GameObject::Create("CoreData");
  engine::GameObject* keptChild = engine::GameObject::Create("Child", keeper);
  engine::DontDestroyOnLoad(keptChild);  // keeps its root
  // A Ref turns false once its object is destroyed, whereas the raw menuRoot pointer must not be
  // used after the swap.
  engine::Ref<engine::GameObject> menuRef = menuRoot;

  ASSERT_TRUE(engine::SceneManager::LoadScene("Play"));
  engine_.StepFrame();
  EXPECT_FALSE(menuRef);
  EXPECT_NE(engine::GameObject::Find("CoreData"), nullptr);
  EXPECT_NE(engine::GameObject::Find("Child"), nullptr);
  EXPECT_NE(engine::GameObject::Find("Board"), nullptr);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Play");
  // Two frames were stepped, yet one round of updates is recorded: the first frame built the menu
  // at its end, the second updated it and then tore it down. The board was built at the end of
  // that second frame, so it has not started yet.
  EXPECT_THAT(Filter(journal_, "menu"), ElementsAre("menu.Awake", "menu.OnEnable", "menu.Start", "menu.FixedUpdate", "menu.Update",
                                                    "menu.LateUpdate", "menu.OnDisable", "menu.OnDestroy"));
  EXPECT_THAT(Filter(journal_, "board"), ElementsAre("board.Awake", "board.OnEnable"));
}

TEST_F(SceneManagerTest, UnknownSceneIsRefusedAndNothingChanges) {
  engine::GameObject::Create("Stays");
  engine::log::Capture capture;
  EXPECT_FALSE(engine::SceneManager::LoadScene("Nowhere"));
  EXPECT_TRUE(capture.Contains("scene 'Nowhere' is not registered"));
  engine_.StepFrame();
  EXPECT_NE(engine::GameObject::Find("Stays"), nullptr);
  EXPECT_THROW(engine::SceneManager::Register("Menu", [] {}), std::logic_error);
  EXPECT_THROW(engine::SceneManager::Register("", [] {}), std::invalid_argument);
}

TEST_F(SceneManagerTest, SceneLoadedEventToleratesSubscribersChangingDuringDelivery) {
  std::vector<std::string> heard;
  engine::Event<engine::SceneLoaded>& event = engine::SceneManager::sceneLoaded();
  engine::SubscriptionId late = 0;
  engine::SubscriptionId once = 0;
  once = event.Subscribe([&](const engine::SceneLoaded& loaded) {
    heard.push_back("once:" + loaded.name);
    // The callback needs its own id, which Subscribe returns later, so once is declared outside
    // and captured by reference.
    event.Unsubscribe(once);
    late = event.Subscribe([&](const engine::SceneLoaded& l) { heard.push_back("late:" + l.name); });
  });
  const engine::SubscriptionId steady = event.Subscribe([&](const engine::SceneLoaded& loaded) {
    // Finding MenuRoot here shows that the event fires after the builder has run.
    heard.push_back("steady:" + loaded.name + ":" + (engine::GameObject::Find("MenuRoot") ? "built" : "empty"));
  });

  engine::SceneManager::LoadScene("Menu");
  engine_.StepFrame();
  engine::SceneManager::LoadScene("Play");
  engine_.StepFrame();
  // The subscriber added while Menu was delivered hears nothing until Play, and removing the first
  // one does not make steady miss its turn.
  EXPECT_THAT(heard, ElementsAre("once:Menu", "steady:Menu:built", "steady:Play:empty", "late:Play"));
  event.Unsubscribe(steady);
  event.Unsubscribe(late);
  EXPECT_EQ(event.SubscriberCount(), 0u);
}

}  // namespace
