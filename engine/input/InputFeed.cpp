/*
 * Each poll moves events from the pump through the queue into Input, in that order, so they count
 * in the same frame.
 */
#include "engine/input/InputFeed.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/window/SdlEventPump.h"

namespace engine {

InputFeed::InputFeed(SdlEventPump* pump) : pump_(pump) { Input::Reset(); }

InputFeed::~InputFeed() { Input::Reset(); }

void InputFeed::Poll() {
  if (pump_ != nullptr) pump_->Pump(queue_);
  if (queue_.QuitRequested()) {
    // Without a current engine the request has no one to go to.
    if (Engine* engine = Engine::Current()) engine->RequestQuit();
  }
  Input::BeginFrame(queue_.TakePointerEvents(), queue_.TakeBackPresses());
}

}  // namespace engine
