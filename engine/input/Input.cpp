#include "engine/input/Input.h"

#include <cstdint>
#include <deque>

#include "engine/time/Time.h"

namespace engine {
namespace {

struct PointerState {
  std::deque<PointerEvent> pending;
  std::int64_t frame = -1;
  bool down = false;
  bool held = false;
  bool up = false;
  Vec2 position;
};

PointerState& State() {
  static PointerState state;
  return state;
}

PointerState& Current() {
  PointerState& state = State();
  const std::int64_t frame = Time::frameCount();
  if (frame == state.frame) return state;
  state.frame = frame;
  state.down = false;
  state.up = false;
  if (!state.pending.empty()) {
    const PointerEvent event = state.pending.front();
    state.pending.pop_front();
    state.position = Vec2(event.x, event.y);
    switch (event.phase) {
      case PointerPhase::Press: state.down = true; state.held = true; break;
      case PointerPhase::Release: state.up = state.held; state.held = false; break;
      case PointerPhase::Move: break;
    }
  }
  return state;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && Current().down; }
bool Input::GetMouseButton(int button) { return button == 0 && Current().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && Current().up; }
Vec2 Input::mousePosition() { return Current().position; }
bool Input::IsPointerOverUI() { return false; }

void Input::InjectPointer(const PointerEvent& event) { State().pending.push_back(event); }

void Input::Reset() { State() = PointerState{}; }

}  // namespace engine
