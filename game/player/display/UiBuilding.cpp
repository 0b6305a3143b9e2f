/*
 * Builds the UI's common pieces in code, each helper resting on a simpler one. Element creates the
 * object and its rectangle, Picture and Label add a graphic to it, Button turns a picture into
 * something clickable, and CaptionButton puts a label on a button. Dialog makes an existing object
 * a centred popup and lets DialogFace draw its panel, ribbon and title. The caller sets the parent
 * and gets back a pointer to the new component for further changes.
 */
#include "game/player/display/UiBuilding.h"

#include <string>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/Popup.h"

namespace game::ui {
namespace {

constexpr const char* kFont = "FredokaOneRegular";

// Reads the label's font size, so Label must set that first. Shrink allows sizes from half to
// full: 50 gives 25..50, and an odd 49 gives 24..49. Wrap changes nothing on the label.
void ApplyFit(engine::Text& label, TextFit fit) {
  switch (fit) {
    case TextFit::Shrink:
      label.resizeTextForBestFit = true;
      label.resizeTextMinSize = label.fontSize / 2;
      label.resizeTextMaxSize = label.fontSize;
      return;
    case TextFit::Overflow:
      label.horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
      label.verticalOverflow = engine::Text::VerticalWrapMode::Overflow;
      return;
    case TextFit::Wrap: return;
  }
}

}  // namespace

// Zero and negative stages, as used when no level is loaded, give the title without a number.
std::string LevelTitle(int stage) { return stage > 0 ? "Level " + std::to_string(stage) : "Level"; }

std::string UiSprite(std::string_view name) { return "sprites/ui/" + std::string(name) + ".svg"; }

engine::RectTransform* Element(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                               engine::Vec2 position, engine::Vec2 anchor) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  auto* rect = engine::RectTransform::Of(object);
  // Both anchors are the same point, so the rectangle does not stretch with its parent: `size` is
  // its full size and `position` its offset from that point.
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return rect;
}

engine::Image* Picture(const std::string& name, engine::GameObject* parent, std::string sprite, engine::Vec2 size,
                       engine::Vec2 position, engine::Vec2 anchor) {
  auto* image = Element(name, parent, size, position, anchor)->gameObject()->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->preserveAspect = true;
  // Plain pictures let touches through; Button and DialogFace switch this back on for the faces
  // that must catch them.
  image->raycastTarget = false;
  return image;
}

engine::Text* Label(const std::string& name, engine::GameObject* parent, std::string text, engine::Vec2 size,
                    engine::Vec2 position, int fontSize, engine::Color color, engine::TextAnchor alignment,
                    TextFit fit) {
  auto* label = Element(name, parent, size, position)->gameObject()->AddComponent<engine::Text>();
  label->text = std::move(text);
  label->font = kFont;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = alignment;
  ApplyFit(*label, fit);
  // The caption ignores touches, so one that lands on the text still reaches the button beneath.
  label->raycastTarget = false;
  return label;
}

AnimatedButton* Button(const std::string& name, engine::GameObject* parent, std::string sprite, engine::Vec2 size,
                       engine::Vec2 position, std::function<void()> onClick) {
  engine::Image* face = Picture(name, parent, std::move(sprite), size, position);
  // Undoes two of Picture's settings: a button face fills its whole size even if that stretches
  // the sprite, and it must receive touches.
  face->preserveAspect = false;
  face->raycastTarget = true;
  auto* button = face->gameObject()->AddComponent<AnimatedButton>();
  button->targetGraphic = face;
  // An empty function is not added, because calling one throws std::bad_function_call.
  if (onClick) button->onClick().AddListener(std::move(onClick));
  return button;
}

CaptionedButton CaptionButton(const std::string& name, engine::GameObject* parent, std::string_view uiSprite,
                              std::string caption, engine::Vec2 size, engine::Vec2 position, int fontSize,
                              std::function<void()> onClick) {
  AnimatedButton* button = Button(name, parent, UiSprite(uiSprite), size, position, std::move(onClick));
  // The label is smaller than the face, leaving 20 units at each side: a 300 x 100 button gets a
  // 260 x 76 caption, raised by 4.
  engine::Text* label = Label("Text", button->gameObject(), std::move(caption), {size.x - 40.0f, size.y - 24.0f},
                              {0.0f, 4.0f}, fontSize, kWhite);
  return {button, label};
}

// Prepares the object the caller already has, adding Popup to it, and returns the title label.
// DialogFace alone draws the same look without touching the parent's rectangle or adding a Popup.
engine::Text* Dialog(engine::GameObject& root, engine::Vec2 size, const std::string& title) {
  engine::RectTransform* rect = engine::RectTransform::Of(&root);
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = size;
  rect->anchoredPosition = {0.0f, 0.0f};
  root.AddComponent<Popup>();
  return DialogFace(root, size, title);
}

engine::Text* DialogFace(engine::GameObject& parent, engine::Vec2 size, const std::string& title) {
  engine::Image* panel = Picture("Panel", &parent, UiSprite("panel"), size, {0.0f, 0.0f});
  panel->preserveAspect = false;
  // The panel catches touches on its own area, so they do not fall through to what lies behind the
  // dialog.
  panel->raycastTarget = true;
  // Centred on the panel's top edge, so half the ribbon stands above it: a height of 800 puts it
  // at y 400 and the title at 406.
  Picture("Ribbon", &parent, UiSprite("ribbon"), {520.0f, 130.0f}, {0.0f, size.y * 0.5f});
  return Label("Title", &parent, title, {400.0f, 80.0f}, {0.0f, size.y * 0.5f + 6.0f}, 50, kWhite);
}

}  // namespace game::ui
