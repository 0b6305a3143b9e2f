#pragma once

#include "engine/core/Event.h"

namespace engine {

// The app went into the background (paused = true) or came back to the foreground
// (paused = false).
struct ApplicationPauseChanged {
  bool paused = false;
};

// Application lifecycle notices, raised by the window loop from the platform's focus and
// foreground events (and by tests). Subscribers hear them synchronously, on the main
// thread, between frames or inside the input poll of a frame; subscribing or
// unsubscribing during a delivery is safe (see Event).
class ApplicationEvents {
 public:
  ApplicationEvents() = delete;

  [[nodiscard]] static Event<ApplicationPauseChanged>& pauseChanged();

  // Raises pauseChanged only when the state changes: a platform often reports one trip to
  // the background as several events (focus lost, then minimised), and a resume without a
  // pause before it means nothing was missed.
  static void SetPaused(bool paused);
  [[nodiscard]] static bool IsPaused() noexcept;
};

}  // namespace engine
