#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/FrameHooks.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/World.h"
#include "engine/time/FrameClock.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Owns the world, the routines and the tweens, and steps frames. One Engine exists at
// a time (std::logic_error otherwise). One frame, in this order:
//   1. clock and Time advance; input hook Poll
//   2. Start of components waiting to start
//   3. fixed steps: as many 0.02 s steps as the accumulated scaled time allows, each
//      FixedUpdate then the routines waiting for NextFixedStep
//   4. Start of components added during the fixed steps; Update
//   5. routines (NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil/While)
//   6. tweens
//   7. LateUpdate
//   8. routines waiting for EndOfFrame
//   9. delayed Destroy calls that are due; OnDisable/OnDestroy and freeing of
//      everything destroyed this frame; a requested scene load
//  10. render hook Render
// Main thread only.
class Engine {
 public:
  // The default clock is a SimulatedClock at 60 frames per second.
  explicit Engine(std::unique_ptr<FrameClock> clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] static Engine* Current() noexcept;

  void StepFrame();
  void StepFrames(int count);
  // Steps frames until the clock has advanced by at least seconds.
  void RunFor(double seconds);
  // Steps frames until RequestQuit; the renderer's presentation paces the frames.
  void Run();
  void RequestQuit() noexcept { quitRequested_ = true; }
  [[nodiscard]] bool quitRequested() const noexcept { return quitRequested_; }

  // Not owned; must outlive the Engine or be detached with nullptr.
  void SetInput(FrameInput* input) noexcept { input_ = input; }
  void SetRenderer(FrameRenderer* renderer) noexcept { renderer_ = renderer; }

  [[nodiscard]] World& world() noexcept { return world_; }
  [[nodiscard]] RoutineScheduler& routines() noexcept { return routines_; }
  [[nodiscard]] TweenManager& tweens() noexcept { return tweens_; }
  [[nodiscard]] FrameClock& clock() noexcept { return *clock_; }
  [[nodiscard]] std::int64_t fixedStepCount() const noexcept { return fixedStep_; }

 private:
  void RunFixedSteps();

  std::unique_ptr<FrameClock> clock_;
  RoutineScheduler routines_;
  TweenManager tweens_;
  World world_;  // last, so it is torn down first, while routines and tweens exist
  FrameInput* input_ = nullptr;
  FrameRenderer* renderer_ = nullptr;
  double fixedAccumulator_ = 0.0;
  std::int64_t fixedStep_ = 0;
  bool quitRequested_ = false;
  bool inFrame_ = false;
};

}  // namespace engine
