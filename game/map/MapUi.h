#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

class AnimatedButton;

// The map's own pieces beside the shared building blocks of game/player/display/UiBuilding.h.
namespace mapui {

// "sprites/map/NAME.svg": the map's sprites.
[[nodiscard]] std::string MapSprite(std::string_view name);

// The round close button at the upper-right corner of a dialog of `size`.
AnimatedButton* CloseButton(engine::GameObject& root, engine::Vec2 size, std::function<void()> onClick);

// Shows or hides the object (of a component); nothing for null.
void SetShown(engine::Component* widget, bool shown);
void SetShown(engine::GameObject* object, bool shown);

}  // namespace mapui
}  // namespace game
