#include "game/player/display/PlayerTemplates.h"

#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/UiBuilding.h"
#include "game/player/lives/Life.h"
#include "game/player/lives/LifePopup.h"

namespace game {
namespace {

using engine::TextAnchor;
using ui::TextFit;  // the life texts keep their size and may spill out of their boxes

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

  ui::Picture("Heart", &root, ui::UiSprite("heart"), {92.0f, 84.0f}, {-112.0f, 2.0f});
  Life* life = root.AddComponent<Life>();
  life->lifeText =
      ui::Label("LifeText", &root, "", {92.0f, 84.0f}, {-112.0f, 6.0f}, 38, ui::kWhite, TextAnchor::MiddleCenter,
                TextFit::Overflow);
  life->timerText =
      ui::Label("TimerText", &root, "", {180.0f, 64.0f}, {30.0f, 0.0f}, 34, ui::kWhite, TextAnchor::MiddleCenter,
                TextFit::Overflow);
}

// The refill dialog: a dimmed screen, the panel with its title and close button, the
// lives, the price with its coin and the refill button. Stretched over its canvas.
void BuildLifePopup(engine::GameObject& root) {
  engine::RectTransform::Of(&root)->StretchToParent();

  engine::GameObject* dim = engine::GameObject::Create("Dim", &root);
  engine::RectTransform::Of(dim)->StretchToParent();
  engine::Image* shade = dim->AddComponent<engine::Image>();
  shade->color = {0.0f, 0.0f, 0.0f, 0.6f};  // catches touches so the map below stays still

  // The common dialog face on a holder of the panel's size, so the contents below are
  // placed on the panel as in every other dialog.
  const engine::Vec2 size{600.0f, 640.0f};
  engine::GameObject& panel = *ui::Element("Dialog", &root, size, {})->gameObject();
  ui::DialogFace(panel, size, "Lives");
  ui::Picture("Heart", &panel, ui::UiSprite("heart"), {168.0f, 154.0f}, {0.0f, 150.0f});

  LifePopup* popup = root.AddComponent<LifePopup>();
  popup->lifeRemain =
      ui::Label("LifeRemain", &panel, "", {520.0f, 70.0f}, {0.0f, 20.0f}, 46, ui::kInk, TextAnchor::MiddleCenter,
                TextFit::Overflow);

  engine::GameObject& cost = *ui::Element("Cost", &panel, {240.0f, 76.0f}, {0.0f, -62.0f})->gameObject();
  ui::Picture("CoinIcon", &cost, ui::UiSprite("coin"), {64.0f, 64.0f}, {-48.0f, 0.0f});
  popup->recoveryCost =
      ui::Label("RecoveryCost", &cost, "", {150.0f, 76.0f}, {61.0f, 0.0f}, 48, ui::kInk, TextAnchor::MiddleLeft,
                TextFit::Overflow);

  engine::Ref<LifePopup> owner = popup;
  AnimatedButton* refill =
      ui::Button("RecoveryButton", &panel, ui::UiSprite("button_green"), {320.0f, 112.0f}, {0.0f, -190.0f}, [owner] {
        if (owner) owner->RecoveryButtonClick();
      });
  ui::Label("Label", refill->gameObject(), "Refill", {300.0f, 96.0f}, {0.0f, 4.0f}, 48, ui::kWhite,
            TextAnchor::MiddleCenter, TextFit::Overflow);
  popup->recoveryButton = refill->gameObject();

  ui::Button("CloseButton", &panel, ui::UiSprite("button_close"), {88.0f, 88.0f}, {270.0f, 300.0f}, [owner] {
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
