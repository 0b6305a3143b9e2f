#pragma once

namespace engine {

// Where the Engine's time comes from. Seconds, monotonic, starting at 0.
class FrameClock {
 public:
  virtual ~FrameClock() = default;

  // Called once at the start of every frame; returns the seconds since the previous
  // call (for the first frame: since the clock was made).
  virtual double BeginFrame() = 0;
  // Seconds since the clock was made.
  [[nodiscard]] virtual double Now() const = 0;
};

}  // namespace engine
