#pragma once

#include <vector>

#include "engine/window/PointerEvent.h"

namespace engine {

// What the player did since the frame's input was last taken: the pointer stream, back
// key presses and a close request. The event pump fills it once per frame; tests push
// events straight in. Main thread only.
class InputQueue {
 public:
  void Push(const PointerEvent& event) { pointer_.push_back(event); }
  void PushBack() { ++backPresses_; }
  void RequestQuit() { quitRequested_ = true; }

  // Hands over the pointer events in order and empties the queue.
  [[nodiscard]] std::vector<PointerEvent> TakePointerEvents();
  // How many times the back key was pressed since the last call.
  [[nodiscard]] int TakeBackPresses();
  // Stays set once the window was asked to close.
  [[nodiscard]] bool QuitRequested() const noexcept { return quitRequested_; }
  [[nodiscard]] bool Empty() const noexcept { return pointer_.empty() && backPresses_ == 0; }

 private:
  std::vector<PointerEvent> pointer_;
  int backPresses_ = 0;
  bool quitRequested_ = false;
};

}  // namespace engine
