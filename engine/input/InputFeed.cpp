#include "engine/input/InputFeed.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/window/SdlEventPump.h"

namespace engine {

InputFeed::InputFeed(SdlEventPump* pump) : pump_(pump) { Input::Reset(); }

InputFeed::~InputFeed() { Input::Reset(); }

void InputFeed::Poll() {
  if (pump_ != nullptr) pump_->Pump(queue_);
  if (queue_.QuitRequested()) {
    if (Engine* engine = Engine::Current()) engine->RequestQuit();
  }
  auto events = queue_.TakePointerEvents();
  // The UI sees every pointer event first; Input then keeps presses it took from the world.
  for (const PointerEvent& event : events) (void)EventSystem::Dispatch(event);
  Input::BeginFrame(events, queue_.TakeBackPresses());
}

}  // namespace engine
