/*
 * Tests the life of game objects and their components: callback order, activation, destruction,
 * lookups, and the rule of one engine at a time. Many tests attach recorders that append lines
 * such as a.Awake to a shared journal, step the engine and compare the journal with an exact list.
 * Destruction has two stages: references and lookups stop seeing the target at once, while its
 * callbacks and the freeing wait for the end of the frame. Frames last 1/60 s and the fixed step
 * is 0.02 s, so frame 1 holds no fixed step and frame 2 holds one.
 */
#include "engine/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "tests/engine/support/Recorder.h"

namespace {

using enginetest::Filter;
using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GameObjectTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal_;  // outlives the engine, whose teardown still reports
  engine::Engine engine_;
};

TEST_F(GameObjectTest, LifecycleRunsInOrderAcrossFramesAndDestruction) {
  engine::GameObject* object = engine::GameObject::Create("Hero");
  object->AddComponent<Recorder>(journal_, "a");
  EXPECT_THAT(journal_, ElementsAre("a.Awake", "a.OnEnable"));

  journal_.clear();
  engine_.StepFrame();  // 1/60 s: no fixed step yet
  EXPECT_THAT(journal_, ElementsAre("a.Start", "a.Update", "a.LateUpdate"));

  journal_.clear();
  engine_.StepFrame();  // accumulated 2/60 s > 0.02 s: one fixed step
  EXPECT_THAT(journal_, ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate"));

  journal_.clear();
  engine::Destroy(object);
  EXPECT_THAT(journal_, IsEmpty()) << "OnDisable/OnDestroy wait for the end of the frame";
  engine_.StepFrame();
  EXPECT_THAT(journal_, ElementsAre("a.OnDisable", "a.OnDestroy"));
}

TEST_F(GameObjectTest, InactiveObjectWakesOnlyWhenActivatedAndDeactivationDisables) {
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  parent->SetActive(false);
  engine::GameObject* child = engine::GameObject::Create("Child", parent);
  child->AddComponent<Recorder>(journal_, "c");
  // A whole frame passes, yet even Awake has not run while the parent is inactive.
  engine_.StepFrame();
  EXPECT_THAT(journal_, IsEmpty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_THAT(journal_, ElementsAre("c.Awake", "c.OnEnable"));
  // Switching off and on again between frames runs OnDisable and OnEnable at once but no second
  // Awake; Start still waits for the next frame and comes before FixedUpdate.
  parent->SetActive(false);
  parent->SetActive(true);
  engine_.StepFrame();
  EXPECT_THAT(journal_, ElementsAre("c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start",
                                    "c.FixedUpdate", "c.Update", "c.LateUpdate"));
}

TEST_F(GameObjectTest, DisabledComponentIsAwokenButNotUpdated) {
  engine::GameObject* object = engine::GameObject::Create("Hero");
  auto* recorder = object->AddComponent<Recorder>(journal_, "a");
  // AddComponent has already run Awake and OnEnable, so this comes too late to prevent them; it
  // keeps Start and the updates from running in the three frames.
  recorder->SetEnabled(false);
  engine_.StepFrames(3);
  EXPECT_THAT(journal_, ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
  EXPECT_FALSE(recorder->isActiveAndEnabled());
}

// Adds a recorder to its own object during Update, once.
class Spawner : public engine::Component {
 public:
  explicit Spawner(std::vector<std::string>& journal) : journal_(journal) {}

 protected:
  void Update() override {
    // Without the flag every Update would add one more recorder.
    if (spawned_) return;
    spawned_ = true;
    gameObject()->AddComponent<Recorder>(journal_, "late");
  }

 private:
  std::vector<std::string>& journal_;
  bool spawned_ = false;
};

TEST_F(GameObjectTest, ComponentAddedDuringUpdateStartsNextFrame) {
  engine::GameObject::Create("Spawner")->AddComponent<Spawner>(journal_);
  engine_.StepFrame();
  EXPECT_THAT(Filter(journal_, "late"), ElementsAre("late.Awake", "late.OnEnable"))
      << "no Start, Update or LateUpdate in the frame it was added";
  journal_.clear();
  engine_.StepFrame();
  // The recorder came too late for the Start of the first frame, so Start runs now, ahead of the
  // fixed step that falls in frame 2.
  EXPECT_THAT(Filter(journal_, "late"), ElementsAre("late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"));
}

// Notes only its LateUpdate; its FixedUpdate and Update are the empty defaults.
class LateOnly : public engine::Component {
 public:
  explicit LateOnly(std::vector<std::string>& journal) : journal_(journal) {}

 protected:
  void LateUpdate() override { journal_.push_back("b.LateUpdate"); }

 private:
  std::vector<std::string>& journal_;
};

// Adds a recorder to its own object in its second Update, once the passes have met the
// empty callbacks of the components before it.
class SecondFrameSpawner : public engine::Component {
 public:
  explicit SecondFrameSpawner(std::vector<std::string>& journal) : journal_(journal) {}

 protected:
  void Update() override {
    if (++updates_ == 2) gameObject()->AddComponent<Recorder>(journal_, "d");
  }

 private:
  std::vector<std::string>& journal_;
  int updates_ = 0;
};

// The dot in .Update keeps LateUpdate and FixedUpdate lines from matching it. Fixed steps are left
// out, so the lists compared below do not depend on how many of them a frame holds.
std::vector<std::string> PerFrameCalls(const std::vector<std::string>& journal) {
  std::vector<std::string> calls;
  for (const std::string& line : journal) {
    if (line.ends_with(".Update") || line.ends_with(".LateUpdate")) calls.push_back(line);
  }
  return calls;
}

// Add order is a, b, the spawner, c, and then d from the second frame. The spawner writes nothing
// itself, and c stays silent until it is enabled.
TEST_F(GameObjectTest, PassesSkipEmptyCallbacksAndKeepEveryOtherComponentInAddOrder) {
  engine::GameObject* object = engine::GameObject::Create("Hero");
  object->AddComponent<Recorder>(journal_, "a");
  object->AddComponent<LateOnly>(journal_);
  object->AddComponent<SecondFrameSpawner>(journal_);
  auto* paused = object->AddComponent<Recorder>(journal_, "c");
  paused->SetEnabled(false);
  engine_.StepFrames(2);  // d is added in the second frame
  EXPECT_THAT(PerFrameCalls(journal_),
              ElementsAre("a.Update", "a.LateUpdate", "b.LateUpdate", "a.Update", "a.LateUpdate", "b.LateUpdate"));
  journal_.clear();
  paused->SetEnabled(true);
  engine_.StepFrame();
  EXPECT_THAT(PerFrameCalls(journal_), ElementsAre("a.Update", "c.Update", "d.Update", "a.LateUpdate",
                                                   "b.LateUpdate", "c.LateUpdate", "d.LateUpdate"))
      << "a disabled component is not dropped, and one added during a pass comes after the others";
}

TEST_F(GameObjectTest, DestroyedObjectReadsDestroyedAtOnceAndIsFreedAtEndOfFrame) {
  engine::GameObject* parent = engine::GameObject::Create("Board");
  engine::GameObject* child = engine::GameObject::Create("Piece", parent);
  auto* recorder = child->AddComponent<Recorder>(journal_, "p");
  // Destroying the parent must reach the child and the child's component, so each of the three
  // gets its own reference.
  engine::Ref<engine::GameObject> parentRef = parent;
  engine::Ref<engine::GameObject> childRef = child;
  engine::Ref<Recorder> recorderRef = recorder;
  ASSERT_TRUE(childRef);
  EXPECT_EQ(recorderRef.get(), recorder);

  engine::Destroy(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(recorderRef);
  EXPECT_TRUE(child->IsDestroyed());
  EXPECT_EQ(parent->transform()->childCount(), 1) << "still listed until the end of the frame";
  EXPECT_EQ(engine::GameObject::Find("Piece"), nullptr);
  // Both objects still exist and are only marked, which is why the raw pointers above can still be
  // read.
  EXPECT_EQ(engine_.world().ObjectCount(), 2u);

  engine_.StepFrame();
  EXPECT_EQ(engine_.world().ObjectCount(), 0u);
  // No Start: the object was destroyed before its first frame.
  EXPECT_THAT(journal_, ElementsAre("p.Awake", "p.OnEnable", "p.OnDisable", "p.OnDestroy"));
  engine::Destroy(parentRef.get());  // null: nothing happens
}

TEST_F(GameObjectTest, DestroyingOneComponentKeepsTheObject) {
  engine::GameObject* object = engine::GameObject::Create("Hero");
  auto* first = object->AddComponent<Recorder>(journal_, "first");
  object->AddComponent<Recorder>(journal_, "second");
  engine::Destroy(first);
  // No frame has run yet, so the lookup must already pass over the destroyed recorder and find the
  // second one.
  EXPECT_NE(object->GetComponent<Recorder>(), first);
  engine_.StepFrame();
  EXPECT_EQ(object->GetComponents<Recorder>().size(), 1u);
  EXPECT_THAT(Filter(journal_, "first"), ElementsAre("first.Awake", "first.OnEnable", "first.OnDisable",
                                                     "first.OnDestroy"));
  EXPECT_THAT(Filter(journal_, "second"), ElementsAre("second.Awake", "second.OnEnable", "second.Start",
                                                      "second.Update", "second.LateUpdate"))
      << "the surviving component keeps running";

  engine::log::Capture capture;
  engine::Destroy(object->transform());
  EXPECT_TRUE(capture.Contains("Transform")) << "the Transform cannot be destroyed alone";
  EXPECT_FALSE(object->IsDestroyed());
}

TEST_F(GameObjectTest, DelayedDestroyWaitsForGameTime) {
  engine::GameObject* effect = engine::GameObject::Create("Effect");
  engine::Ref<engine::GameObject> ref = effect;
  engine::Destroy(effect, 1.0f);
  // 59 frames make 59/60 s, just short of the delay; frame 60 reaches it.
  engine_.StepFrames(59);
  EXPECT_TRUE(ref);
  engine_.StepFrame();
  EXPECT_FALSE(ref);
}

TEST_F(GameObjectTest, FindReturnsFirstActiveByCreationOrder) {
  engine::GameObject* first = engine::GameObject::Create("Canvas");
  engine::GameObject* second = engine::GameObject::Create("Canvas");
  EXPECT_EQ(engine::GameObject::Find("Canvas"), first);
  // Inactive objects are skipped, and so is the second one below once destroyed, with no frame in
  // between.
  first->SetActive(false);
  EXPECT_EQ(engine::GameObject::Find("Canvas"), second);
  engine::Destroy(second);
  EXPECT_EQ(engine::GameObject::Find("Canvas"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Nobody"), nullptr);
}

class Marker : public engine::Component {};

// Root holds A and B, and A holds Deep; the markers sit on Deep and B. B is nearer to the root,
// but A's branch is searched to its end first, so Deep's marker comes first.
TEST_F(GameObjectTest, ComponentLookupsInChildren) {
  engine::GameObject* root = engine::GameObject::Create("Root");
  engine::GameObject* a = engine::GameObject::Create("A", root);
  engine::GameObject* b = engine::GameObject::Create("B", root);
  engine::GameObject* deep = engine::GameObject::Create("Deep", a);
  auto* inDeep = deep->AddComponent<Marker>();
  auto* inB = b->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), inDeep) << "depth first, in child order";
  EXPECT_THAT(root->GetComponentsInChildren<Marker>(), ElementsAre(inDeep, inB));
  // The search starts at the object itself, so Deep finds its own Transform and not A's.
  EXPECT_EQ(deep->GetComponentInParent<engine::Transform>(), deep->transform());

  // Switching A off hides Deep with it; passing true brings inactive objects back into the search.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), inB);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), inDeep);
}

// A lookup for the base type also matches this derived one, so one added component must change the
// answer to both lookups.
class SpecialMarker : public Marker {};

TEST_F(GameObjectTest, RepeatedLookupsFollowComponentsAddedAndDestroyed) {
  engine::GameObject* object = engine::GameObject::Create("Object");
  // This miss comes first, so a remembered empty answer would fail the next check.
  EXPECT_EQ(object->GetComponent<Marker>(), nullptr);
  auto* special = object->AddComponent<SpecialMarker>();
  EXPECT_EQ(object->GetComponent<Marker>(), special) << "an earlier miss is forgotten when a component arrives";
  EXPECT_EQ(object->GetComponent<SpecialMarker>(), special);
  auto* plain = object->AddComponent<Marker>();
  EXPECT_EQ(object->GetComponent<Marker>(), special) << "still the first one";

  engine::Destroy(special);
  EXPECT_EQ(object->GetComponent<Marker>(), plain) << "a destroyed component is never handed out again";
  EXPECT_EQ(object->GetComponent<SpecialMarker>(), nullptr);
  engine_.StepFrame();
  EXPECT_EQ(object->GetComponent<Marker>(), plain);
}

TEST_F(GameObjectTest, SecondEngineIsRefused) {
  EXPECT_THROW(engine::Engine second, std::logic_error);
  EXPECT_EQ(engine::Engine::Current(), &engine_);
}

// Uses no fixture, so no engine exists here. Creating throws, while searching just returns null.
TEST(GameObjectNoEngineTest, CreateThrowsWithoutEngine) {
  EXPECT_THROW(engine::GameObject::Create("Orphan"), std::logic_error);
  EXPECT_EQ(engine::GameObject::Find("Orphan"), nullptr);
}

class UpdateCounter : public engine::Component {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

// Inherits Update and adds LateUpdate, so it takes part in both passes while its base counter
// takes part in one.
class LateUpdateCounter : public UpdateCounter {
 public:
  int lateUpdates = 0;

 protected:
  void LateUpdate() override { ++lateUpdates; }
};

TEST_F(GameObjectTest, PassesAComponentDoesNotOverrideNeverStopTheOnesItDoes) {
  auto* object = engine::GameObject::Create("counters");
  auto* update = object->AddComponent<UpdateCounter>();
  auto* both = object->AddComponent<LateUpdateCounter>();
  engine_.StepFrames(5);
  both->SetEnabled(false);
  engine_.StepFrames(2);
  both->SetEnabled(true);
  engine_.StepFrames(3);
  // 5 + 2 + 3 frames give 10 updates; the second component misses the middle two and gets 5 + 3 =
  // 8 in both passes.
  EXPECT_EQ(update->updates, 10);
  EXPECT_EQ(both->updates, 8);
  EXPECT_EQ(both->lateUpdates, 8);
}

}  // namespace

namespace {

class ThrowsInUpdate : public engine::Component {
 protected:
  void Update() override { throw std::runtime_error("board not ready"); }
};

// Takes another object down with it.
class Partner : public engine::Component {
 public:
  explicit Partner(engine::GameObject* other) : other_(other) {}

 protected:
  // The reference may already read null if the other object was destroyed earlier, and destroying
  // null does nothing.
  void OnDestroy() override { engine::Destroy(other_.get()); }

 private:
  engine::Ref<engine::GameObject> other_;
};

TEST_F(GameObjectTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  // Created before the healthy object, so its exception comes while the healthy one still has its
  // Update ahead.
  engine::GameObject::Create("Faulty")->AddComponent<ThrowsInUpdate>();
  engine::GameObject::Create("Healthy")->AddComponent<Recorder>(journal_, "h");
  engine::log::Capture capture;
  engine_.StepFrame();
  EXPECT_EQ(capture.Count("ThrowsInUpdate on 'Faulty' threw: board not ready"), 1);
  EXPECT_TRUE(capture.Contains("Update of "));
  EXPECT_THAT(Filter(journal_, "h.Update"), ElementsAre("h.Update"));
}

TEST_F(GameObjectTest, DestructionCallbacksThatDestroyMoreAreSettledInTheSameFrame) {
  engine::GameObject* second = engine::GameObject::Create("Second");
  second->AddComponent<Recorder>(journal_, "second");
  engine::GameObject* first = engine::GameObject::Create("First");
  first->AddComponent<Partner>(second);
  // Only the first object is destroyed here; the second goes when the first one's OnDestroy runs
  // at the end of the frame, and the same frame must finish it too, with a single OnDestroy.
  engine::Destroy(first);
  engine_.StepFrame();
  EXPECT_EQ(engine_.world().ObjectCount(), 0u);
  EXPECT_THAT(Filter(journal_, "second.OnDestroy"), ElementsAre("second.OnDestroy"));
}

}  // namespace
