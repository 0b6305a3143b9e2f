#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Clips everything below its object (itself included) to its rectangle on screen,
// for drawing and for the pointer. A scroll view's viewport carries one.
class RectMask2D final : public Component {};

}  // namespace engine
