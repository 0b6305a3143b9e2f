/*
 * Small helpers for building the map's dialogs and buttons: a sprite path builder, a close button
 * placed from the dialog's size, and a switch that shows or hides an object or a component's
 * object.
 */
#include "game/map/MapUi.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "game/player/display/UiBuilding.h"

namespace game::mapui {

std::string MapSprite(std::string_view name) { return "sprites/map/" + std::string(name) + ".svg"; }

// A dialog of 600 by 800 gets its button at (270, 380).
AnimatedButton* CloseButton(engine::GameObject& root, engine::Vec2 size, std::function<void()> onClick) {
  return ui::Button("CloseButton", &root, ui::UiSprite("button_close"), {88.0f, 88.0f},
                    {size.x * 0.5f - 30.0f, size.y * 0.5f - 20.0f}, std::move(onClick));
}

void SetShown(engine::Component* widget, bool shown) {
  if (widget != nullptr) widget->gameObject()->SetActive(shown);
}

void SetShown(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

}  // namespace game::mapui
