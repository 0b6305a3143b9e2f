#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class Component;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class AnimatedButton;

// Building blocks of the map's screens and dialogs, in the look of the level's HUD and
// popups: canvas units of the 720 x 1280 reference, y up, the rounded display font.
namespace mapui {

inline constexpr engine::Color kInk{0.29f, 0.14f, 0.45f, 1.0f};  // deep purple on light panels
inline constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// "sprites/ui/NAME.svg" for the shared interface sprites, "sprites/map/NAME.svg" for the map's.
[[nodiscard]] std::string UiSprite(std::string_view name);
[[nodiscard]] std::string MapSprite(std::string_view name);

// A child element of `size` whose pivot sits `position` from `anchor` of its parent.
engine::RectTransform* Element(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                               engine::Vec2 position, engine::Vec2 anchor = {0.5f, 0.5f});
// A picture (full sprite path) that does not catch touches.
engine::Image* Picture(const std::string& name, engine::GameObject* parent, std::string sprite, engine::Vec2 size,
                       engine::Vec2 position, engine::Vec2 anchor = {0.5f, 0.5f});
// A centred label that shrinks to fit between half its size and `fontSize`.
engine::Text* Label(const std::string& name, engine::GameObject* parent, std::string text, engine::Vec2 size,
                    engine::Vec2 position, int fontSize, engine::Color color = kInk,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A pressable picture whose action follows the press animation.
AnimatedButton* Button(const std::string& name, engine::GameObject* parent, std::string sprite, engine::Vec2 size,
                       engine::Vec2 position, std::function<void()> onClick);
// A button with a white caption (its child "Text").
AnimatedButton* CaptionButton(const std::string& name, engine::GameObject* parent, std::string_view uiSprite,
                              std::string caption, engine::Vec2 size, engine::Vec2 position, int fontSize,
                              std::function<void()> onClick);
// The light dialog panel with its ribbon title, centred on `root` (which gets a Popup);
// returns the title label.
engine::Text* Dialog(engine::GameObject& root, engine::Vec2 size, const std::string& title);
// The round close button at the upper-right corner of a dialog of `size`.
AnimatedButton* CloseButton(engine::GameObject& root, engine::Vec2 size, std::function<void()> onClick);

// Shows or hides the object (of a component); nothing for null.
void SetShown(engine::Component* widget, bool shown);
void SetShown(engine::GameObject* object, bool shown);

}  // namespace mapui
}  // namespace game
