/*
 * Keeps one process-wide paused flag and raises an event when it flips.
 */
#include "engine/core/ApplicationEvents.h"

namespace engine {
namespace {

bool& PausedFlag() noexcept {
  static bool paused = false;
  return paused;
}

}  // namespace

Event<ApplicationPauseChanged>& ApplicationEvents::pauseChanged() {
  static Event<ApplicationPauseChanged> event;
  return event;
}

void ApplicationEvents::SetPaused(bool paused) {
  if (PausedFlag() == paused) return;
  // Stored before raising, so a handler that calls IsPaused() sees the new state.
  PausedFlag() = paused;
  pauseChanged().Raise(ApplicationPauseChanged{paused});
}

bool ApplicationEvents::IsPaused() noexcept { return PausedFlag(); }

}  // namespace engine
