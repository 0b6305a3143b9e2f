/*
 * Pins down the frame loop: the order of steps in a frame, how clock time becomes scaled time and
 * fixed steps, and which thread may create scene objects. Simulated frames have a known length, so
 * a minute of play runs at once and gives exact counts. Time is static state that a new engine
 * resets, so these cases read it while their engine is alive.
 */
#include "engine/core/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/time/SimulatedClock.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

namespace {

using ::testing::ElementsAre;

// Serves as both input and renderer, so its entries land in the same journal as the component's.
// The journal is borrowed and must outlive it.
struct JournalHooks : engine::FrameInput, engine::FrameRenderer {
  std::vector<std::string>* journal;
  explicit JournalHooks(std::vector<std::string>* j) : journal(j) {}
  void Poll() override { journal->push_back("input"); }
  void Render() override { journal->push_back("render"); }
};

class Phases : public engine::Component {
 public:
  explicit Phases(std::vector<std::string>* journal) : journal_(journal) {}

 protected:
  void Start() override {
    journal_->push_back("Start");
    StartRoutine(Loop(journal_));
    // Ten seconds is far longer than the frames stepped here, so the tween is still running in the
    // frame that is compared.
    engine::Tweens::Value(gameObject(), 0.0f, 1.0f, 10.0f, [j = journal_](float) { j->push_back("tween"); });
  }
  void FixedUpdate() override { journal_->push_back("FixedUpdate"); }
  void Update() override { journal_->push_back("Update"); }
  void LateUpdate() override { journal_->push_back("LateUpdate"); }
  void OnDestroy() override { journal_->push_back("OnDestroy"); }

 private:
  // Static, with the journal as a parameter: the coroutine keeps its own copy of the pointer and
  // never touches the component.
  static engine::Routine Loop(std::vector<std::string>* journal) {
    while (true) {
      // The two waits split each pass over one frame, resuming first after Update and then after
      // LateUpdate.
      co_await engine::NextFrame();
      journal->push_back("routine");
      co_await engine::EndOfFrame();
      journal->push_back("endOfFrame");
    }
  }

  std::vector<std::string>* journal_;
};

TEST(EngineTest, OneFrameRunsItsStepsInOrder) {
  // Declared before the engine, so it is destroyed later and entries can be written for as long as
  // the engine lives.
  std::vector<std::string> journal;
  JournalHooks hooks(&journal);
  // With fixed steps of 0.02 s, frame 1 leaves 0.005 s over and frame 2 then has 0.030 s, which is
  // again one FixedUpdate.
  engine::Engine engine(std::make_unique<engine::SimulatedClock>(0.025));
  engine.SetInput(&hooks);
  engine.SetRenderer(&hooks);
  engine::GameObject* object = engine::GameObject::Create("Phases");
  object->AddComponent<Phases>(&journal);
  engine.StepFrame();
  // Drops the first frame, which also holds Start.
  journal.clear();
  engine.StepFrame();
  engine::Destroy(object);  // between frames: handled at the end of the next one
  engine.StepFrame();
  EXPECT_THAT(journal, ElementsAre("input", "FixedUpdate", "Update", "routine", "tween", "LateUpdate", "endOfFrame",
                                   "render",  // frame 2; frame 3 has only the destroyed object:
                                   "input", "OnDestroy", "render"));
  engine.SetInput(nullptr);
  engine.SetRenderer(nullptr);
}

TEST(EngineTest, SixtySecondsAtSixtyFramesPerSecond) {
  engine::Engine engine;
  engine.RunFor(60.0);
  EXPECT_EQ(engine::Time::frameCount(), 3600);
  EXPECT_NEAR(engine::Time::time(), 60.0, 1e-6);
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 60.0, 1e-6);
  // 60 s / 0.02 s = 3000 fixed steps.
  EXPECT_EQ(engine.fixedStepCount(), 3000);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 1.0f / 60.0f);

  engine::Time::SetTimeScale(0.5f);
  engine.RunFor(10.0);
  EXPECT_NEAR(engine::Time::time(), 65.0, 1e-6);
  EXPECT_NEAR(engine::Time::unscaledTime(), 70.0, 1e-6);
  // At half speed, 10 real seconds add 5 scaled ones, so 5 / 0.02 = 250 more steps.
  EXPECT_EQ(engine.fixedStepCount(), 3250);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.5f / 60.0f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 1.0f / 60.0f);
}

TEST(EngineTest, LongFrameIsClampedAndBadSettingsAreRefused) {
  auto clock = std::make_unique<engine::SimulatedClock>();
  engine::SimulatedClock* raw = clock.get();
  engine::Engine engine(std::move(clock));
  raw->SetFrameSeconds(5.0);
  engine.StepFrame();
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 1.0f / 3.0f);
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 5.0, 1e-9) << "real time is not clamped";
  // The clamped third of a second holds 16 whole steps of 0.02 s, with the rest left over.
  EXPECT_EQ(engine.fixedStepCount(), 16);

  engine::Time::SetTimeScale(-1.0f);
  engine::Time::SetFixedDeltaTime(0.0f);
  // The refused values change nothing, so the defaults are still in force.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
  EXPECT_THROW(raw->SetFrameSeconds(0.0), std::invalid_argument);
}

TEST(EngineTest, TimeResetsWithEachEngine) {
  {
    engine::Engine engine;
    engine::Time::SetTimeScale(3.0f);
    engine.StepFrames(5);
  }
  engine::Engine engine;
  EXPECT_EQ(engine::Time::frameCount(), 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_DOUBLE_EQ(engine::Time::time(), 0.0);
}

}  // namespace

namespace {

TEST(EngineThreadTest, SceneWorkOffTheMainThreadIsRefused) {
  engine::Engine engine;
  std::string error;
  std::thread worker([&] {
    // Caught inside the thread, because an exception leaving a std::thread's function ends the
    // process. The text is read only after join.
    try {
      engine::GameObject::Create("FromHostThread");
    } catch (const std::logic_error& e) {
      error = e.what();
    }
  });
  worker.join();
  EXPECT_EQ(error, "GameObject::Create called off the main thread; queue the work to the main thread");
  EXPECT_EQ(engine.world().ObjectCount(), 0u);
}

}  // namespace
