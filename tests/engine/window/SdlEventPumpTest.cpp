/*
 * Feeds hand-made SDL events to the pump and checks what arrives in the input queue. Translate
 * turns one SDL event into at most one queue entry here: a pointer event, a back press or a quit
 * request. The tests then drain the queue with the Take methods, which hand over what has gathered
 * and leave nothing behind. No window is opened, and one test runs without a device at all.
 */
#include "engine/window/SdlEventPump.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/RenderDevice.h"

namespace {

// SDL_Event is a union and motion and button events lay out their fields differently, so the
// coordinates must be written through the member that matches the type.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.which = which;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
  }
  return event;
}

// Touch coordinates are fractions of the surface from 0 to 1, unlike the mouse's pixel positions.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger, SDL_TouchID touch = 1) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = touch;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.repeat = repeat;
  return event;
}

using engine::PointerEvent;
using engine::PointerPhase;

TEST(SdlEventPumpTest, MouseAndTouchBecomeOnePointerOnTheLogicalCanvas) {
  // The fractions are scaled to the 720 x 1280 logical size, not to 360 x 640.
  auto device = engine::RenderDevice::CreateHeadless({360, 640, 720, 1280});
  engine::SdlEventPump pump(device.get());
  engine::InputQueue queue;
  const SDL_Event events[] = {
      Mouse(SDL_MOUSEMOTION, 5, 5),                 // hover: no pointer
      Mouse(SDL_MOUSEBUTTONDOWN, 100, 200),
      Mouse(SDL_MOUSEMOTION, 110, 220),
      Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 3),        // a second pointer while the mouse is down
      Mouse(SDL_MOUSEBUTTONUP, 120, 230),
      Finger(SDL_FINGERMOTION, 0.6f, 0.5f, 3),      // its finger never owned the pointer
      Finger(SDL_FINGERDOWN, 0.25f, 0.75f, 4),
      Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID),  // SDL's copy of the touch
      Finger(SDL_FINGERUP, 0.5f, 1.0f, 4),
  };
  // One pump takes the whole list, because it remembers between events who holds the pointer.
  // Finger 3 lands while the mouse is down and is refused, and it stays refused after the mouse is
  // released.
  for (const SDL_Event& event : events) pump.Translate(event, queue);
  // The mouse reports as pointer 0 and a finger as its id plus one, so finger 4 becomes 5 and
  // cannot be mistaken for the mouse. Its press at (0.25, 0.75) lands at 0.25 * 720 = 180 and 0.75
  // * 1280 = 960.
  const std::vector<PointerEvent> expected{
      {PointerPhase::Press, 100, 200, 0},   {PointerPhase::Move, 110, 220, 0},
      {PointerPhase::Release, 120, 230, 0}, {PointerPhase::Press, 180, 960, 5},
      {PointerPhase::Release, 360, 1280, 5},
  };
  EXPECT_EQ(queue.TakePointerEvents(), expected);
  EXPECT_TRUE(queue.TakePointerEvents().empty());
}

TEST(SdlEventPumpTest, BackKeysAndCloseAreReported) {
  engine::SdlEventPump pump(nullptr);
  engine::InputQueue queue;
  pump.Translate(Key(SDLK_ESCAPE), queue);
  pump.Translate(Key(SDLK_AC_BACK), queue);
  pump.Translate(Key(SDLK_ESCAPE, 1), queue);  // auto-repeat is not a new press
  pump.Translate(Key(SDLK_F11), queue);        // no window to toggle: ignored
  // Escape and the back key count alike, which makes two; the second call finds the count reset to
  // zero.
  EXPECT_EQ(queue.TakeBackPresses(), 2);
  EXPECT_EQ(queue.TakeBackPresses(), 0);
  EXPECT_FALSE(queue.QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  pump.Translate(quit, queue);
  EXPECT_TRUE(queue.QuitRequested());
}

TEST(SdlEventPumpTest, TestsCanInjectPointerEventsDirectly) {
  engine::InputQueue queue;
  queue.Push({PointerPhase::Press, 360, 640, 0});
  queue.Push({PointerPhase::Release, 360, 640, 0});
  queue.PushBack();
  // Pointer events and back presses are kept apart, so the queue is empty only after both have
  // been taken.
  EXPECT_FALSE(queue.Empty());
  EXPECT_EQ(queue.TakePointerEvents().size(), 2u);
  EXPECT_EQ(queue.TakeBackPresses(), 1);
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
