#pragma once

#include "engine/scene/Component.h"

namespace game {

// Kept on the settings buttons of older scenes; it moves nothing.
class SettingButtonsTween : public engine::Component {};

}  // namespace game
