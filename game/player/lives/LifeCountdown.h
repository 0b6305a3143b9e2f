#pragma once

#include <string>

#include "game/common/LifeState.h"

namespace game {

// The rules of the map's life bar: the refill countdown, the offline catch-up and the two
// labels. The per-frame component calls Start once and Tick every frame with the frame
// time, then shows lifeText and timerText. Main thread only.
class LifeCountdown {
 public:
  explicit LifeCountdown(LifeState& state) : oneLifeRecoveryTime(state.OneLifeRecoveryTime()), state_(state) {}
  LifeCountdown(const LifeCountdown&) = delete;
  LifeCountdown& operator=(const LifeCountdown&) = delete;

  float oneLifeRecoveryTime;  // seconds to earn one life, refreshed by Start
  bool runTimer = false;
  std::string lifeText;
  std::string timerText;

  void Start();
  // One frame: `elapsedSeconds` is the frame time (scaled game time).
  void Tick(float elapsedSeconds);

  [[nodiscard]] bool CheckRecoveryTime();
  void CalculateTimer(float duration);
  void AddLife(int count);
  void ReduceLife(int count);
  // The app came back from the background: reload and let the next frame catch up.
  void OnAppResumed();

  // "mm:ss", or "hh:mm:ss" when one life takes an hour or more (lifeRecoveryHour >= 1).
  [[nodiscard]] static std::string TimerLabel(float timerSeconds, int lifeRecoveryHour);

 private:
  void ShowFull();

  LifeState& state_;
  // Frame time not yet taken off the timer. Taking 1/60 s off a float timer near 1800 s
  // every frame loses seconds per half hour; whole seconds (or the rest of the timer)
  // at a time keep the countdown on the clock.
  double unappliedSeconds_ = 0.0;
};

}  // namespace game
