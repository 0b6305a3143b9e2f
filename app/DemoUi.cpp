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

namespace app {
namespace {

engine::RectTransform* Element(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                               engine::Vec2 anchoredPosition, engine::Vec2 anchor = {0.5f, 0.5f}) {
  auto* rect = engine::RectTransform::Of(engine::GameObject::Create(name, parent));
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
  rect->sizeDelta = size;
  rect->anchoredPosition = anchoredPosition;
  return rect;
}

engine::Image* Panel(const std::string& name, engine::GameObject* parent, engine::Vec2 size, engine::Vec2 at,
                     engine::Color color) {
  auto* image = Element(name, parent, size, at)->gameObject()->AddComponent<engine::Image>();
  image->color = color;
  return image;
}

engine::Text* Label(const std::string& name, engine::GameObject* parent, const std::string& text, int size,
                    engine::Vec2 box, engine::Vec2 at) {
  auto* label = Element(name, parent, box, at)->gameObject()->AddComponent<engine::Text>();
  label->text = text;
  label->font = "FredokaOneRegular";
  label->fontSize = size;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->supportRichText = true;
  label->raycastTarget = false;
  return label;
}

engine::AnimatedPressButton* PressButton(const std::string& name, engine::GameObject* parent, const std::string& text,
                                         engine::Vec2 at, engine::Color color) {
  auto* face = Panel(name, parent, {320, 96}, at, color);
  Label("Label", face->gameObject(), text, 40, {320, 96}, {0, 0});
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
  dim->anchorMin = {0, 0};
  dim->anchorMax = {1, 1};
  dim->sizeDelta = {0, 0};
  popup->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.6f};
  auto* panel = Panel("Panel", popup, {560, 420}, {0, 40}, {0.98f, 0.95f, 0.88f, 1.0f});
  Label("Title", panel->gameObject(), "<b>Well done!</b>", 56, {520, 90}, {0, 130})->color = {0.35f, 0.2f, 0.5f, 1};
  Label("Message", panel->gameObject(), "Touch a group of <color=#e8553a>two or more</color>\nto blast it.", 34,
        {520, 140}, {0, 20})
      ->color = {0.25f, 0.25f, 0.3f, 1};
  auto* close = PressButton("Close Button", panel->gameObject(), "Close", {0, -130}, {0.3f, 0.7f, 0.35f, 1.0f});
  popup->SetActive(false);

  engine::Ref<engine::GameObject> popupRef(popup);
  open->onClick.AddListener([popupRef] {
    if (!popupRef) return;
    popupRef->SetActive(true);
    popupRef->transform()->Find("Panel")->SetLocalScale({0.6f, 0.6f, 1.0f});
    engine::Tweens::ScaleTo(popupRef->transform()->Find("Panel")->gameObject(), {1, 1, 1}, 0.3f)
        .SetEase(engine::EaseOutBack);
  });
  close->onClick.AddListener([popupRef] {
    if (popupRef) popupRef->SetActive(false);
  });
}

}  // namespace app
