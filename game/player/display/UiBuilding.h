#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class AnimatedButton;

// Building blocks of the game's screens and dialogs: canvas units of the 720 x 1280
// reference, y up, the rounded display font.
namespace ui {

inline constexpr engine::Color kInk{0.29f, 0.14f, 0.45f, 1.0f};  // deep purple on light panels
inline constexpr engine::Color kWhite = engine::Color::White();

// The heading of a level's screens: "Level 12". A level played from a file outside the
// game's series has no number (stage 0 or less) and reads "Level" alone.
[[nodiscard]] std::string LevelTitle(int stage);

// "sprites/ui/NAME.svg": the interface sprites shared by every screen.
[[nodiscard]] std::string UiSprite(std::string_view name);

// How a label's text meets its box: shrunk to fit between half `fontSize` and `fontSize`,
// kept at `fontSize` and wrapped inside the box, or kept at `fontSize` and let spill out.
enum class TextFit { Shrink, Wrap, Overflow };

// A child element of `size` whose pivot sits `position` from `anchor` of its parent.
engine::RectTransform* Element(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                               engine::Vec2 position, engine::Vec2 anchor = {0.5f, 0.5f});
// A picture (full sprite path; empty for none) that keeps its aspect and does not catch touches.
engine::Image* Picture(const std::string& name, engine::GameObject* parent, std::string sprite, engine::Vec2 size,
                       engine::Vec2 position, engine::Vec2 anchor = {0.5f, 0.5f});
// A centred label that does not catch touches.
engine::Text* Label(const std::string& name, engine::GameObject* parent, std::string text, engine::Vec2 size,
                    engine::Vec2 position, int fontSize, engine::Color color = kInk,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, TextFit fit = TextFit::Shrink);
// A pressable picture, stretched over its box, whose action (when given) follows the press animation.
AnimatedButton* Button(const std::string& name, engine::GameObject* parent, std::string sprite, engine::Vec2 size,
                       engine::Vec2 position, std::function<void()> onClick);
// A button of a shared interface sprite with a white caption, its child "Text".
struct CaptionedButton {
  AnimatedButton* button = nullptr;
  engine::Text* caption = nullptr;
};
CaptionedButton CaptionButton(const std::string& name, engine::GameObject* parent, std::string_view uiSprite,
                              std::string caption, engine::Vec2 size, engine::Vec2 position, int fontSize,
                              std::function<void()> onClick);
// The light dialog panel with its ribbon title, centred on `root` (which gets a Popup);
// returns the title label.
engine::Text* Dialog(engine::GameObject& root, engine::Vec2 size, const std::string& title);
// The face of every dialog: the panel "Panel" of `size` centred on `parent`, the ribbon
// "Ribbon" across its top edge and the title "Title" on it; returns the title label. For
// dialogs that manage their own opening and closing (Dialog adds the Popup).
engine::Text* DialogFace(engine::GameObject& parent, engine::Vec2 size, const std::string& title);

}  // namespace ui
}  // namespace game
