#pragma once

#include <cstdint>

namespace engine {

class Engine;

// Frame time as the running Engine sees it. All values are in seconds and change only
// at the start of a frame (and inside each fixed step), so everything in one frame
// reads the same time. Before the first frame every value is 0 and timeScale is 1.
class Time {
 public:
  // Scaled seconds of this frame (fixedDeltaTime inside FixedUpdate). Never above
  // maximumDeltaTime × timeScale, so a hitch does not make the game jump.
  [[nodiscard]] static float deltaTime() noexcept;
  // This frame's seconds ignoring timeScale, clamped to maximumDeltaTime.
  [[nodiscard]] static float unscaledDeltaTime() noexcept;
  // Scaled seconds since start-up, at the start of this frame (inside FixedUpdate: the
  // time of that fixed step).
  [[nodiscard]] static double time() noexcept;
  [[nodiscard]] static double unscaledTime() noexcept;
  [[nodiscard]] static double fixedTime() noexcept;
  // The clock's seconds since the Engine started, read now (it advances within a frame
  // on the system clock).
  [[nodiscard]] static double realtimeSinceStartup() noexcept;
  // realtimeSinceStartup sampled at the start of this frame.
  [[nodiscard]] static double frameRealtime() noexcept;
  // Frames begun so far; the first frame is 1.
  [[nodiscard]] static std::int64_t frameCount() noexcept;
  [[nodiscard]] static bool inFixedTimeStep() noexcept;

  [[nodiscard]] static float timeScale() noexcept;
  // 0 pauses game time; negative or non-finite values are refused (logged).
  static void SetTimeScale(float scale);
  [[nodiscard]] static float fixedDeltaTime() noexcept;
  // Must be positive and finite; refused (logged) otherwise.
  static void SetFixedDeltaTime(float seconds);
  [[nodiscard]] static float maximumDeltaTime() noexcept;
  static void SetMaximumDeltaTime(float seconds);

 private:
  friend class Engine;
  struct State;
  static State& Mutable() noexcept;
};

}  // namespace engine
