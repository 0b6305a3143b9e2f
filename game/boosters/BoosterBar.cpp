/*
 * Lays out the in-level booster buttons and connects them to one Booster component. The screen
 * shape decides first whether they run in a row or a column. Each row of InLevelBoosterKinds then
 * becomes a button with its pictures, and a second pass stores those parts in the component's
 * fields, makes the popup openers and hooks up the clicks. The builders keep no state of their
 * own: what lasts is in the scene objects and in Booster.
 */
#include "game/boosters/BoosterBar.h"

#include <array>
#include <string>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/itemGrid.h"
#include "game/boosters/Booster.h"
#include "game/boosters/BoosterKinds.h"
#include "game/common/DialogTemplates.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/display/UiBuilding.h"

namespace game {
namespace {

using engine::Vec2;

constexpr const char* kBarName = "BoosterBar";
constexpr float kButtonSize = 96.0f;
constexpr float kSpacing = 112.0f;  // between button centres
constexpr Vec2 kBadgeSize{52.0f, 52.0f};  // the count, or the "+" when none is owned
constexpr Vec2 kBadgePlace{36.0f, -34.0f};
// The target panel spans 24..154 canvas units above the bottom edge.
constexpr float kAboveTargetPanel = 158.0f;

using ui::Element;
using ui::UiSprite;

// What BuildButton hands back for one booster, held until the wiring pass copies it into Booster's
// fields.
struct ButtonParts {
  engine::GameObject* button = nullptr;
  engine::GameObject* active = nullptr;
  engine::Text* amount = nullptr;
  engine::GameObject* plus = nullptr;
};

// The armed ring and the "+" badge start hidden and the count label starts empty; showing the
// right ones is left to Booster.
ButtonParts BuildButton(engine::GameObject* bar, const InLevelBoosterKind& kind, Vec2 position) {
  ButtonParts parts;
  std::string name(kind.name);
  // Plain ASCII arithmetic, so a kind's name must start with a lowercase letter: "row" gives
  // "RowBooster".
  name[0] = static_cast<char>(name[0] - 'a' + 'A');  // "SingleBooster": the tutorial finds the button by it
  engine::Image* face =
      ui::Picture(name + "Booster", bar, UiSprite("booster_button"), {kButtonSize, kButtonSize}, position);
  face->raycastTarget = true;
  parts.button = face->gameObject();
  parts.button->AddComponent<AnimatedButton>()->targetGraphic = face;
  ui::Picture("Icon", parts.button, UiSprite("booster_" + std::string(kind.name)), {62.0f, 62.0f}, {0.0f, 4.0f});
  parts.active =
      ui::Picture("Active", parts.button, UiSprite("booster_ring"), {124.0f, 124.0f}, {0.0f, 2.0f})->gameObject();
  parts.active->SetActive(false);
  engine::GameObject* badge =
      ui::Picture("Count", parts.button, UiSprite("booster_badge"), kBadgeSize, kBadgePlace)->gameObject();
  parts.amount = ui::Label("Amount", badge, "", {40.0f, 36.0f}, {0.0f, 1.0f}, 32, ui::kWhite);
  parts.amount->resizeTextMinSize = 14;
  parts.plus =
      ui::Picture("Plus", parts.button, UiSprite("booster_plus"), kBadgeSize, kBadgePlace)->gameObject();
  parts.plus->SetActive(false);
  return parts;
}

PopupOpener* BuildOpener(engine::GameObject* bar, engine::GameObject* canvas, BOOSTER_TYPE type) {
  const std::string_view path = BoosterPurchaseTemplate(type);
  // Names the holder after the last part of the template path. Without a slash, rfind gives npos,
  // npos + 1 wraps to 0 and the whole path is used.
  const std::string name = std::string(path.substr(path.rfind('/') + 1)) + " Opener";
  engine::GameObject* holder = engine::GameObject::Create(name, bar);
  auto* opener = holder->AddComponent<PopupOpener>();
  opener->popupTemplate = std::string(path);
  opener->m_canvas = canvas;
  return opener;
}

// Compares width/height with 720/1280 by cross-multiplying, which avoids division. 1080x1920 gives
// 1382400 on both sides and counts as portrait; 1200x1920 gives 1536000 against 1382400 and is
// wide. A height of 0 falls back to portrait.
bool WideScreen() {
  const int width = engine::Camera::screenWidth();
  const int height = engine::Camera::screenHeight();
  return height > 0 && width * 1280 > height * 720;
}

}  // namespace

engine::GameObject* BuildBoosterBar() {
  engine::GameObject* canvas = engine::GameObject::Find(PopupOpener::kCanvasName);
  if (canvas == nullptr) return nullptr;
  const bool wide = WideScreen();
  const std::size_t count = InLevelBoosterKinds().size();
  const float length = kSpacing * static_cast<float>(count);
  engine::RectTransform* rect = Element(kBarName, canvas, wide ? Vec2{kSpacing, length} : Vec2{length, kSpacing},
                                        wide ? Vec2{-40.0f, 0.0f} : Vec2{0.0f, kAboveTargetPanel});
  // Anchor and pivot share the same edge, so the position above is the gap between that edge and
  // the bar: 40 in from the right, or 158 up from the bottom, 4 clear of the target panel.
  rect->anchorMin = rect->anchorMax = wide ? Vec2{1.0f, 0.5f} : Vec2{0.5f, 0.0f};
  rect->pivot = wide ? Vec2{1.0f, 0.5f} : Vec2{0.5f, 0.0f};
  engine::GameObject* bar = rect->gameObject();
  auto* booster = bar->AddComponent<Booster>();
  booster->board = itemGrid::instance;

  // The size must match the kinds table; another row needs a larger array and its own wire call.
  std::array<ButtonParts, 5> parts;
  for (std::size_t k = 0; k < count; ++k) {
    // Centres the buttons on the bar: with five, the offsets are -224, -112, 0, 112 and 224. The
    // wide layout negates them, so the first button is at the top.
    const float offset = kSpacing * (static_cast<float>(k) - 0.5f * static_cast<float>(count - 1));
    parts[k] = BuildButton(bar, InLevelBoosterKinds()[k], wide ? Vec2{0.0f, -offset} : Vec2{offset, 0.0f});
  }
  // The index picks both the built parts and the table row, so each call below must name the
  // fields and click method of the booster in that row. A wrong index would open another booster's
  // purchase dialog.
  const auto wire = [&](std::size_t k, engine::Ref<engine::GameObject>& button, engine::Ref<engine::GameObject>& active,
                        engine::Ref<engine::Text>& amount, engine::Ref<engine::GameObject>& plus,
                        engine::Ref<PopupOpener>& popup, void (Booster::*click)()) {
    button = parts[k].button;
    active = parts[k].active;
    amount = parts[k].amount;
    plus = parts[k].plus;
    popup = BuildOpener(bar, canvas, InLevelBoosterKinds()[k].type);
    // Captures the component and method pointer by value, because the listener outlives this
    // function's locals.
    parts[k].button->GetComponent<AnimatedButton>()->onClick().AddListener([booster, click] { (booster->*click)(); });
  };
  wire(0, booster->singleBooster, booster->singleActive, booster->singleAmount, booster->singlePlus,
       booster->singleBoosterPopup, &Booster::SingleBoosterClick);
  wire(1, booster->rowBooster, booster->rowActive, booster->rowAmount, booster->rowPlus, booster->rowBoosterPopup,
       &Booster::RowBoosterClick);
  wire(2, booster->columnBooster, booster->columnActive, booster->columnAmount, booster->columnPlus,
       booster->columnBoosterPopup, &Booster::ColumnBoosterClick);
  wire(3, booster->rainbowBooster, booster->rainbowActive, booster->rainbowAmount, booster->rainbowPlus,
       booster->rainbowBoosterPopup, &Booster::RainbowBoosterClick);
  wire(4, booster->ovenBooster, booster->ovenActive, booster->ovenAmount, booster->ovenPlus, booster->ovenBoosterPopup,
       &Booster::OvenBoosterClick);
  return bar;
}

}  // namespace game
