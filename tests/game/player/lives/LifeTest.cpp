#include "game/player/lives/Life.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/ApplicationEvents.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace game {
namespace {

using ::testing::AnyOf;
using ::testing::Eq;

class LifeBarTest : public testing_support::PlayerSceneTest {
 protected:
  void SetUp() override {
    PlayerSceneTest::SetUp();
    (void)StartRuntime();
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    engine::ApplicationEvents::SetPaused(false);
    PlayerSceneTest::TearDown();
  }

  Life& CreateLifeBar() {
    engine::GameObject* bar = engine::GameObject::Create(std::string(Life::ObjectName));
    Life* life = bar->AddComponent<Life>();
    engine->StepFrame();  // Start and the first Update
    return *life;
  }
};

TEST_F(LifeBarTest, CountsDownOnRealTimeAndRefillsALifeWhenTheTimerRunsOut) {
  ASSERT_FALSE(Config().SetTunable("lifeRecoveryMinute", "1"));
  Life& bar = CreateLifeBar();
  EXPECT_EQ(bar.Countdown()->lifeText, "5");
  EXPECT_EQ(bar.Countdown()->timerText, "5/5");

  bar.ReduceLife(1);
  EXPECT_EQ(Config().life, 4);
  EXPECT_FLOAT_EQ(Config().timer, 60.0f);
  EXPECT_EQ(prefs->GetInt("string_life", -1), 4) << "spending a life is saved at once";

  engine::Time::SetTimeScale(0.0f);  // a paused game clock does not hold the refill back
  engine->StepFrames(30 * 60);
  EXPECT_NEAR(Config().timer, 30.0f, 0.1f);
  EXPECT_THAT(bar.Countdown()->timerText, AnyOf(Eq("00:29"), Eq("00:30")));
  EXPECT_EQ(bar.Countdown()->lifeText, "4");

  engine->StepFrames(31 * 60);
  EXPECT_EQ(Config().life, 5);
  EXPECT_EQ(Config().timer, 0.0f);
  EXPECT_EQ(bar.Countdown()->lifeText, "5");
  EXPECT_EQ(bar.Countdown()->timerText, "5/5");
  EXPECT_FALSE(bar.Countdown()->runTimer);
}

TEST_F(LifeBarTest, HoursAwayAreCreditedWhenTheAppComesBack) {
  struct Case {
    std::chrono::minutes away;
    int lives;
    float timer;      // seconds left on the next life, just after the catch-up
    int storedLives;  // what the store holds afterwards
  };
  // One life left, 30 minutes a life, the countdown of the spent lives at a full 30 minutes.
  const Case cases[] = {
      {std::chrono::minutes(70), 3, 1200.0f, 3},  // two lives earned, 10 minutes into the third
      {std::chrono::minutes(20), 1, 600.0f, 1},   // still counting down the first
      {std::chrono::hours(5), 5, 0.0f, 1},        // full again; nothing written until the next spend
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away.count());
    Life& bar = CreateLifeBar();
    bar.ReduceLife(4);
    ASSERT_EQ(Config().life, 1);
    ASSERT_EQ(Config().timer, 1800.0f);

    engine::ApplicationEvents::SetPaused(true);
    engine::WallClock::Advance(c.away);
    engine::ApplicationEvents::SetPaused(false);
    engine->StepFrame();

    EXPECT_EQ(Config().life, c.lives);
    EXPECT_NEAR(Config().timer, c.timer, 0.1f);
    EXPECT_EQ(prefs->GetInt("string_life", -1), c.storedLives);
    EXPECT_EQ(bar.Countdown()->lifeText, std::to_string(c.lives));

    engine::Destroy(bar.gameObject());
    engine->StepFrame();
    Config().life = 5;
    Config().timer = 0.0f;
  }
}

}  // namespace
}  // namespace game
