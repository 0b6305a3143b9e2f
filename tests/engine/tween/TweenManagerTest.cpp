/*
 * Drives tweens through whole engine frames and checks the objects, callbacks and handles they
 * leave behind. Each test creates tweens through the static builders, chains settings onto the
 * returned handle, and steps the engine at 60 frames per second, so a duration of 0.5 s is 30
 * frames. A tween does nothing until the next tween pass, which is why settings chained after the
 * creating call still take effect. Targets belong to the engine's scene and are held here as plain
 * pointers.
 */
#include "engine/tween/TweenManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

namespace {

using ::testing::ElementsAre;

void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The order of the members matters: engine_ must exist before GameObject::Create runs, and it is
// destroyed after the pointers that follow it.
class TweenManagerTest : public ::testing::Test {
 protected:
  engine::Engine engine_;  // 60 frames per second
  engine::GameObject* piece_ = engine::GameObject::Create("Piece");
  engine::Transform* transform_ = piece_->transform();
};

TEST_F(TweenManagerTest, MoveFollowsEachEasingAtStartMiddleAndEnd) {
  const struct {
    const char* name;
    engine::EaseFunction ease;
  } cases[] = {{"Linear", engine::Linear},
               {"EaseOutBack", engine::EaseOutBack},
               {"EaseOutExpo", engine::EaseOutExpo},
               {"EaseInOutQuart", engine::EaseInOutQuart},
               {"EaseInOutCirc", engine::EaseInOutCirc}};
  const engine::Vec3 from{1.0f, 2.0f, 0.0f};
  const engine::Vec3 to{11.0f, -2.0f, 0.0f};
  for (const auto& c : cases) {
    // The previous case left the piece at the target, and a tween starts from where its object is.
    transform_->SetPosition(from);
    std::vector<std::string> calls;
    engine::Tweens::MoveTo(piece_, to, 1.0f)
        .SetEase(c.ease)
        .OnStart([&] { calls.push_back("start"); })
        .OnComplete([&] { calls.push_back("complete"); });
    ExpectNear(transform_->position(), from);
    EXPECT_TRUE(calls.empty()) << c.name << ": nothing runs before the next tween pass";
    // 30 frames are half of the 1 s duration. Linear, for example, should be at (6, 0, 0), halfway
    // between (1, 2, 0) and (11, -2, 0).
    engine_.StepFrames(30);
    ExpectNear(transform_->position(), engine::Lerp(from, to, c.ease(0.5f)));
    EXPECT_THAT(calls, ElementsAre("start")) << c.name;
    engine_.StepFrames(30);
    // Compared without tolerance: the last step must write the target itself, not an interpolated
    // value close to it.
    EXPECT_EQ(transform_->position(), to) << c.name << ": the end value is exact";
    EXPECT_THAT(calls, ElementsAre("start", "complete")) << c.name;
    engine_.StepFrame();
    EXPECT_EQ(calls.size(), 2u) << c.name << ": completes once";
  }
}

TEST_F(TweenManagerTest, DefaultEasingIsEaseOutExpo) {
  float seen = -1.0f;
  // A value tween needs no owner, so null is accepted here, while MoveTo refuses a null object. At
  // the middle EaseOutExpo gives 0.96875, so the value is 96.875.
  engine::Tweens::Value(nullptr, 0.0f, 100.0f, 1.0f, [&](float v) { seen = v; });
  engine_.StepFrames(30);
  EXPECT_NEAR(seen, 96.875f, 1e-3f);
}

// Creates one tween from inside Update in frame 3 and notes the frame in which its start callback
// runs.
class SpawnsTween : public engine::Component {
 public:
  std::vector<std::int64_t> startFrames;

 protected:
  void Update() override {
    if (engine::Time::frameCount() != 3) return;
    engine::Tweens::ScaleTo(gameObject(), engine::Vec3::Zero(), 0.1f).OnStart([this] {
      startFrames.push_back(engine::Time::frameCount());
    });
  }
};

TEST_F(TweenManagerTest, TweenCreatedInAFrameStartsInTheNextFramesPass) {
  auto* spawner = piece_->AddComponent<SpawnsTween>();
  engine_.StepFrames(5);
  // Frame 4 and not 3: the pass of the frame that created the tween leaves it alone. A single
  // entry also shows that it starts once.
  EXPECT_THAT(spawner->startFrames, ElementsAre(4));
}

TEST_F(TweenManagerTest, DelayPostponesTheStartAndTheStartValues) {
  std::int64_t startedIn = 0;
  std::int64_t completedIn = 0;
  // The delay takes frames 1 to 30 and the move the 30 after it.
  engine::Tweens::MoveTo(piece_, {6.0f, 0.0f, 0.0f}, 0.5f)
      .SetEase(engine::Linear)
      .SetDelay(0.5f)
      .OnStart([&] { startedIn = engine::Time::frameCount(); })
      .OnComplete([&] { completedIn = engine::Time::frameCount(); });
  engine_.StepFrames(20);
  transform_->SetPosition({2.0f, 0.0f, 0.0f});  // moved during the delay: the tween starts from here
  engine_.StepFrames(10);
  // The start value is read when the delay ends, not when the tween is made.
  EXPECT_EQ(startedIn, 30);
  ExpectNear(transform_->position(), {2.0f, 0.0f, 0.0f});
  engine_.StepFrames(15);
  // Halfway from 2 to 6 is 4; a start value taken at creation would give 3.
  ExpectNear(transform_->position(), {4.0f, 0.0f, 0.0f});
  engine_.StepFrames(15);
  EXPECT_EQ(completedIn, 60);
}

TEST_F(TweenManagerTest, LoopsRestartPingPongAndForever) {
  struct Case {
    engine::LoopType type;
    int cycles;
    int frames;
    float expectedX;
    bool completes;
  };
  // Linear 0 → 6 over 0.5 s (30 frames).
  const Case cases[] = {
      {engine::LoopType::Restart, 2, 45, 3.0f, false},
      {engine::LoopType::Restart, 2, 60, 6.0f, true},
      {engine::LoopType::PingPong, 2, 45, 3.0f, false},
      {engine::LoopType::PingPong, 2, 60, 0.0f, true},
      {engine::LoopType::PingPong, 3, 90, 6.0f, true},
      {engine::LoopType::PingPong, -1, 600, 0.0f, false},
  };
  // After 45 frames one cycle is over and the second is half done, so x is 3 in either direction.
  // PingPong ends at 0 after an even number of cycles and at 6 after an odd one. A count of -1
  // never completes: 600 frames are 20 cycles, back at 0 and still active.
  for (const Case& c : cases) {
    transform_->SetPosition(engine::Vec3::Zero());
    bool completed = false;
    engine::TweenHandle handle = engine::Tweens::MoveTo(piece_, {6.0f, 0.0f, 0.0f}, 0.5f)
                                     .SetEase(engine::Linear)
                                     .SetLoops(c.type, c.cycles)
                                     .OnComplete([&] { completed = true; });
    engine_.StepFrames(c.frames);
    EXPECT_NEAR(transform_->position().x, c.expectedX, 1e-3f) << c.cycles << " cycles, " << c.frames << " frames";
    EXPECT_EQ(completed, c.completes) << c.cycles << " cycles, " << c.frames << " frames";
    EXPECT_EQ(handle.IsActive(), !c.completes);
    // An endless or unfinished tween would otherwise move the piece during the next case and keep
    // a reference to a completed flag that is gone.
    handle.Kill();
  }
}

TEST_F(TweenManagerTest, TweenOfADestroyedObjectStopsSilently) {
  int callbacks = 0;
  engine::TweenHandle handle = engine::Tweens::MoveTo(piece_, {5.0f, 5.0f, 0.0f}, 1.0f)
                                   .OnStart([&] { ++callbacks; })
                                   .OnComplete([&] { ++callbacks; });
  engine_.StepFrames(10);
  // The start callback has run, so any later increase could only come from the completion.
  ASSERT_EQ(callbacks, 1);
  engine::Destroy(piece_);
  EXPECT_FALSE(handle.IsActive()) << "dead from the Destroy call on";
  // Well past the 60 frames the tween would have taken, so a completion would have shown.
  engine_.StepFrames(100);
  EXPECT_EQ(callbacks, 1);

  // One made for an already destroyed object does nothing at all.
  engine::GameObject* doomed = engine::GameObject::Create("Doomed");
  engine::Destroy(doomed);
  // The handle comes back false, yet settings can still be chained onto it without effect.
  EXPECT_FALSE(engine::Tweens::ScaleTo(doomed, engine::Vec3::Zero(), 0.1f).OnComplete([&] { ++callbacks; }));
  engine_.StepFrames(10);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(engine_.tweens().ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, KillByNameAndKillAllSkipCallbacks) {
  int completed = 0;
  // The callbacks add 1, 10 and 100, so the sum tells which tweens completed.
  engine::Tweens::MoveTo(piece_, {1.0f, 0.0f, 0.0f}, 0.2f).SetName("drop").OnComplete([&] { ++completed; });
  engine::Tweens::ScaleTo(piece_, engine::Vec3::Zero(), 0.2f).SetName("shrink").OnComplete([&] { completed += 10; });
  engine::GameObject* other = engine::GameObject::Create("Other");
  engine::Tweens::MoveTo(other, {1.0f, 0.0f, 0.0f}, 0.2f).SetName("drop").OnComplete([&] { completed += 100; });
  EXPECT_EQ(engine::CountTweens(piece_), 2);
  engine::KillTweens(piece_, "drop");
  EXPECT_EQ(engine::CountTweens(piece_), 1);
  engine_.StepFrames(20);
  // 110 is the shrink and the other object's "drop". Killing by name reached only the piece's own
  // tween and did not call its completion.
  EXPECT_EQ(completed, 110);

  engine::Tweens::MoveTo(piece_, {3.0f, 0.0f, 0.0f}, 0.2f).OnComplete([&] { ++completed; });
  engine::Tweens::RotateTo(piece_, 90.0f, 0.2f).OnComplete([&] { ++completed; });
  // These two have no name; KillAllTweens ends them too, and the sum stays at 110.
  engine::KillAllTweens(piece_);
  engine_.StepFrames(20);
  EXPECT_EQ(completed, 110);
}

TEST_F(TweenManagerTest, InactiveObjectPausesItsTweens) {
  engine::Tweens::MoveTo(piece_, {6.0f, 0.0f, 0.0f}, 0.5f).SetEase(engine::Linear);
  engine_.StepFrames(15);
  // Switched off halfway, at x = 3. The 100 frames that follow must not count towards the tween's
  // time, so it needs exactly the 15 frames that were left.
  piece_->SetActive(false);
  engine_.StepFrames(100);
  piece_->SetActive(true);
  ExpectNear(transform_->position(), {3.0f, 0.0f, 0.0f});
  engine_.StepFrames(15);
  ExpectNear(transform_->position(), {6.0f, 0.0f, 0.0f});
}

TEST_F(TweenManagerTest, PathMovesAtConstantSpeedThroughWayPoints) {
  transform_->SetPosition({0.0f, 2.0f, 0.0f});
  transform_->SetRotation(15.0f);
  bool done = false;
  // Legs of length 2 (down), 2 (down) and 4 (right): 8 in all.
  engine::Tweens::MovePath(piece_, {{0.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, {4.0f, -2.0f, 0.0f}}, 0.8f)
      .SetEase(engine::Linear)
      .OnComplete([&] { done = true; });
  // The path begins at the object's current position (0, 2), which is not among the way points. At
  // 8 units in 0.8 s it covers 10 per second, so 24 frames end the second leg; equal time per leg
  // would put it elsewhere.
  engine_.StepFrames(24);  // 0.4 s: 4 units along
  ExpectNear(transform_->position(), {0.0f, -2.0f, 0.0f});
  // 6 units are the two downward legs and 2 of the 4 to the right, hence x = 2.
  engine_.StepFrames(12);  // 0.6 s: 6 units along
  ExpectNear(transform_->position(), {2.0f, -2.0f, 0.0f});
  EXPECT_FLOAT_EQ(transform_->rotation(), 15.0f) << "not turned along the path unless asked";
  engine_.StepFrames(12);
  EXPECT_TRUE(done);
  ExpectNear(transform_->position(), {4.0f, -2.0f, 0.0f});

  // From (4, -2) to (4, 2) is straight up, which is 90 degrees counted from the x axis.
  engine::Tweens::MovePath(piece_, {{4.0f, 2.0f, 0.0f}}, 0.5f).SetOrientToPath();
  engine_.StepFrames(10);
  EXPECT_NEAR(transform_->rotation(), 90.0f, 1e-3f);
}

TEST_F(TweenManagerTest, LocalMoveAndShortestRotation) {
  engine::GameObject* board = engine::GameObject::Create("Board");
  board->transform()->SetPosition({100.0f, 0.0f, 0.0f});
  engine::GameObject* cell = engine::GameObject::Create("Cell", board);
  // With SetLocal the target is relative to the parent: (1, 1) in the board at x = 100 is (101, 1)
  // in the world.
  engine::Tweens::MoveTo(cell, {1.0f, 1.0f, 0.0f}, 0.1f).SetLocal();
  cell->transform()->SetLocalRotation(350.0f);
  // From 350 to 10 the shorter way is 20 degrees forward, so the halfway value is 360, not wrapped
  // to 0.
  engine::Tweens::RotateTo(cell, 10.0f, 0.5f).SetLocal().SetEase(engine::Linear);
  engine_.StepFrames(15);
  ExpectNear(cell->transform()->localPosition(), {1.0f, 1.0f, 0.0f});
  ExpectNear(cell->transform()->position(), {101.0f, 1.0f, 0.0f});
  EXPECT_NEAR(cell->transform()->localRotation(), 360.0f, 1e-3f) << "through 0, not back through 180";
  engine_.StepFrames(15);
  // The final step writes the requested 10, not the 370 that the interpolation runs towards.
  EXPECT_FLOAT_EQ(cell->transform()->localRotation(), 10.0f);
}

TEST_F(TweenManagerTest, ShakeAndPunchReturnToRest) {
  // Shakes draw on random numbers; a fixed seed makes the run repeatable.
  engine::Random::Seed(11);
  transform_->SetLocalPosition({1.0f, 1.0f, 0.0f});
  engine::Tweens::ShakePosition(piece_, {0.3f, 0.3f, 0.0f}, 0.5f);
  engine::Tweens::ShakeRotation(piece_, 20.0f, 0.5f);
  engine::Tweens::PunchScale(piece_, {0.5f, 0.5f, 0.0f}, 0.5f);
  bool moved = false;
  bool grew = false;
  // 30 frames cover the whole 0.5 s. On the way each offset must stay within its strength, and the
  // flags prove that something moved at all.
  for (int i = 0; i < 30; ++i) {
    engine_.StepFrame();
    const engine::Vec3 p = transform_->localPosition();
    moved = moved || p.x != 1.0f || p.y != 1.0f;
    grew = grew || transform_->localScale().x > 1.1f;
    EXPECT_LE(std::abs(p.x - 1.0f), 0.3f);
    EXPECT_LE(std::abs(transform_->localRotation()), 20.0f);
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(grew);
  // Compared exactly, because a remainder would add up over repeated shakes.
  EXPECT_EQ(transform_->localPosition(), engine::Vec3(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(transform_->localRotation(), 0.0f);
  EXPECT_EQ(transform_->localScale(), engine::Vec3::One());

  engine::Tweens::PunchPosition(piece_, {0.0f, 1.0f, 0.0f}, 0.5f);
  // 2 of 30 frames is t = 0.067, close to the peak at 0.075, so y rises from 1 by more than half
  // of the punch of 1.
  engine_.StepFrames(2);  // near the first peak of the punch curve
  EXPECT_GT(transform_->localPosition().y, 1.5f);
  engine_.StepFrames(28);
  EXPECT_EQ(transform_->localPosition(), engine::Vec3(1.0f, 1.0f, 0.0f));
}

TEST_F(TweenManagerTest, FadeAndColourGoThroughTheAccessors) {
  engine::Color color{1.0f, 0.5f, 0.0f, 1.0f};
  // The tween knows the colour only through these two functions, so anything that can get and set
  // a colour can be faded. Both refer to the local variable, which must outlive the tweens.
  const engine::ColorAccess access{[&] { return color; }, [&](engine::Color c) { color = c; }};
  engine::Tweens::FadeTo(piece_, access, 0.0f, 0.5f).SetEase(engine::Linear);
  engine_.StepFrames(15);
  EXPECT_NEAR(color.a, 0.5f, 1e-4f);
  // A fade changes alpha alone; the other channels keep their values.
  EXPECT_FLOAT_EQ(color.r, 1.0f);
  engine_.StepFrames(15);
  EXPECT_EQ(color, engine::Color(1.0f, 0.5f, 0.0f, 0.0f));

  engine::Tweens::ColorTo(piece_, access, engine::Color::White(), 0.1f);
  engine_.StepFrames(6);
  EXPECT_EQ(color, engine::Color::White());

  engine::log::Capture capture;
  // Without a getter and setter there is nothing to animate, so the call logs and returns a false
  // handle.
  EXPECT_FALSE(engine::Tweens::ColorTo(piece_, engine::ColorAccess{}, engine::Color::Black(), 0.1f));
  EXPECT_TRUE(capture.Contains("colour getter and setter"));
}

TEST_F(TweenManagerTest, FailingCallbackIsLoggedAndEndsOnlyItsTween) {
  engine::log::Capture capture;
  // Throws on its first update. The tween would last 60 frames, so a single logged "threw" after
  // 10 shows that it was ended and not tried again.
  engine::Tweens::Value(piece_, 0.0f, 1.0f, 1.0f, [](float) { throw std::runtime_error("no sprite"); })
      .SetName("fade");
  float other = 0.0f;
  engine::Tweens::Value(piece_, 0.0f, 1.0f, 0.1f, [&](float v) { other = v; });
  engine_.StepFrames(10);
  EXPECT_TRUE(capture.Contains("Tween 'fade' on 'Piece': OnUpdate threw: no sprite"));
  EXPECT_EQ(capture.Count("threw"), 1);
  // The second tween shares the object and finishes its 6 frames undisturbed.
  EXPECT_EQ(other, 1.0f);
}

TEST_F(TweenManagerTest, BadSettingsAreRefusedOrMadeHarmless) {
  engine::log::Capture capture;
  bool done = false;
  // Each bad setting is logged, and the tween still runs: it completes in the next pass, so code
  // waiting for the completion is not left hanging.
  engine::Tweens::MoveTo(piece_, {1.0f, 0.0f, 0.0f}, -2.0f).SetLoops(engine::LoopType::Restart, 0).SetDelay(-1.0f)
      .OnComplete([&] { done = true; });
  EXPECT_TRUE(capture.Contains("completes at once"));
  EXPECT_TRUE(capture.Contains("refused loop count 0"));
  EXPECT_TRUE(capture.Contains("refused delay"));
  engine_.StepFrame();
  EXPECT_TRUE(done);
  // A move has no meaning without an object, so no tween is made.
  EXPECT_FALSE(engine::Tweens::MoveTo(nullptr, {}, 1.0f));
}

}  // namespace
