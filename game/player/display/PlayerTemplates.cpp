#include "game/player/display/PlayerTemplates.h"

#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/lives/Life.h"
#include "game/player/lives/LifePopup.h"

namespace game {
namespace {

constexpr const char* kDisplayFont = "FredokaOneRegular";
const engine::Color kInk{0.35f, 0.18f, 0.54f, 1.0f};  // the panel's dark purple

// A child element centred on `anchor` of its parent, `size` canvas units large.
engine::RectTransform* Element(const std::string& name, engine::GameObject& parent, engine::Vec2 size,
                               engine::Vec2 position = {}, engine::Vec2 anchor = {0.5f, 0.5f}) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  engine::RectTransform* rect = engine::RectTransform::Of(object);
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return rect;
}

engine::Image* Picture(const std::string& name, engine::GameObject& parent, const std::string& sprite,
                       engine::Vec2 size, engine::Vec2 position = {}) {
  engine::Image* image = Element(name, parent, size, position)->gameObject()->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

engine::Text* Label(const std::string& name, engine::GameObject& parent, engine::Vec2 size, engine::Vec2 position,
                    int fontSize, engine::Color color, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  engine::Text* text = Element(name, parent, size, position)->gameObject()->AddComponent<engine::Text>();
  text->font = kDisplayFont;
  text->fontSize = fontSize;
  text->color = color;
  text->alignment = alignment;
  text->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
  text->verticalOverflow = engine::Text::VerticalWrapMode::Overflow;
  text->raycastTarget = false;
  return text;
}

AnimatedButton* PressButton(const std::string& name, engine::GameObject& parent, const std::string& sprite,
                            engine::Vec2 size, engine::Vec2 position) {
  engine::GameObject* object = Element(name, parent, size, position)->gameObject();
  engine::Image* face = object->AddComponent<engine::Image>();
  face->sprite = sprite;
  auto* button = object->AddComponent<AnimatedButton>();
  button->targetGraphic = face;
  return button;
}

// The map's life bar: a heart with the lives on it and the time to the next life beside
// it, in the upper-left corner of its canvas.
void BuildLifeBar(engine::GameObject& root) {
  engine::RectTransform* rect = engine::RectTransform::Of(&root);
  rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
  rect->sizeDelta = {260.0f, 72.0f};
  rect->anchoredPosition = {180.0f, -70.0f};
  engine::Image* frame = root.AddComponent<engine::Image>();
  frame->sprite = "sprites/ui/lifebar.svg";
  frame->raycastTarget = false;

  Picture("Heart", root, "sprites/ui/heart.svg", {92.0f, 84.0f}, {-112.0f, 2.0f});
  Life* life = root.AddComponent<Life>();
  life->lifeText = Label("LifeText", root, {92.0f, 84.0f}, {-112.0f, 6.0f}, 38, engine::Color::White());
  life->timerText = Label("TimerText", root, {180.0f, 64.0f}, {30.0f, 0.0f}, 34, engine::Color::White());
}

// The refill dialog: a dimmed screen, the panel with its title and close button, the
// lives, the price with its coin and the refill button. Stretched over its canvas.
void BuildLifePopup(engine::GameObject& root) {
  engine::RectTransform::Of(&root)->StretchToParent();

  engine::GameObject* dim = engine::GameObject::Create("Dim", &root);
  engine::RectTransform::Of(dim)->StretchToParent();
  engine::Image* shade = dim->AddComponent<engine::Image>();
  shade->color = {0.0f, 0.0f, 0.0f, 0.6f};  // catches touches so the map below stays still

  engine::GameObject& panel = *Element("Panel", root, {600.0f, 640.0f})->gameObject();
  panel.AddComponent<engine::Image>()->sprite = "sprites/ui/life_panel.svg";  // a panel with a title band

  Label("Title", panel, {460.0f, 100.0f}, {0.0f, 255.0f}, 56, engine::Color::White())->text = "Lives";
  Picture("Heart", panel, "sprites/ui/heart.svg", {168.0f, 154.0f}, {0.0f, 110.0f});

  LifePopup* popup = root.AddComponent<LifePopup>();
  popup->lifeRemain = Label("LifeRemain", panel, {520.0f, 70.0f}, {0.0f, -10.0f}, 46, kInk);

  engine::GameObject& cost = *Element("Cost", panel, {240.0f, 76.0f}, {0.0f, -88.0f})->gameObject();
  Picture("CoinIcon", cost, "sprites/ui/coin.svg", {64.0f, 64.0f}, {-48.0f, 0.0f});
  popup->recoveryCost =
      Label("RecoveryCost", cost, {150.0f, 76.0f}, {61.0f, 0.0f}, 48, kInk, engine::TextAnchor::MiddleLeft);

  AnimatedButton* refill =
      PressButton("RecoveryButton", panel, "sprites/ui/button_green.svg", {320.0f, 112.0f}, {0.0f, -212.0f});
  Label("Label", *refill->gameObject(), {300.0f, 96.0f}, {0.0f, 4.0f}, 48, engine::Color::White())->text = "Refill";
  popup->recoveryButton = refill->gameObject();
  engine::Ref<LifePopup> owner = popup;
  refill->onClick().AddListener([owner] {
    if (owner) owner->RecoveryButtonClick();
  });

  AnimatedButton* close =
      PressButton("CloseButton", panel, "sprites/ui/button_close.svg", {88.0f, 88.0f}, {266.0f, 290.0f});
  close->onClick().AddListener([owner] {
    if (owner) owner->Close();
  });
}

void RegisterOnce(std::string_view path, engine::Resources::TemplateBuilder builder) {
  if (engine::Resources::HasTemplate(path)) return;
  engine::Resources::RegisterTemplate(std::string(path), std::move(builder));
}

}  // namespace

void RegisterPlayerTemplates() {
  RegisterOnce(Life::TemplatePath, BuildLifeBar);
  RegisterOnce(LifePopup::TemplatePath, BuildLifePopup);
}

Life* CreateLifeBar(engine::GameObject* canvas) {
  engine::GameObject* bar = engine::Resources::Instantiate(Life::TemplatePath, canvas);
  if (bar == nullptr) return nullptr;
  bar->SetName(std::string(Life::ObjectName));
  return bar->GetComponent<Life>();
}

}  // namespace game
