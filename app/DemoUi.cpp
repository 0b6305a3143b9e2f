/*
 * Builds the demo's canvas: a button that opens a popup, and the popup with its own close button.
 * BuildDemoUi creates everything once up front, and the two click listeners then only show and
 * hide the same popup object. Panel and PressButton are the shared building blocks, a coloured
 * rectangle and a labelled rectangle that can be pressed.
 */
#include "app/DemoUi.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/AnimatedPressButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/display/UiBuilding.h"

namespace app {
namespace {

// Returns the image rather than the object; callers reach the object through it to add children or
// components.
engine::Image* Panel(const std::string& name, engine::GameObject* parent, engine::Vec2 size, engine::Vec2 at,
                     engine::Color color) {
  auto* image = game::ui::Element(name, parent, size, at)->gameObject()->AddComponent<engine::Image>();
  image->color = color;
  return image;
}

using engine::TextAnchor;
using game::ui::TextFit;  // the demo's texts keep their size and wrap in their boxes

// The label has the same size as the face, so centring the text centres it on the button. The
// press component sits on the face, beside its image.
engine::AnimatedPressButton* PressButton(const std::string& name, engine::GameObject* parent, const std::string& text,
                                         engine::Vec2 at, engine::Color color) {
  auto* face = Panel(name, parent, {320, 96}, at, color);
  game::ui::Label("Label", face->gameObject(), text, {320, 96}, {0, 0}, 40, engine::Color::White(),
                  TextAnchor::MiddleCenter, TextFit::Wrap);
  return face->gameObject()->AddComponent<engine::AnimatedPressButton>();
}

}  // namespace

void BuildDemoUi() {
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvasObject = engine::GameObject::Create("Canvas");
  canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(0);
  canvasObject->AddComponent<engine::CanvasScaler>();

  auto* open = PressButton("Open Button", canvasObject, "Open popup", {0, -520}, {0.96f, 0.45f, 0.25f, 1.0f});

  // The popup: a dimming layer that also swallows touches, and a panel above it.
  auto* popup = engine::GameObject::Create("DemoPopup", canvasObject);
  auto* dim = engine::RectTransform::Of(popup);
  // Anchors at opposite corners with no extra size stretch the layer over the whole canvas,
  // whatever its size.
  dim->anchorMin = {0, 0};
  dim->anchorMax = {1, 1};
  dim->sizeDelta = {0, 0};
  popup->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.6f};
  auto* panel = Panel("Panel", popup, {560, 420}, {0, 40}, {0.98f, 0.95f, 0.88f, 1.0f});
  game::ui::Label("Title", panel->gameObject(), "<b>Well done!</b>", {520, 90}, {0, 130}, 56, {0.35f, 0.2f, 0.5f, 1},
                  TextAnchor::MiddleCenter, TextFit::Wrap);
  game::ui::Label("Message", panel->gameObject(), "Touch a group of <color=#e8553a>two or more</color>\nto blast it.",
                  {520, 140}, {0, 20}, 34, {0.25f, 0.25f, 0.3f, 1}, TextAnchor::MiddleCenter, TextFit::Wrap);
  auto* close = PressButton("Close Button", panel->gameObject(), "Close", {0, -130}, {0.3f, 0.7f, 0.35f, 1.0f});
  // Hidden only after its children are built; the open button's listener shows it.
  popup->SetActive(false);

  // The listeners copy this reference and test it before use, because a click could come after the
  // popup has been destroyed.
  engine::Ref<engine::GameObject> popupRef(popup);
  open->onClick.AddListener([popupRef] {
    if (!popupRef) return;
    popupRef->SetActive(true);
    // Set back to 0.6 on each opening, since the last one left the panel at full size and there
    // would be nothing to animate. The lookup relies on the name given to the panel above. The
    // easing goes a little past full size before it settles.
    popupRef->transform()->Find("Panel")->SetLocalScale({0.6f, 0.6f, 1.0f});
    engine::Tweens::ScaleTo(popupRef->transform()->Find("Panel")->gameObject(), {1, 1, 1}, 0.3f)
        .SetEase(engine::EaseOutBack);
  });
  // Closing only hides the popup, so it can be opened again without being rebuilt.
  close->onClick.AddListener([popupRef] {
    if (popupRef) popupRef->SetActive(false);
  });
}

}  // namespace app
