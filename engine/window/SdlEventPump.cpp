#include "engine/window/SdlEventPump.h"

#include <SDL.h>

#include "engine/core/ApplicationEvents.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/InputField.h"

namespace engine {
namespace {

constexpr long long kMousePointer = 0;

}  // namespace

SdlEventPump::SdlEventPump(RenderDevice* device) : device_(device) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

void SdlEventPump::Pump(InputQueue& queue) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Translate(event, queue);
}

void SdlEventPump::Pointer(PointerPhase phase, float x, float y, long long id, InputQueue& queue) {
  if (phase == PointerPhase::Press) {
    if (owner_) return;
    owner_ = id;
  } else if (!owner_ || *owner_ != id) {
    return;
  }
  if (phase == PointerPhase::Release) owner_.reset();
  queue.Push({phase, x, y, id});
}

namespace {

// Window events after which the picture on screen may be gone or stretched, so that an
// unchanged frame has to be drawn again.
bool ShowsAgainOrRescales(Uint8 windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SdlEventPump::Translate(const SDL_Event& event, InputQueue& queue) {
  switch (event.type) {
    case SDL_QUIT:
      queue.RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) queue.RequestQuit();
      // A pointer held while the window loses focus never sees its release.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && owner_) owner_.reset();
      // A desktop window that is minimised behaves like a phone app sent to the
      // background: lives and saves catch up when it comes back.
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) ApplicationEvents::SetPaused(true);
      if (event.window.event == SDL_WINDOWEVENT_RESTORED) ApplicationEvents::SetPaused(false);
      if (device_ != nullptr && ShowsAgainOrRescales(event.window.event)) device_->Invalidate();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (device_ != nullptr) device_->Invalidate();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      ApplicationEvents::SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      ApplicationEvents::SetPaused(false);
      break;
    case SDL_TEXTINPUT:
      InputField::SubmitTextInput(event.text.text);
      break;
    case SDL_KEYDOWN:
      // Held backspace repeats, as it does in any text box.
      if (event.key.keysym.sym == SDLK_BACKSPACE) InputField::SubmitKey(InputField::InputKey::Backspace);
      if (event.key.repeat != 0) break;
      if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
        InputField::SubmitKey(InputField::InputKey::Submit);
      }
      if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
        // While a text field is being edited, back only ends the editing.
        if (InputField::focused() != nullptr) {
          InputField::SubmitKey(InputField::InputKey::Cancel);
        } else {
          queue.PushBack();
        }
      }
      if (event.key.keysym.sym == SDLK_F11 && device_ != nullptr) device_->ToggleFullscreen();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // With a logical size set, SDL already reports mouse positions on the canvas.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      Pointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Press : PointerPhase::Release,
              static_cast<float>(event.button.x), static_cast<float>(event.button.y), kMousePointer, queue);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      Pointer(PointerPhase::Move, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
              kMousePointer, queue);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // Finger positions are normalised to the canvas (SDL maps them through the
      // logical size); scale them to logical pixels.
      const float width = device_ != nullptr ? static_cast<float>(device_->LogicalWidth()) : 1.0f;
      const float height = device_ != nullptr ? static_cast<float>(device_->LogicalHeight()) : 1.0f;
      const PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Press
                                 : event.type == SDL_FINGERUP ? PointerPhase::Release
                                                              : PointerPhase::Move;
      Pointer(phase, event.tfinger.x * width, event.tfinger.y * height, static_cast<long long>(event.tfinger.fingerId) + 1,
              queue);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
