/*
 * Checks the life countdown: catching up on time spent away, spending lives, refilling by frame
 * ticks, the timer label and resuming the app. LifeCountdown works on the shared LifeState, so a
 * test sets or loads lives and timer there, calls the bar, and reads the result from the same
 * state. A loaded record must go through StartUp before the bar starts. Disk results are read
 * through a second store, so a value that only changed in memory does not pass.
 */
#include "game/player/lives/LifeCountdown.h"

#include <gtest/gtest.h>

#include "tests/game/player/lives/LifeTestSupport.h"

namespace {

using game::LifeCountdown;
using game::LocalDateTimeText;

class LifeCountdownTest : public testing_support::LifeTest {};

TEST_F(LifeCountdownTest, OfflineCatchUp) {
  struct Case {
    const char* name;
    int life;
    float timer;
    std::string exit;
    bool runs;
    int lifeAfter;
    float timerAfter;
    int storedLifeAfter;  // what a restart would read
  };
  // A life takes 1800 s. Forty minutes are 2400 s: one whole period gives life 3, and the other
  // 600 s leave 1800 - 600 = 1200. After 91 minutes the three missing lives are all earned, but
  // the store keeps the old 2, because a bar filled by catch-up is not written.
  const Case cases[] = {
      {"40 minutes away with 2 of 5", 2, 600.0f, MinutesAgo(40), true, 3, 1200.0f, 3},
      {"away long enough for all", 2, 600.0f, MinutesAgo(91), false, 5, 0.0f, 2},
      {"a few minutes", 4, 600.0f, MinutesAgo(5), true, 4, 300.0f, 4},
      {"countdown ends while away", 4, 600.0f, MinutesAgo(12), true, 5, 0.0f, 5},
      {"unreadable exit time fills the bar", 1, 100.0f, "yesterday", false, 5, 0.0f, 1},
      {"missing exit time counts from now", 3, 600.0f, std::string(LocalDateTimeText::kMissingExitTime), true, 3, 600.0f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRecord(c.life, c.timer, c.exit);
    lives->StartUp();
    LifeCountdown bar(*lives);
    bar.Start();
    EXPECT_EQ(bar.CheckRecoveryTime(), c.runs);
    EXPECT_EQ(lives->life, c.lifeAfter);
    EXPECT_FLOAT_EQ(lives->timer, c.timerAfter);
    EXPECT_EQ(bar.lifeText, std::to_string(c.lifeAfter));
    EXPECT_EQ(Reopened()->GetInt("string_life"), c.storedLifeAfter);
  }
}

TEST_F(LifeCountdownTest, SpendingLives) {
  struct Case {
    const char* name;
    int life;
    float timer;
    int spend;
    int lifeAfter;
    float timerAfter;
  };
  // The timer is reset to 1800 s only when the bar was full or no countdown was running, so the
  // leftover 100 s in the first row is discarded while 700 s survives further spending.
  const Case cases[] = {
      {"from a full bar the countdown restarts", 5, 100.0f, 1, 4, 1800.0f},
      {"a running countdown keeps its time", 3, 700.0f, 1, 2, 700.0f},
      {"never below zero", 3, 700.0f, 5, 0, 700.0f},
      {"a negative count spends nothing", 3, 700.0f, -2, 3, 700.0f},
      {"no countdown yet", 3, 0.0f, 1, 2, 1800.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lives->life = c.life;
    lives->timer = c.timer;
    LifeCountdown bar(*lives);
    bar.ReduceLife(c.spend);
    EXPECT_EQ(lives->life, c.lifeAfter);
    EXPECT_EQ(lives->timer, c.timerAfter);
    EXPECT_EQ(bar.lifeText, std::to_string(c.lifeAfter));
    EXPECT_EQ(lives->exitDateTime, LocalDateTimeText::Now());
    EXPECT_EQ(Reopened()->GetInt("string_life"), c.lifeAfter);
  }
}

TEST_F(LifeCountdownTest, FramesRefillOneLifeAfterTheRecoveryTimeAndShowTheLabels) {
  lives->StartUp();
  LifeCountdown bar(*lives);
  bar.Start();
  EXPECT_EQ(bar.timerText, "5/5");
  bar.ReduceLife(1);
  bar.Tick(1.0f);
  EXPECT_TRUE(bar.runTimer);
  EXPECT_EQ(bar.timerText, "29:59");
  // One second is already spent, so these 1798 ticks bring the total to 1799 of 1800 and the next
  // tick must give the life.
  for (int frame = 1; frame < 1799; ++frame) bar.Tick(1.0f);
  EXPECT_EQ(lives->life, 4);
  EXPECT_EQ(bar.timerText, "00:01");
  bar.Tick(1.0f);
  EXPECT_EQ(lives->life, 5);
  EXPECT_EQ(bar.lifeText, "5");
  EXPECT_EQ(bar.timerText, "5/5");
  EXPECT_FALSE(bar.runTimer);
  EXPECT_EQ(lives->timer, 0.0f);
}

TEST_F(LifeCountdownTest, TimerLabelFormats) {
  struct Case {
    float timer;
    int hour;
    const char* label;
  };
  const Case cases[] = {
      {1799.0f, 0, "29:59"}, {1799.0f, 1, "00:29:59"}, {3725.0f, 1, "01:02:05"},
      {59.99f, 0, "00:59"},  {0.5f, 0, "00:00"},        {7200.0f, 2, "02:00:00"},
  };
  // The hour argument only decides whether the hours field is shown; the digits come from the
  // timer, so 3725 s reads 01:02:05. Fractions are cut, not rounded: 59.99 stays at 59.
  for (const Case& c : cases) EXPECT_EQ(LifeCountdown::TimerLabel(c.timer, c.hour), c.label) << c.timer;
}

TEST_F(LifeCountdownTest, CalculateTimerCarriesTheOvershoot) {
  struct Case {
    int life;
    float timer;
    float duration;
    int lifeAfter;
    float timerAfter;
  };
  // In the third row 130 s overshoot the 100 s left by 30, so the next countdown starts at 1800 -
  // 30 = 1770. In the last, 3700 s are two periods and 100 s, giving two lives and 1700 s.
  const Case cases[] = {
      {2, 0.0f, 50.0f, 2, 1800.0f},     // no countdown: one starts, nothing added
      {2, 100.0f, 40.0f, 2, 60.0f},     // plain countdown
      {2, 100.0f, 130.0f, 3, 1770.0f},  // one life, 30 s into the next
      {1, 600.0f, 3700.0f, 3, 1700.0f},  // whole recovery periods
  };
  for (const Case& c : cases) {
    lives->life = c.life;
    lives->timer = c.timer;
    LifeCountdown bar(*lives);
    bar.CalculateTimer(c.duration);
    EXPECT_EQ(lives->life, c.lifeAfter) << c.duration;
    EXPECT_FLOAT_EQ(lives->timer, c.timerAfter) << c.duration;
  }
}

TEST_F(LifeCountdownTest, ResumeReloadsAndLetsTheNextFrameCatchUp) {
  // An exit time of now means that starting up has nothing to catch up on, so the whole gain comes
  // from the clock jump below.
  StoreRecord(2, 600.0f, MinutesAgo(0));
  lives->StartUp();
  LifeCountdown bar(*lives);
  bar.Start();
  bar.Tick(0.0f);
  ASSERT_TRUE(bar.runTimer);
  engine::WallClock::Advance(std::chrono::minutes(40));  // the app sat in the background
  bar.OnAppResumed();
  EXPECT_FALSE(bar.runTimer);
  // A tick of zero seconds adds no time of its own; since runTimer was cleared by the resume, this
  // tick does the catch-up from the stored exit time.
  bar.Tick(0.0f);
  EXPECT_EQ(lives->life, 3);
  EXPECT_FLOAT_EQ(lives->timer, 1200.0f);
}

}  // namespace
