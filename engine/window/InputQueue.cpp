/*
 * Each take returns what has gathered and resets it, leaving the quit request alone.
 */
#include "engine/window/InputQueue.h"

#include <utility>

namespace engine {

std::vector<PointerEvent> InputQueue::TakePointerEvents() { return std::exchange(pointer_, {}); }

int InputQueue::TakeBackPresses() { return std::exchange(backPresses_, 0); }

}  // namespace engine
