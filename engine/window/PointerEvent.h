#pragma once

namespace engine {

enum class PointerPhase { Press, Move, Release };

// One step of the single pointer the game reads, from a mouse or a finger. Position in
// logical screen pixels of the canvas (origin top-left, y down, after letterboxing; it
// may lie outside the canvas on the bars). `pointerId` is 0 for the mouse, otherwise
// the finger's id.
struct PointerEvent {
  PointerPhase phase = PointerPhase::Press;
  float x = 0.0f;
  float y = 0.0f;
  long long pointerId = 0;

  friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

}  // namespace engine
