#pragma once

#include <functional>
#include <utility>

#include "engine/routine/Routine.h"

namespace engine {

enum class RoutineWait {
  NextFrame,        // the next frame's routine pass
  GameSeconds,      // the first routine pass where Time::time() has reached the target
  RealSeconds,      // the same on real time since start-up (ignores timeScale)
  EndOfFrame,       // after LateUpdate of the current frame, before rendering
  NextFixedStep,    // after the FixedUpdate pass of the next fixed step
  Condition,        // each routine pass until the predicate holds (or stops holding)
};

// Parks the routine whose innermost frame is `handle` until the wait is over.
void ParkRoutine(Routine::Handle handle, RoutineWait wait, double seconds, std::function<bool()> predicate,
                 bool resumeWhenFalse);

namespace detail {

struct SimpleWait {
  RoutineWait wait;
  double seconds = 0.0;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const { ParkRoutine(handle, wait, seconds, {}, false); }
  void await_resume() const noexcept {}
};

struct ConditionWait {
  std::function<bool()> predicate;
  bool resumeWhenFalse;

  // Tested first when awaited: a condition that already holds does not suspend.
  bool await_ready() const { return predicate() != resumeWhenFalse; }
  void await_suspend(Routine::Handle handle) { ParkRoutine(handle, RoutineWait::Condition, 0.0, std::move(predicate), resumeWhenFalse); }
  void await_resume() const noexcept {}
};

}  // namespace detail

// Every wait resumes in a later frame than the one it was awaited in (a wait of 0
// included), except EndOfFrame, which resumes in the same frame's end-of-frame pass.
//
// Game time: resumes in the routine pass of the first frame whose Time::time() is at
// or after the awaiting time + seconds (so at 60 fps, 0.5 s is exactly 30 frames).
[[nodiscard]] inline detail::SimpleWait WaitForSeconds(float seconds) {
  return {RoutineWait::GameSeconds, static_cast<double>(seconds)};
}
[[nodiscard]] inline detail::SimpleWait WaitForSecondsRealtime(float seconds) {
  return {RoutineWait::RealSeconds, static_cast<double>(seconds)};
}
[[nodiscard]] inline detail::SimpleWait NextFrame() { return {RoutineWait::NextFrame, 0.0}; }
[[nodiscard]] inline detail::SimpleWait EndOfFrame() { return {RoutineWait::EndOfFrame, 0.0}; }
[[nodiscard]] inline detail::SimpleWait NextFixedStep() { return {RoutineWait::NextFixedStep, 0.0}; }
// The predicate runs on the main thread once when awaited and then once per routine
// pass; if it throws, the routine ends and the exception is logged.
[[nodiscard]] inline detail::ConditionWait WaitUntil(std::function<bool()> predicate) {
  return {std::move(predicate), false};
}
[[nodiscard]] inline detail::ConditionWait WaitWhile(std::function<bool()> predicate) {
  return {std::move(predicate), true};
}

}  // namespace engine
