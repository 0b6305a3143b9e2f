/*
 * Tests coroutines that components start and the engine resumes frame by frame. The tests start
 * routines on the fixture's host or on an object of their own, step the engine a known number of
 * frames and compare what was recorded with frame numbers worked out by hand. Routines write
 * through pointers to locals of the test, and a guard object in the coroutine frame shows when
 * that frame is freed.
 */
#include "engine/routine/RoutineScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace {

using ::testing::ElementsAre;

class Host : public engine::Component {};

// Sets its flag when destroyed, which shows whether a routine's frame was freed.
struct FrameGuard {
  bool* freed;
  explicit FrameGuard(bool* flag) : freed(flag) {}
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;
  ~FrameGuard() { *freed = true; }
};

// A frame of -1 means not resumed yet, which the stepping loop below uses as its condition.
struct Resumed {
  std::int64_t frame = -1;
  double time = -1.0;
};

engine::Routine WaitSecondsThenRecord(float seconds, Resumed* resumed) {
  co_await engine::WaitForSeconds(seconds);
  *resumed = {engine::Time::frameCount(), engine::Time::time()};
}

engine::Routine Journal(std::vector<std::string>* journal, bool* freed) {
  FrameGuard guard(freed);
  journal->push_back("begin");
  co_await engine::NextFrame();
  journal->push_back("frame " + std::to_string(engine::Time::frameCount()));
  co_await engine::EndOfFrame();
  journal->push_back("end of frame " + std::to_string(engine::Time::frameCount()));
  co_await engine::NextFixedStep();
  journal->push_back("fixed step in frame " + std::to_string(engine::Time::frameCount()));
  co_await engine::WaitUntil([] { return engine::Time::frameCount() >= 10; });
  journal->push_back("until " + std::to_string(engine::Time::frameCount()));
  co_await engine::WaitWhile([] { return engine::Time::frameCount() < 12; });
  journal->push_back("while " + std::to_string(engine::Time::frameCount()));
}

class RoutineSchedulerTest : public ::testing::Test {
 protected:
  // Must come first: members are initialized in declaration order, and creating an object without
  // an engine throws.
  engine::Engine engine_;
  engine::GameObject* object_ = engine::GameObject::Create("Host");
  Host* host_ = object_->AddComponent<Host>();
};

TEST_F(RoutineSchedulerTest, WaitForSecondsResumesOnFirstFrameAtOrAfterTheTarget) {
  struct Case {
    float seconds;
    std::int64_t frame;  // at 60 fps, started between frames 0 and 1
  };
  // At 1/60 s a frame, 0.5 s is 30 frames; 0.01 s is 0.6 of a frame and rounds up to 1, and 0.02 s
  // is 1.2 and rounds up to 2. Zero seconds still waits for the next frame. The cases follow one
  // another on one clock, hence the differences from the start.
  for (const Case c : {Case{0.5f, 30}, Case{0.0f, 1}, Case{0.01f, 1}, Case{0.02f, 2}, Case{1.0f, 60}}) {
    Resumed resumed;
    const std::int64_t startFrame = engine::Time::frameCount();
    const double startTime = engine::Time::time();
    host_->StartRoutine(WaitSecondsThenRecord(c.seconds, &resumed));
    while (resumed.frame < 0) engine_.StepFrame();
    EXPECT_EQ(resumed.frame - startFrame, c.frame) << c.seconds;
    EXPECT_GE(resumed.time - startTime + 1e-9, c.seconds);
    EXPECT_LT(resumed.time - startTime - 1.0 / 60.0, c.seconds) << "not a frame later than needed";
  }
}

TEST_F(RoutineSchedulerTest, GameTimeWaitsFollowTimeScaleAndRealtimeWaitsDoNot) {
  Resumed game;
  Resumed real;
  engine::Time::SetTimeScale(0.0f);
  host_->StartRoutine(WaitSecondsThenRecord(0.5f, &game));
  // The lambda captures nothing: its closure object is gone after this statement, while parameters
  // are copied into the coroutine frame and last as long as it does.
  host_->StartRoutine([](Resumed* out) -> engine::Routine {
    co_await engine::WaitForSecondsRealtime(0.5f);
    out->frame = engine::Time::frameCount();
  }(&real));
  // Two seconds are 120 frames, long past frame 30 where the realtime wait ends.
  engine_.RunFor(2.0);
  EXPECT_EQ(real.frame, 30);
  EXPECT_EQ(game.frame, -1) << "game time stands still";
  engine::Time::SetTimeScale(2.0f);
  // At double speed each frame adds 2/60 s, so 0.5 s of game time takes 15 frames.
  engine_.StepFrames(15);
  EXPECT_EQ(game.frame, 120 + 15);
}

TEST_F(RoutineSchedulerTest, EveryWaitKindResumesAtItsPointOfTheFrame) {
  std::vector<std::string> journal;
  bool freed = false;
  host_->StartRoutine(Journal(&journal, &freed), "journal");
  EXPECT_THAT(journal, ElementsAre("begin")) << "runs synchronously up to the first wait";
  engine_.StepFrames(12);
  // Frame 1 is 1/60 s, below the 0.02 s fixed step, so the first fixed step is in frame 2.
  EXPECT_THAT(journal, ElementsAre("begin", "frame 1", "end of frame 1", "fixed step in frame 2", "until 10",
                                   "while 12"));
  EXPECT_TRUE(freed);
  EXPECT_EQ(host_->RunningRoutineCount(), 0);
}

// The first tick comes while starting, before any frame, so n frames give n + 1 ticks. The loop
// has no exit, so the guard fires only when the coroutine frame is destroyed from outside.
engine::Routine Forever(int* ticks, bool* freed) {
  FrameGuard guard(freed);
  while (true) {
    ++*ticks;
    co_await engine::NextFrame();
  }
}

TEST_F(RoutineSchedulerTest, StoppedRoutinesNeverResumeAndFreeTheirFrames) {
  struct Case {
    const char* how;
    void (*stop)(Host&, engine::RoutineHandle);
  };
  const Case cases[] = {
      {"by handle", [](Host& h, engine::RoutineHandle r) { EXPECT_TRUE(h.StopRoutine(r)); }},
      {"by name", [](Host& h, engine::RoutineHandle) { EXPECT_TRUE(h.StopRoutine("spin")); }},
      {"all", [](Host& h, engine::RoutineHandle) { h.StopAllRoutines(); }},
      {"deactivation", [](Host& h, engine::RoutineHandle) { h.gameObject()->SetActive(false); }},
      {"owner destroyed", [](Host& h, engine::RoutineHandle) { engine::Destroy(h.gameObject()); }},
  };
  for (const Case& c : cases) {
    // A new object for each case, because two of the cases deactivate or destroy it.
    engine::GameObject* object = engine::GameObject::Create(c.how);
    Host* host = object->AddComponent<Host>();
    int ticks = 0;
    bool freed = false;
    const engine::RoutineHandle handle = host->StartRoutine(Forever(&ticks, &freed), "spin");
    engine_.StepFrames(2);
    ASSERT_EQ(ticks, 3) << c.how;
    ASSERT_TRUE(host->IsRoutineRunning(handle));
    c.stop(*host, handle);
    // No frame has passed since the stop. This holds even for the destroyed owner, whose own
    // removal waits for the end of the frame.
    EXPECT_TRUE(freed) << c.how << ": the frame is freed at once";
    engine_.StepFrames(3);
    EXPECT_EQ(ticks, 3) << c.how << ": never resumed";
    // Counts routines of the whole engine, so a leftover from an earlier case would fail here too.
    EXPECT_EQ(engine_.routines().LiveCount(), 0u) << c.how;
  }
}

TEST_F(RoutineSchedulerTest, RoutineStoppingItselfEndsAtItsNextWait) {
  int after = 0;
  engine::RoutineHandle self;
  self = host_->StartRoutine([](Host* host, engine::RoutineHandle* me, int* afterStop) -> engine::Routine {
    // This wait lets StartRoutine return first, so that self holds the handle by the time it is
    // read through the pointer.
    co_await engine::NextFrame();
    host->StopRoutine(*me);
    ++*afterStop;  // the rest of this step still runs, as after any call
    co_await engine::NextFrame();
    ++*afterStop;
  }(host_, &self, &after));
  engine_.StepFrames(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(engine_.routines().LiveCount(), 0u);
}

TEST_F(RoutineSchedulerTest, StartOnInactiveObjectIsRefused) {
  object_->SetActive(false);
  engine::log::Capture capture;
  // Not checked at the end: the guard is built inside the body, which never begins, so the flag
  // stays false even though the coroutine frame is freed.
  bool freed = false;
  int ticks = 0;
  EXPECT_FALSE(host_->StartRoutine(Forever(&ticks, &freed), "spin"));
  EXPECT_TRUE(capture.Contains("refused routine 'spin' on 'Host'"));
  EXPECT_EQ(ticks, 0) << "the refused routine never ran (its frame is freed unstarted)";
  EXPECT_EQ(engine_.routines().LiveCount(), 0u);
}

engine::Routine Inner(std::vector<std::string>* journal, int frames) {
  journal->push_back("inner begins in frame " + std::to_string(engine::Time::frameCount()));
  // With frames at 0 the body never suspends and finishes within the step that called it.
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  journal->push_back("inner ends in frame " + std::to_string(engine::Time::frameCount()));
}

engine::Routine Outer(std::vector<std::string>* journal) {
  journal->push_back("outer begins");
  co_await Inner(journal, 2);
  journal->push_back("outer resumes in frame " + std::to_string(engine::Time::frameCount()));
  co_await Inner(journal, 0);
  journal->push_back("outer ends");
}

// The first inner routine waits twice and ends in frame 2; the outer one goes on in that same
// frame, and the second inner routine, with no waits, also finishes there. The third frame adds
// nothing.
TEST_F(RoutineSchedulerTest, NestedRoutineRunsToCompletionFirst) {
  std::vector<std::string> journal;
  host_->StartRoutine(Outer(&journal));
  engine_.StepFrames(3);
  EXPECT_THAT(journal, ElementsAre("outer begins", "inner begins in frame 0", "inner ends in frame 2",
                                   "outer resumes in frame 2", "inner begins in frame 2", "inner ends in frame 2",
                                   "outer ends"));
}

TEST_F(RoutineSchedulerTest, StoppingOuterRoutineFreesTheNestedOne) {
  bool innerFreed = false;
  int ticks = 0;
  host_->StartRoutine([](int* t, bool* f) -> engine::Routine { co_await Forever(t, f); }(&ticks, &innerFreed), "outer");
  engine_.StepFrame();
  EXPECT_TRUE(host_->StopRoutine("outer"));
  EXPECT_TRUE(innerFreed);
  engine_.StepFrames(2);
  EXPECT_EQ(ticks, 2);
}

engine::Routine Throws(bool* freed) {
  FrameGuard guard(freed);
  co_await engine::NextFrame();
  throw std::runtime_error("cell (3, 4) has no node");
}

TEST_F(RoutineSchedulerTest, ExceptionIsLoggedWithTheRoutineNameAndEndsIt) {
  engine::log::Capture capture;
  bool freed = false;
  host_->StartRoutine(Throws(&freed), "DestroyMatches");
  engine_.StepFrame();
  EXPECT_TRUE(capture.Contains("Routine 'DestroyMatches' on 'Host' ended by an exception: cell (3, 4) has no node"));
  EXPECT_TRUE(freed);
  EXPECT_EQ(engine_.routines().LiveCount(), 0u);

  // A nested routine's exception reaches the routine awaiting it, which may handle it.
  std::string caught;
  bool innerFreed = false;
  host_->StartRoutine([](bool* f, std::string* out) -> engine::Routine {
    try {
      co_await Throws(f);
    } catch (const std::runtime_error& e) {
      *out = e.what();
    }
  }(&innerFreed, &caught));
  engine_.StepFrame();
  EXPECT_EQ(caught, "cell (3, 4) has no node");
  // Still the one line from the first part, since the second exception was caught.
  EXPECT_EQ(capture.Count("ended by an exception"), 1);

  // The exception comes from the predicate, not from the routine's own statements. Two frames have
  // run before this, so the three below are 3, 4 and 5, and the throw comes in frame 4.
  host_->StartRoutine([]() -> engine::Routine {
    co_await engine::WaitUntil([] {
      if (engine::Time::frameCount() > 3) throw std::runtime_error("predicate broke");
      return false;
    });
  }(), "poller");
  engine_.StepFrames(3);
  EXPECT_TRUE(capture.Contains("Routine 'poller' on 'Host' ended by an exception: predicate broke"));
}

}  // namespace

namespace {

// Unlike the stops from outside, which free the coroutine frame at once, this routine is in the
// middle of its own step, so its frame must last until the next wait.
engine::Routine DestroyOwnObject(Host* host, int* steps, bool* freed) {
  FrameGuard guard(freed);
  co_await engine::NextFrame();
  ++*steps;
  engine::Destroy(host->gameObject());
  ++*steps;  // the current step finishes, as after any call
  co_await engine::NextFrame();
  ++*steps;
}

TEST_F(RoutineSchedulerTest, RoutineDestroyingItsOwnObjectEndsAtItsNextWait) {
  int steps = 0;
  bool freed = false;
  host_->StartRoutine(DestroyOwnObject(host_, &steps, &freed), "self destruct");
  engine_.StepFrames(3);
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(freed);
  EXPECT_EQ(engine_.routines().LiveCount(), 0u);
  EXPECT_EQ(engine_.world().ObjectCount(), 0u);
}

}  // namespace
