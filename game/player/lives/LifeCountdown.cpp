/*
 * Runs the refill of lives on a LifeState owned elsewhere. While lives are missing and no timer
 * runs, Tick calls CheckRecoveryTime to credit the time since the stored exit, then counts frame
 * time down through CalculateTimer. Lives gained go through AddLife, and the two label texts are
 * rebuilt along the way for the caller to show.
 */
#include "game/player/lives/LifeCountdown.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/WallClock.h"
#include "game/common/LocalDateTimeText.h"

namespace game {

void LifeCountdown::Start() {
  if (state_.LifeInitialized) state_.ReloadFromPrefs();
  if (state_.life >= state_.maxLife) ShowFull();
  oneLifeRecoveryTime = state_.OneLifeRecoveryTime();
}

void LifeCountdown::Tick(float elapsedSeconds) {
  if (!runTimer && state_.life < state_.maxLife && CheckRecoveryTime()) runTimer = true;
  if (runTimer) {
    unappliedSeconds_ += elapsedSeconds;
    // The second test lets a timer with less than a second left end on time, without waiting for a
    // whole second.
    if (unappliedSeconds_ >= 1.0 || unappliedSeconds_ >= state_.timer) {
      CalculateTimer(static_cast<float>(unappliedSeconds_));
      unappliedSeconds_ = 0.0;
    }
  } else {
    unappliedSeconds_ = 0.0;
  }
  if (state_.life < state_.maxLife) {
    // Subtracting the time not yet applied keeps the label moving smoothly between the one-second
    // steps.
    timerText = TimerLabel(static_cast<float>(state_.timer - unappliedSeconds_), state_.lifeRecoveryHour);
  } else {
    ShowFull();
    runTimer = false;
    state_.timer = 0.0f;
  }
}

// Returns true when the countdown should run, and false when the lives were filled instead.
bool LifeCountdown::CheckRecoveryTime() {
  // With no exit time stored, the absence starts now, so nothing is credited for it.
  if (state_.exitDateTime == LocalDateTimeText::kMissingExitTime) state_.exitDateTime = LocalDateTimeText::Now();
  const auto exitTime = LocalDateTimeText::Parse(state_.exitDateTime);
  if (!exitTime) {
    state_.exitDateTime = LocalDateTimeText::Now();
    state_.timer = 0.0f;
    state_.life = state_.maxLife;
    lifeText = std::to_string(state_.life);
    return false;
  }
  const double elapsed = std::chrono::duration<double>(engine::WallClock::Now() - *exitTime).count();
  // With 2 of 5 lives and 1800 s per life, more than 5400 s away fills the bar at once.
  if (elapsed > static_cast<double>(oneLifeRecoveryTime) * (state_.maxLife - state_.life)) {
    state_.life = state_.maxLife;
    lifeText = std::to_string(state_.life);
    state_.timer = 0.0f;
    return false;
  }
  const int before = state_.life;
  CalculateTimer(static_cast<float>(elapsed));
  if (state_.life != before) {
    if (state_.life == state_.maxLife) state_.timer = 0.0f;
    state_.SaveLifeInfo();
  }
  return true;
}

// Takes `duration` seconds off the timer. With 1800 s per life and 600 s left, 700 s gives one
// life, and the 100 s over leave the next timer at 1700.
void LifeCountdown::CalculateTimer(float duration) {
  const float recovery = oneLifeRecoveryTime;
  // A timer at zero is not running yet: this call only arms a full period and gives no life.
  if (state_.timer <= 0.0f) {
    state_.timer = recovery;
    lifeText = std::to_string(state_.life);
    return;
  }
  if (state_.timer > duration) {
    state_.timer -= duration;
    lifeText = std::to_string(state_.life);
    return;
  }
  int gained = 0;
  float spent = 0.0f;
  if (recovery > duration) {
    gained = 1;
    spent = state_.timer;
  } else {
    // Whole seconds, as the countdown has always counted. A recovery time under one
    // second would divide by zero there; it counts exact multiples instead.
    const auto wholeRecovery = static_cast<long long>(std::trunc(recovery));
    gained = wholeRecovery > 0
                 ? static_cast<int>(std::min<long long>(static_cast<long long>(std::trunc(duration)) / wholeRecovery,
                                                        std::numeric_limits<int>::max()))
                 : static_cast<int>(std::min<double>(std::floor(duration / recovery), std::numeric_limits<int>::max()));
    spent = recovery * static_cast<float>(gained);
  }
  AddLife(gained);
  state_.timer = recovery - std::max(duration - spent, 0.0f);
}

// A count of 0 is useful to refresh lifeText after the lives were changed elsewhere. Nothing is
// saved here.
void LifeCountdown::AddLife(int count) {
  state_.life = std::min(state_.life + count, state_.maxLife);
  lifeText = std::to_string(state_.life);
}

void LifeCountdown::ReduceLife(int count) {
  const int old = state_.life;
  state_.life = std::max(0, old - std::max(count, 0));
  lifeText = std::to_string(state_.life);
  state_.exitDateTime = LocalDateTimeText::Now();
  // A new period starts only when leaving a full bar or when no timer runs; going from 4 to 3
  // lives keeps the countdown already under way.
  if (state_.life < state_.maxLife && (old >= state_.maxLife || state_.timer <= 0.0f)) {
    state_.timer = state_.OneLifeRecoveryTime();
  }
  state_.SaveLifeInfo();
}

void LifeCountdown::OnAppResumed() {
  if (state_.LifeInitialized) state_.ReloadFromPrefs();
  // Stopping the timer makes the next Tick go through CheckRecoveryTime, which credits the time
  // away.
  runTimer = false;
}

// 3725 s reads "01:02:05" with hours and "02:05" without them.
std::string LifeCountdown::TimerLabel(float timerSeconds, int lifeRecoveryHour) {
  const double t = timerSeconds;
  const auto h = static_cast<long long>(std::floor(t / 3600));
  const auto m = static_cast<long long>(std::floor((t - h * 3600) / 60));
  const auto s = static_cast<long long>(std::floor(t - h * 3600 - m * 60));
  char text[64];
  if (lifeRecoveryHour >= 1) std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", h, m, s);
  else std::snprintf(text, sizeof text, "%02lld:%02lld", m, s);
  return text;
}

// Prints the life count on both sides of the slash, so call it only when the bar is full.
void LifeCountdown::ShowFull() {
  lifeText = std::to_string(state_.life);
  timerText = lifeText + "/" + lifeText;
}

}  // namespace game
