/*
 * Turns queued pointer events and back presses into one state per frame, which the getters read.
 * Injected and platform events share one queue, and BeginFrame clears the last frame's edges
 * before it applies what is waiting. Events that don't fit into this frame stay queued in order
 * for the next.
 */
#include "engine/input/Input.h"

#include <deque>

#include "engine/input/PointerInterceptor.h"

namespace engine {
namespace {

struct InputState {
  std::deque<PointerEvent> pending;
  int pendingBack = 0;
  Vec2 position;
  bool held = false;
  bool down = false;
  bool up = false;
  bool back = false;
  bool overUi = false;
};

InputState& State() {
  static InputState state;
  return state;
}

// Applies queued events until one press or one release has been applied.
void ApplyPending(InputState& state) {
  while (!state.pending.empty()) {
    const PointerEvent event = state.pending.front();
    // BeginFrame cleared both flags, so this is true only once an event of this same call has set
    // one.
    const bool transitioned = state.down || state.up;
    switch (event.phase) {
      case PointerPhase::Move:
        state.position = {event.x, event.y};
        break;
      case PointerPhase::Press:
        if (state.held) break;  // a second press without a release has nothing to start
        // Returns without popping, so this event comes first next frame. Press, Move, Release
        // gives a Down frame that includes the move, then an Up frame.
        if (transitioned) return;
        state.held = true;
        state.down = true;
        state.position = {event.x, event.y};
        // Asked once, at the press; the answer holds for the whole gesture, even if the pointer
        // then leaves the UI.
        state.overUi = PointerInterceptor::AnyWants(state.position);
        break;
      case PointerPhase::Release:
        if (!state.held) break;
        if (transitioned) return;
        state.held = false;
        state.up = true;
        state.position = {event.x, event.y};
        break;
    }
    state.pending.pop_front();
  }
}

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && State().down; }
bool Input::GetMouseButton(int button) { return button == 0 && State().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().up; }
Vec2 Input::mousePosition() { return State().position; }
bool Input::GetBackKeyDown() { return State().back; }
// held is already false in the Up frame, so up has to be tested as well.
bool Input::IsPointerOverUI() { return State().overUi && (State().held || State().up); }

void Input::InjectPointer(const PointerEvent& event) { State().pending.push_back(event); }

void Input::InjectTap(Vec2 screen) {
  InjectPointer({PointerPhase::Press, screen.x, screen.y, 0});
  InjectPointer({PointerPhase::Release, screen.x, screen.y, 0});
}

void Input::InjectBack() { ++State().pendingBack; }

void Input::BeginFrame(const std::vector<PointerEvent>& events, int backPresses) {
  InputState& state = State();
  state.down = false;
  state.up = false;
  // Dropped only now, a frame after the release, so that the Up frame could still report it.
  if (!state.held) state.overUi = false;
  state.pending.insert(state.pending.end(), events.begin(), events.end());
  state.pendingBack += backPresses > 0 ? backPresses : 0;
  state.back = state.pendingBack > 0;
  // One press is used up per frame: three arriving together show as three frames in a row.
  if (state.back) --state.pendingBack;
  ApplyPending(state);
}

void Input::Reset() { State() = InputState{}; }

}  // namespace engine
