/*
 * Follows the static instance pointer through its life: the first component claims it, a duplicate
 * is turned away together with its object, and destroying the owner or the engine resets it to
 * null so that a new component can claim it.
 */
#include "engine/scene/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/Ref.h"

namespace {

class Manager : public engine::Singleton<Manager> {
 public:
  int awakeCount = 0;

 protected:
  void Awake() override { ++awakeCount; }
};

TEST(SingletonTest, FirstWinsDuplicateDestroysItsObjectAndInstanceClearsOnDestroy) {
  engine::Engine engine;
  engine::GameObject* first = engine::GameObject::Create("First");
  Manager* winner = first->AddComponent<Manager>();
  EXPECT_EQ(Manager::instance, winner);

  engine::GameObject* second = engine::GameObject::Create("Second");
  engine::Ref<engine::GameObject> secondRef = second;
  Manager* duplicate = second->AddComponent<Manager>();
  EXPECT_EQ(Manager::instance, winner);
  EXPECT_FALSE(secondRef) << "the duplicate destroys its own object";
  EXPECT_EQ(duplicate->awakeCount, 0) << "and never wakes";
  EXPECT_EQ(winner->awakeCount, 1);

  engine.StepFrame();
  engine::Destroy(first);
  EXPECT_EQ(Manager::instance, nullptr) << "cleared at the Destroy call";

  engine::GameObject* third = engine::GameObject::Create("Third");
  Manager* next = third->AddComponent<Manager>();
  EXPECT_EQ(Manager::instance, next);
  // First was destroyed in this same frame, so whatever the engine still finishes while stepping
  // must not reset the pointer that next has just claimed.
  engine.StepFrame();
  EXPECT_EQ(Manager::instance, next);
}

TEST(SingletonTest, EngineTeardownClearsInstance) {
  {
    // The inner scope ends the engine's life before the pointer is checked.
    engine::Engine engine;
    engine::GameObject::Create("Holder")->AddComponent<Manager>();
    ASSERT_NE(Manager::instance, nullptr);
  }
  EXPECT_EQ(Manager::instance, nullptr);
}

}  // namespace
