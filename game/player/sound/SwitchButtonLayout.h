#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {

// The parts the sound and music switch buttons share: a UI element named `name` under
// `parent`, centred at `position` and `size` canvas units large, with its image in the
// on look, a SpriteSwapper whose swapped look is `offSprite`, and a press button.
engine::GameObject* CreateSwitchButtonObject(const std::string& name, engine::GameObject& parent,
                                             engine::Vec2 position, engine::Vec2 size, const std::string& onSprite,
                                             const std::string& offSprite);

// Wires the object's press button to `onClick`, followed by the button click cue (so a
// switch turned on answers with a click, and one turned off stays quiet).
void AddSwitchClick(engine::GameObject& object, std::function<void()> onClick);

}  // namespace game
