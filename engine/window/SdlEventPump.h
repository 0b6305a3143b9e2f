#pragma once

#include <optional>

#include "engine/window/InputQueue.h"

union SDL_Event;

namespace engine {

class RenderDevice;

// Turns SDL's window, mouse, touch and key events into the game's input. Mouse and
// touch become one pointer: the first button or finger down owns it until it is
// released, other fingers are ignored meanwhile, and SDL's synthetic mouse-from-touch
// and touch-from-mouse events are not doubled. Escape and the Android back key are the
// back key; F11 toggles fullscreen; closing the window requests quit. Main thread only.
class SdlEventPump {
 public:
  // `device` (may be null for headless use) maps coordinates to the logical canvas and
  // takes the fullscreen toggle; it must outlive the pump.
  explicit SdlEventPump(RenderDevice* device);

  // Drains SDL's event queue into `queue`.
  void Pump(InputQueue& queue);
  // Handles one event; exposed so that tests can feed made-up SDL events.
  void Translate(const SDL_Event& event, InputQueue& queue);

 private:
  void Pointer(PointerPhase phase, float x, float y, long long id, InputQueue& queue);

  RenderDevice* device_;
  std::optional<long long> owner_;
};

}  // namespace engine
