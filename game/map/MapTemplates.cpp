/*
 * Builds the map scene, its title and its dialogs as object trees in code, and registers them by
 * name. RegisterMapTemplates stores one builder per dialog path, and BuildMapScene assembles the
 * canvases, the scrolled level path and the bars. Each dialog builder adds its controller
 * component to the root and hands it the widgets it will later write to. Click handlers hold
 * engine::Ref references, or look the map up when pressed, so a click after the owner is gone does
 * nothing. Creation order matters throughout, because later siblings are drawn over earlier ones
 * and level buttons are addressed by child index.
 */
#include "game/map/MapTemplates.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/board/PlayScene.h"
#include "game/common/Configuration.h"
#include "game/common/DialogTemplates.h"
#include "game/map/CoinShops.h"
#include "game/map/MapScene.h"
#include "game/map/MapUi.h"
#include "game/player/display/UiBuilding.h"
#include "game/map/MenuController.h"
#include "game/map/UILevel.h"
#include "game/map/UI_Booster.h"
#include "game/map/UI_Level.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/PlayerTemplates.h"
#include "game/player/display/Popup.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/display/PopupTemplates.h"
#include "game/player/display/BackgroundCoverFitter.h"
#include "game/player/display/UIScrollContent.h"
#include "game/player/lives/Life.h"
#include "game/player/lives/LifePopup.h"
#include "game/player/transitions/Transition.h"
#include "game/tutorial/Help.h"

namespace game {
namespace {

using engine::Vec2;
using ui::kInk;
using ui::kWhite;
using mapui::MapSprite;
using ui::UiSprite;

constexpr float kFirstLevelY = 260.0f;   // canvas units above the content's bottom
constexpr float kLevelSpacing = 150.0f;  // between two level buttons, upwards
constexpr float kPathSwing = 190.0f;     // how far the path winds left and right
constexpr float kTileHeight = 1280.0f;   // one background picture
constexpr float kTopMargin = 400.0f;     // content above the last level's background

constexpr int kMapBands = 8;              // scenery bands, map_bg_1 .. map_bg_8, each fading into the next
constexpr float kButtonClearance = 62.0f;  // from a level button's centre to the first stone's
constexpr float kStoneStep = 40.0f;        // between two stones' centres

// Where the path passes at `place`: level N at place N, the stones between at fractions.
Vec2 PathPoint(float place) {
  // The swing is a sine with 0.7 radians per level, so the path repeats its left-right winding
  // about every nine levels. Level 1 sits at (0, 260) and level 2 at about (122, 410).
  const float n = place - 1.0f;
  return {kPathSwing * std::sin(n * 0.7f), kFirstLevelY + kLevelSpacing * n};
}

Vec2 LevelPlace(int level) { return PathPoint(static_cast<float>(level)); }

// Makes an object that carries nothing but a PopupOpener aimed at the given template; the popup
// itself is opened later by whoever calls OpenPopup on the result.
PopupOpener* Opener(const std::string& name, engine::GameObject* parent, std::string_view templatePath) {
  auto* opener = engine::GameObject::Create(name, parent)->AddComponent<PopupOpener>();
  opener->popupTemplate = std::string(templatePath);
  return opener;
}

// A root with a Popup component closes through it; one without is destroyed directly.
void ClosePopup(engine::GameObject* root) {
  if (Popup* popup = root->GetComponent<Popup>()) {
    popup->Close();
  } else {
    engine::Destroy(root);
  }
}

// ---- level dialog -------------------------------------------------------------------

struct SlotWidgets {
  engine::Image* tick;
  engine::Image* add;
  engine::Text* number;
  engine::Image* image;
  engine::GameObject* locked;
  engine::Text* lockedText;
};

// Builds one booster slot and returns the widgets that UI_Level switches and fills. `slot` counts
// from 1, and the same number goes into the object's name and into the click.
SlotWidgets BuildSlot(engine::GameObject& root, UI_Level* dialog, int slot, std::string_view icon, float x) {
  engine::Ref<UI_Level> owner(dialog);
  AnimatedButton* frame = ui::Button("Booster" + std::to_string(slot), &root, MapSprite("slot"), {150.0f, 150.0f},
                                     {x, -90.0f}, [owner, slot] {
                                       if (owner) owner->BeginBoosterClick(slot);
                                     });
  engine::GameObject* face = frame->gameObject();
  SlotWidgets widgets{};
  widgets.image = ui::Picture("Icon", face, MapSprite(icon), {104.0f, 104.0f}, {0.0f, 2.0f});
  engine::GameObject* badge = ui::Picture("Badge", face, MapSprite("number_badge"), {54.0f, 54.0f},
                                          {52.0f, -52.0f})->gameObject();
  widgets.number = ui::Label("Number", badge, "0", {50.0f, 44.0f}, {0.0f, 2.0f}, 32, kWhite);
  // Sits on the very spot of the number badge and is created after it, so it covers the badge
  // while it is active.
  widgets.add = ui::Picture("Add", face, MapSprite("add"), {54.0f, 54.0f}, {52.0f, -52.0f});
  widgets.tick = ui::Picture("Tick", face, UiSprite("tick"), {64.0f, 64.0f}, {-50.0f, -50.0f});
  // Created after the icon, badge and tick so that it covers them all. Its lock picture and text
  // are its children, so switching this one object shows or hides the whole locked state.
  engine::Image* cover = ui::Picture("Locked", face, MapSprite("slot_locked"), {150.0f, 150.0f}, {0.0f, 0.0f});
  cover->preserveAspect = false;
  widgets.locked = cover->gameObject();
  ui::Picture("Lock", widgets.locked, MapSprite("lock"), {50.0f, 56.0f}, {0.0f, 36.0f});
  widgets.lockedText = ui::Label("LockedText", widgets.locked, "", {136.0f, 70.0f}, {0.0f, -28.0f}, 26, kWhite);
  widgets.locked->SetActive(false);
  return widgets;
}

void BuildLevelPopup(engine::GameObject& root) {
  const Vec2 size{620.0f, 860.0f};
  auto* dialog = root.AddComponent<UI_Level>();
  dialog->levelText = ui::Dialog(root, size, "Level");
  // Holds the root object, not the dialog component, because ClosePopup needs the object to find
  // its Popup or to destroy it.
  mapui::CloseButton(root, size, [target = engine::Ref<engine::GameObject>(&root)] {
    if (target) ClosePopup(target.get());
  });

  engine::GameObject* stars = ui::Element("Stars", &root, {520.0f, 170.0f}, {0.0f, 270.0f})->gameObject();
  // The middle star is larger, 150 against 120, and 22 units higher than its neighbours.
  const Vec2 places[3] = {{-150.0f, -10.0f}, {0.0f, 12.0f}, {150.0f, -10.0f}};
  const float sizes[3] = {120.0f, 150.0f, 120.0f};
  // Addresses of the dialog's separately named fields, so the loop can fill star1 to star3 by
  // index.
  engine::Image** gold[3] = {&dialog->star1, &dialog->star2, &dialog->star3};
  for (int i = 0; i < 3; ++i) {
    // The grey star goes first and the gold one on the same place above it, so hiding a gold star
    // reveals the grey.
    ui::Picture("Slot" + std::to_string(i + 1), stars, UiSprite("star_grey"), {sizes[i], sizes[i]}, places[i]);
    *gold[i] = ui::Picture("Star" + std::to_string(i + 1), stars, UiSprite("star_gold"), {sizes[i], sizes[i]},
                           places[i]);
  }
  engine::Image* goal = ui::Picture("Goal", &root, UiSprite("target_panel"), {520.0f, 110.0f}, {0.0f, 120.0f});
  goal->preserveAspect = false;
  dialog->targetText = ui::Label("TargetText", goal->gameObject(), "", {480.0f, 90.0f}, {0.0f, 0.0f}, 34);
  ui::Label("BoostersCaption", &root, "Choose boosters", {480.0f, 50.0f}, {0.0f, 30.0f}, 36);

  // The arrays from here down to lockTexts are read with the same index: entry i belongs to slot i
  // + 1. Reordering one without the others would tie a slot's icon to another booster's widgets.
  const char* icons[3] = {"booster_moves", "booster_rainbow", "booster_bomb"};
  const float xs[3] = {-180.0f, 0.0f, 180.0f};
  engine::Image** ticks[3] = {&dialog->tick1, &dialog->tick2, &dialog->tick3};
  engine::Image** adds[3] = {&dialog->add1, &dialog->add2, &dialog->add3};
  engine::Text** numbers[3] = {&dialog->number1, &dialog->number2, &dialog->number3};
  engine::Image** images[3] = {&dialog->booster1, &dialog->booster2, &dialog->booster3};
  engine::GameObject** locks[3] = {&dialog->locked1, &dialog->locked2, &dialog->locked3};
  engine::Text** lockTexts[3] = {&dialog->lockedText1, &dialog->lockedText2, &dialog->lockedText3};
  for (int i = 0; i < 3; ++i) {
    const SlotWidgets widgets = BuildSlot(root, dialog, i + 1, icons[i], xs[i]);
    *ticks[i] = widgets.tick;
    *adds[i] = widgets.add;
    *numbers[i] = widgets.number;
    *images[i] = widgets.image;
    *locks[i] = widgets.locked;
    *lockTexts[i] = widgets.lockedText;
  }
  // Each opener leads to the purchase dialog of the booster in the slot with the same number.
  dialog->beginBooster1Popup = Opener("Booster1 Opener", &root, kBeginBooster1Popup);
  dialog->beginBooster2Popup = Opener("Booster2 Opener", &root, kBeginBooster2Popup);
  dialog->beginBooster3Popup = Opener("Booster3 Opener", &root, kBeginBooster3Popup);

  // The transition already knows its target scene; the Play button does not start it directly but
  // asks the dialog through PlayButtonClick.
  dialog->transition = root.AddComponent<SceneTransition>();
  dialog->transition->scene = std::string(kPlaySceneName);
  engine::Ref<UI_Level> owner(dialog);
  ui::CaptionButton("PlayButton", &root, "button_green", "Play", {340.0f, 120.0f}, {0.0f, -300.0f}, 56, [owner] {
    if (owner) owner->PlayButtonClick();
  });
}

// ---- booster purchase dialogs -------------------------------------------------------

struct BoosterLook {
  // These point at string literals, so a BoosterLook can be copied freely and owns nothing.
  const char* title;
  const char* icon;
  const char* text;
};

// Gives the title, icon and description a purchase dialog shows for a booster. A new booster type
// needs a case here.
BoosterLook LookOf(BOOSTER_TYPE type) {
  switch (type) {
    case BOOSTER_TYPE::SINGLE_BREAKER: return {"Hammer", "booster_single", "Breaks any one piece."};
    case BOOSTER_TYPE::COLUMN_BREAKER: return {"Column", "booster_column", "Clears a whole column."};
    case BOOSTER_TYPE::ROW_BREAKER: return {"Row", "booster_row", "Clears a whole row."};
    case BOOSTER_TYPE::RAINBOW_BREAKER: return {"Rainbow", "booster_rainbow", "Clears one colour."};
    case BOOSTER_TYPE::OVEN_BREAKER: return {"Oven", "booster_oven", "Mixes up the board."};
    case BOOSTER_TYPE::BEGIN_FIVE_MOVES: return {"Extra Moves", "booster_moves", "Start with 5 more moves."};
    case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER: return {"Rainbow", "booster_rainbow", "Start with a colour cone."};
    case BOOSTER_TYPE::BEGIN_BOMB_BREAKER: return {"Bomb", "booster_bomb", "Start with a bomb."};
    // NONE, like a value outside the enumeration, ends in the neutral look below the switch.
    case BOOSTER_TYPE::NONE: break;
  }
  return {"Booster", "booster_moves", ""};
}

// Builds the buy button for package 1 (blue) or 2 (orange) and returns its cost label, which reads
// "0" until the dialog writes the price. The button's own caption is empty because amount, coin
// and cost are separate children.
engine::Text* PackButton(engine::GameObject& root, UI_Booster* dialog, int package, const std::string& amount, float x) {
  engine::Ref<UI_Booster> owner(dialog);
  AnimatedButton* button = ui::CaptionButton("Buy" + std::to_string(package), &root,
                                             package == 1 ? "button_blue" : "button_orange", "", {240.0f, 200.0f},
                                             {x, -150.0f}, 40, [owner, package] {
                                               if (owner) owner->BuyButtonClick(package);
                                             })
                               .button;
  engine::GameObject* face = button->gameObject();
  ui::Label("Amount", face, "x" + amount, {200.0f, 60.0f}, {0.0f, 48.0f}, 50, kWhite);
  ui::Picture("Coin", face, UiSprite("coin"), {54.0f, 54.0f}, {-52.0f, -30.0f});
  return ui::Label("Cost", face, "0", {120.0f, 56.0f}, {34.0f, -30.0f}, 42, kWhite);
}

// Shared by all purchase dialogs; the builder registered for each booster passes its own type.
void BuildBoosterPopup(engine::GameObject& root, BOOSTER_TYPE type) {
  const Vec2 size{600.0f, 700.0f};
  const BoosterLook look = LookOf(type);
  auto* dialog = root.AddComponent<UI_Booster>();
  dialog->booster = type;
  ui::Dialog(root, size, look.title);
  engine::Ref<UI_Booster> owner(dialog);
  mapui::CloseButton(root, size, [owner] {
    if (owner) owner->CloseButtonClick();
  });
  ui::Picture("Icon", &root, MapSprite(look.icon), {180.0f, 180.0f}, {0.0f, 150.0f});
  ui::Label("Description", &root, look.text, {500.0f, 60.0f}, {0.0f, 20.0f}, 36);
  const Configuration* config = Configuration::instance;
  // The amounts are read from the configuration while the dialog is built and become fixed text:
  // an amount of 3 is shown as "x3", and with no configuration loaded the button says "x0".
  dialog->cost1 = PackButton(root, dialog, 1, std::to_string(config != nullptr ? config->package1Amount : 0), -140.0f);
  dialog->cost2 = PackButton(root, dialog, 2, std::to_string(config != nullptr ? config->package2Amount : 0), 140.0f);
  // A player short of coins needs the shop that fits the place: boosters used in a level lead to
  // the level's shop, those chosen before it to the map's.
  dialog->shopPopup = Opener("Shop Opener", &root, UI_Booster::IsInLevelType(type) ? kShopPopupPlay : kShopPopupMap);
}

// ---- coin shops ---------------------------------------------------------------------

engine::GameObject* Package(engine::GameObject* parent, int product, Vec2 size, Vec2 position,
                            engine::Text** coins, engine::Text** cost) {
  // Builds one shop card and passes its two labels back through `coins` and `cost`; the price
  // label is the buy button's caption. That button gets no click handler here.
  // ShopPurchaseHandler::BindBuyButton finds it by name under the package root, so its name has to
  // come from BuyButtonName.
  engine::Image* card = ui::Picture("Package " + std::to_string(product), parent, UiSprite("shop_card"), size, position);
  card->preserveAspect = false;
  engine::GameObject* root = card->gameObject();
  // Positions are measured from the card's centre. On a card 560 wide the coin lies at -280 + 60 =
  // -220, the amount at -110 and the buy button at 280 - 95 = 185.
  ui::Picture("Coin", root, UiSprite("coin"), {70.0f, 70.0f}, {-size.x * 0.5f + 60.0f, 10.0f});
  *coins = ui::Label("Coins", root, "0", {130.0f, 60.0f}, {-size.x * 0.5f + 170.0f, 10.0f}, 40, kInk,
                     engine::TextAnchor::MiddleLeft);
  *cost = ui::CaptionButton(ShopPurchaseHandler::BuyButtonName(product), root, "button_green", "", {150.0f, 70.0f},
                            {size.x * 0.5f - 95.0f, 4.0f}, 34, nullptr)
              .caption;
  return root;
}

constexpr Vec2 kCoinShopSize{640.0f, 980.0f};

// The coin shop's dialog with its close button, kept by a `Shop`, in the map or in a level.
template <typename Shop>
Shop* CoinShopDialog(engine::GameObject& root) {
  // `Shop` has to be a component with a Close method. The two shops share this frame and differ in
  // how they lay out the packages.
  auto* shop = root.AddComponent<Shop>();
  ui::Dialog(root, kCoinShopSize, "Coin Shop");
  engine::Ref<Shop> owner(shop);
  mapui::CloseButton(root, kCoinShopSize, [owner] {
    if (owner) owner->Close();
  });
  return shop;
}

void BuildMapShop(engine::GameObject& root) {
  auto* shop = CoinShopDialog<UI_MapShop>(root);
  engine::RectTransform* bar = ui::Element("TopBar", &root, {720.0f, 10.0f}, {0.0f, 640.0f});
  // With the pivot on its top edge, the bar's position names that edge: 640 units above the
  // centre, the top of a canvas 1280 high.
  bar->pivot = {0.5f, 1.0f};
  shop->topBar = bar;
  for (int product = 1; product <= ShopPurchaseHandler::kPackages; ++product) {
    // Cards 96 high at steps of 104 leave gaps of 8. Product 1 is centred at 370 and product 8 at
    // 370 - 728 = -358. Products count from 1, the label arrays from 0.
    const float y = 370.0f - 104.0f * static_cast<float>(product - 1);
    Package(&root, product, {560.0f, 96.0f}, {0.0f, y}, &shop->coins[product - 1], &shop->costs[product - 1]);
  }
}

void BuildPlayShop(engine::GameObject& root) {
  auto* shop = CoinShopDialog<UIShopPopupPlay>(root);
  engine::Image* wallet = ui::Picture("Wallet", &root, UiSprite("target_panel"), {240.0f, 76.0f}, {0.0f, 380.0f});
  wallet->preserveAspect = false;
  ui::Picture("Coin", wallet->gameObject(), UiSprite("coin"), {56.0f, 56.0f}, {-70.0f, 0.0f});
  shop->coinAmount = ui::Label("Coins", wallet->gameObject(), "0", {130.0f, 56.0f}, {30.0f, 0.0f}, 40);

  // The names of these three nested elements spell out UIShopPopupPlay::kPackagesPath,
  // "PackagesScroll/Viewport/Content"; renaming one means changing that constant too.
  engine::RectTransform* scroll = ui::Element("PackagesScroll", &root, {580.0f, 740.0f}, {0.0f, -50.0f});
  engine::RectTransform* viewport = ui::Element("Viewport", scroll->gameObject(), {580.0f, 740.0f}, {0.0f, 0.0f});
  const float rowHeight = 104.0f;
  // Eight rows of 104 plus 20 make 852 units, 112 more than the viewport's 740, which is the
  // distance the list can scroll.
  const float contentHeight = rowHeight * ShopPurchaseHandler::kPackages + 20.0f;
  engine::RectTransform* content =
      ui::Element("Content", viewport->gameObject(), {580.0f, contentHeight}, {0.0f, 0.0f}, {0.5f, 1.0f});
  // Anchor and pivot both lie on the top edge, so position zero shows the first package and the
  // list extends downwards.
  content->pivot = {0.5f, 1.0f};
  auto* scrolling = scroll->gameObject()->AddComponent<engine::ScrollRect>();
  scrolling->horizontal = false;
  scrolling->viewport = viewport;
  scrolling->content = content;
  // Clamped stops the list at its ends, so it cannot be dragged past the first or last package.
  scrolling->movementType = engine::ScrollRect::MovementType::Clamped;
  for (int product = 1; product <= ShopPurchaseHandler::kPackages; ++product) {
    // Rows are placed from the content's centre. The first lies at 426 - 62 = 364 and the last at
    // 364 - 728 = -364, which leaves the same margin of 14 above the first card and below the
    // last.
    const float y = contentHeight * 0.5f - 62.0f - rowHeight * static_cast<float>(product - 1);
    Package(content->gameObject(), product, {560.0f, 96.0f}, {0.0f, y}, &shop->coins[product - 1],
            &shop->costs[product - 1]);
  }
}

// The first builder registered for a path stays; later calls for the same path are ignored. That
// is what lets RegisterMapTemplates run repeatedly.
void Register(std::string_view path, engine::Resources::TemplateBuilder builder) {
  if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(std::string(path), std::move(builder));
}

// ---- the map scene ------------------------------------------------------------------

engine::GameObject* MakeCanvas(const std::string& name, int order) {
  // Canvases with a higher `order` are drawn above those with a lower one.
  engine::GameObject* object = engine::GameObject::Create(name);
  object->AddComponent<engine::Canvas>()->SetSortingOrder(order);
  auto* scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {720.0f, 1280.0f};
  const int width = engine::Camera::screenWidth();
  const int height = engine::Camera::screenHeight();
  // Compares the screen's shape with 720:1280 by cross-multiplying, which avoids a division. A
  // 1920 by 1080 screen gives 2457600 > 777600 and is scaled by height; a 1080 by 1920 one gives
  // equal products and is scaled by width. So the 720 by 1280 design area fits on either.
  scaler->matchWidthOrHeight = height > 0 && width * 1280 > height * 720 ? 1.0f : 0.0f;
  return object;
}

// Makes a child that fills its parent; used for layers that only group other objects.
engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  engine::RectTransform::Of(object)->StretchToParent();
  return object;
}

UILevel* BuildLevelButton(engine::GameObject* levels, int level, PopupOpener* levelPopup) {
  // Anchored to the bottom centre, so the button's anchoredPosition equals LevelPlace(level)
  // measured from the content's bottom. MapScene reads this position back to work out how far to
  // scroll.
  engine::GameObject* object = ui::Element("Level " + std::to_string(level), levels, {120.0f, 120.0f},
                                           LevelPlace(level), {0.5f, 0.0f})->gameObject();
  auto* button = object->AddComponent<UILevel>();
  button->openedBackgroundSprite = MapSprite("level_opened");
  button->currentBackgroundSprite = MapSprite("level_current");
  button->lockedBackgroundSprite = MapSprite("level_locked");
  button->starGoldSprite = UiSprite("star_gold");
  button->starGreySprite = UiSprite("star_grey");
  button->levelPopup = levelPopup;
  button->background = object->AddComponent<engine::Image>();
  // Locked is the starting look; the opened and current sprites are handed over so that UILevel
  // can swap them.
  button->background->sprite = button->lockedBackgroundSprite;
  button->background->raycastTarget = true;
  button->button = object->AddComponent<AnimatedButton>();
  // The button reacts on the background image, which therefore has to be a raycast target.
  button->button->targetGraphic = button->background;
  engine::Ref<UILevel> owner(button);
  button->button->onClick().AddListener([owner] {
    if (owner) owner->LevelClick();
  });
  button->glow = ui::Picture("Glow", object, MapSprite("level_glow"), {200.0f, 200.0f}, {0.0f, 0.0f})->gameObject();
  // Glow and stars begin inactive, so a button that has not been given its status yet looks
  // plainly locked.
  button->glow->SetActive(false);
  button->number = ui::Label("Number", object, std::to_string(level), {96.0f, 70.0f}, {0.0f, 4.0f}, 46, kWhite);
  // The three stars form a shallow arc above the button, the middle one 12 units higher.
  const Vec2 starPlaces[3] = {{-40.0f, 62.0f}, {0.0f, 74.0f}, {40.0f, 62.0f}};
  engine::Image** stars[3] = {&button->star1, &button->star2, &button->star3};
  for (int i = 0; i < 3; ++i) {
    *stars[i] = ui::Picture("Star" + std::to_string(i + 1), object, UiSprite("star_grey"), {44.0f, 44.0f},
                            starPlaces[i]);
    (*stars[i])->gameObject()->SetActive(false);
  }
  return button;
}

// The stepping stones between consecutive levels, along the winding path under the buttons.
void BuildPath(engine::GameObject* levels, int maxLevel) {
  // This must be the first child of `levels`. It takes index 0, so level N becomes child N, the
  // index MapScene::Start uses to find a stage's button; it also keeps the stones beneath the
  // buttons.
  engine::GameObject* path = Stretched("Path", levels);
  // Stops one short of the last level, since stones are laid towards the next one; a single level
  // gets no stones.
  for (int level = 1; level < maxLevel; ++level) {
    // As many stones as fit in the gap between the two buttons, at least one.
    const Vec2 from = LevelPlace(level);
    const Vec2 to = LevelPlace(level + 1);
    // Consecutive levels are 150 apart in height alone, so the gap is at least 150 and the
    // division below is by a positive number.
    const float gap = std::hypot(to.x - from.x, to.y - from.y);
    // The share of the gap kept free at each end. The limit of 0.5 keeps the two free parts from
    // overlapping if the clearance were ever raised above half the gap.
    const float edge = std::min(0.5f, kButtonClearance / gap);
    // Between levels 1 and 2 the gap is about 193.6, so (193.6 - 124) / 40 = 1.74 is cut to 1 and
    // one is added: 2 stones. The shortest gap, 150, would get 1.
    const int stones = std::max(1, static_cast<int>((gap - 2.0f * kButtonClearance) / kStoneStep) + 1);
    for (int stone = 0; stone < stones; ++stone) {
      // Splits the free middle part into equal shares and puts a stone at the centre of each. For
      // levels 1 and 2, edge is about 0.32 and the two stones land at t = 0.41 and 0.59. Passing
      // level + t to PathPoint keeps them on the curve instead of the straight line between the
      // buttons.
      const float t = edge + (1.0f - 2.0f * edge) * (static_cast<float>(stone) + 0.5f) / static_cast<float>(stones);
      ui::Picture("Dot", path, MapSprite("dot"), {40.0f, 30.0f}, PathPoint(static_cast<float>(level) + t),
                  {0.5f, 0.0f});
    }
  }
}

// What the map's component refers to, built before it so that the level buttons start
// (and know their status) before the map reads them.
struct MapWidgets {
  engine::Text* coinText = nullptr;
  engine::Text* starText = nullptr;
  engine::GameObject* levels = nullptr;
  engine::RectTransform* scrollContent = nullptr;
};

// A click that reaches the loaded map, if any.
template <typename Action>
std::function<void()> OnMap(Action action) {
  // The map is looked up at the click, not captured, because these buttons are built before the
  // MapScene component exists. `action` is a pointer to one of its member functions without
  // arguments.
  return [action] {
    if (MapScene* map = MapScene::Find()) (map->*action)();
  };
}

// On screens wider than the map's path (landscape, tablets) the scenery of the first
// band, scaled to cover and washed pale, fills the sides so that the path never floats on
// black.
void BuildBackdrop(engine::GameObject* mapRoot) {
  engine::GameObject* frame = Stretched("Backdrop", mapRoot);
  engine::Image* scenery = ui::Picture("Scenery", frame, MapSprite("map_bg_1"), {720.0f, kTileHeight}, {0.0f, 0.0f});
  scenery->preserveAspect = false;
  auto* cover = scenery->gameObject()->AddComponent<BackgroundCoverFitter>();
  // The picture's own proportions, 720 / 1280 = 0.5625, from which the fitter can scale it to
  // cover without distortion.
  cover->m_AspectRatio = 720.0f / kTileHeight;
  engine::Image* wash = ui::Picture("Wash", frame, "", {0.0f, 0.0f}, {0.0f, 0.0f});
  engine::RectTransform::Of(wash->gameObject())->StretchToParent();
  // White at 45 percent opacity over the scenery; being created second, it lies on top.
  wash->color = {1.0f, 1.0f, 1.0f, 0.45f};
}

// Builds the vertical scroll view with the backgrounds, stones, buttons and pointer, and records
// in `map` the two objects that MapScene needs later.
void BuildScrolledMap(MapWidgets& map, engine::GameObject* mapRoot, int maxLevel, PopupOpener* levelPopup) {
  engine::GameObject* view = Stretched("ScrollView", mapRoot);
  auto* scrolling = view->AddComponent<engine::ScrollRect>();
  scrolling->horizontal = false;
  scrolling->movementType = engine::ScrollRect::MovementType::Clamped;
  engine::RectTransform* content = ui::Element("Content", view, {720.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.0f});
  // Anchor and pivot lie on the bottom edge, so position zero shows the start of the path and a
  // negative y pulls the content down to reveal higher levels. MapScene relies on this when it
  // limits its targets to at most 0.
  content->pivot = {0.5f, 0.0f};
  scrolling->content = content;
  map.scrollContent = content;

  auto* sizer = content->gameObject()->AddComponent<UIScrollContent>();
  // One further level spacing above the last button has to be covered by scenery.
  const float pathTop = LevelPlace(maxLevel).y + kLevelSpacing;
  // For 100 levels the last button is at 260 + 150 * 99 = 15110, pathTop is 15260, and 15260 /
  // 1280 rounds up to 12 tiles. The content then becomes 15360 + 400 = 15760 high.
  const int tiles = std::max(1, static_cast<int>(std::ceil(pathTop / kTileHeight)));
  for (int i = 0; i < tiles; ++i) {
    engine::Image* tile = ui::Picture("Background" + std::to_string(i + 1), content->gameObject(),
                                      MapSprite("map_bg_" + std::to_string(i % kMapBands + 1)), {720.0f, kTileHeight},
                                      {0.0f, kTileHeight * static_cast<float>(i)}, {0.5f, 0.0f});
    tile->preserveAspect = false;
    // With the pivot at the bottom, tile i starts exactly at i * 1280 and the tiles meet without
    // gap or overlap. The band number wraps after 8, so the ninth tile shows map_bg_1 again.
    engine::RectTransform::Of(tile->gameObject())->pivot = {0.5f, 0.0f};
    sizer->images.push_back(tile);
  }
  // Content as tall as the backgrounds plus the margin UIScrollContent adds at its start.
  content->sizeDelta.y = kTileHeight * static_cast<float>(tiles) + kTopMargin;

  // Created after the tiles so that stones and buttons lie above the scenery.
  engine::GameObject* levels = Stretched("Levels", content->gameObject());
  map.levels = levels;
  // The path has to be built before the buttons: its object takes child index 0.
  BuildPath(levels, maxLevel);
  for (int level = 1; level <= maxLevel; ++level) BuildLevelButton(levels, level, levelPopup);
  // Shares the buttons' bottom-centre anchor and comes after them, so level positions apply to it
  // directly and it is drawn on top. It carries the name that UILevel declares for it.
  ui::Picture(UILevel::kTargetPointerName, content->gameObject(), MapSprite("pointer"), {80.0f, 98.0f},
              {0.0f, 0.0f}, {0.5f, 0.0f});
}

// The level's top bar in the map's colours: the same band at the same height, so its
// sprite is drawn unsquashed, and three panels with their icon on the left end.
void BuildTopBar(MapWidgets& map, engine::GameObject* mapRoot) {
  engine::RectTransform* bar = ui::Element("TopBar", mapRoot, {0.0f, 200.0f}, {0.0f, 0.0f}, {0.0f, 1.0f});
  // Anchored to both upper corners with a width of 0, the bar spans its parent whatever the
  // screen's width, and the top pivot makes it hang 200 units down from the edge.
  bar->anchorMax = {1.0f, 1.0f};
  bar->pivot = {0.5f, 1.0f};
  engine::Image* band = bar->gameObject()->AddComponent<engine::Image>();
  band->sprite = UiSprite("topbar");
  // Makes the band catch touches, so a press between the panels does not reach a level button
  // scrolled beneath it.
  band->raycastTarget = true;
  // The panels sit on a centred strip 720 wide, so on wider screens they stay together while the
  // band stretches.
  engine::GameObject* strip = ui::Element("Strip", bar->gameObject(), {720.0f, 200.0f}, {0.0f, 0.0f})->gameObject();

  // The life bar comes from a shared builder with its own layout, so it is moved and resized here
  // to match the other two panels. If none is created, the bar simply has two panels.
  if (Life* life = CreateLifeBar(strip)) {
    auto* rect = engine::RectTransform::Of(life->gameObject());
    // Anchored to the strip's centre like its neighbours: life spans -340 to -120, stars -95 to 95
    // and coins 120 to 340, with gaps of 25.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->anchoredPosition = {-230.0f, 10.0f};
    rect->sizeDelta = {220.0f, 72.0f};
    // The heart on the panel's left end as the star and the coin sit on theirs.
    for (const char* onHeart : {"Heart", "LifeText"}) {
      // The parts are found by the names the life bar gives them; one that is absent is skipped
      // and keeps its place.
      engine::Transform* part = life->transform()->Find(onHeart);
      if (part != nullptr) engine::RectTransform::Of(part->gameObject())->anchoredPosition.x = -82.0f;
    }
    if (engine::Transform* timer = life->transform()->Find("TimerText")) {
      auto* box = engine::RectTransform::Of(timer->gameObject());
      box->anchoredPosition.x = 28.0f;
      box->sizeDelta.x = 140.0f;
    }
    // The shared life bar is not necessarily touchable, so its image is made a raycast target and
    // a button is added on the same object.
    auto* image = life->GetComponent<engine::Image>();
    if (image != nullptr) image->raycastTarget = true;
    auto* press = life->gameObject()->AddComponent<AnimatedButton>();
    press->targetGraphic = image;
    press->onClick().AddListener(OnMap(&MapScene::LifeButtonClick));
  }

  engine::Image* starBack = ui::Picture("Stars", strip, UiSprite("lifebar"), {190.0f, 72.0f}, {0.0f, 10.0f});
  starBack->preserveAspect = false;
  ui::Picture("StarIcon", starBack->gameObject(), UiSprite("star_gold"), {70.0f, 70.0f}, {-72.0f, 2.0f});
  map.starText = ui::Label("StarText", starBack->gameObject(), "0/0", {120.0f, 56.0f}, {22.0f, 2.0f}, 34, kWhite);

  AnimatedButton* coins = ui::Button("CoinBar", strip, UiSprite("lifebar"), {220.0f, 72.0f}, {230.0f, 10.0f},
                                     OnMap(&MapScene::CoinButtonClick));
  ui::Picture("CoinIcon", coins->gameObject(), UiSprite("coin"), {66.0f, 66.0f}, {-84.0f, 2.0f});
  map.coinText = ui::Label("CoinText", coins->gameObject(), "0", {110.0f, 56.0f}, {6.0f, 2.0f}, 34, kWhite);
  ui::Picture("Add", coins->gameObject(), MapSprite("add"), {48.0f, 48.0f}, {88.0f, 2.0f});
}

// Builds everything under the object named MapScene::kObjectName, the name MapScene::Find searches
// for, and then connects the component. The openers belong to the popup canvas, not the map's.
void BuildMap(engine::GameObject* canvas, engine::GameObject* popupCanvas) {
  engine::GameObject* mapRoot = Stretched(std::string(MapScene::kObjectName), canvas);
  PopupOpener* levelPopup = Opener("Level Opener", popupCanvas, kLevelPopup);
  PopupOpener* shopPopup = Opener("Shop Opener", popupCanvas, kShopPopupMap);
  PopupOpener* lifePopup = Opener("Life Opener", popupCanvas, LifePopup::TemplatePath);
  // Without a configuration the map is built with 100 levels.
  const int maxLevel = Configuration::instance != nullptr ? Configuration::instance->maxLevel : 100;
  MapWidgets widgets;
  // Backdrop, scrolled map, top bar and target button are created from back to front.
  BuildBackdrop(mapRoot);
  BuildScrolledMap(widgets, mapRoot, maxLevel, levelPopup);
  BuildTopBar(widgets, mapRoot);
  AnimatedButton* target = ui::Button("TargetButton", mapRoot, MapSprite("target_button"), {110.0f, 110.0f},
                                      {-80.0f, 90.0f}, OnMap(&MapScene::FoundTargetButtonClick));
  auto* corner = engine::RectTransform::Of(target->gameObject());
  // Once anchored to the lower right corner, the button's position (-80, 90) counts from there: 80
  // units in from the right and 90 up.
  corner->anchorMin = corner->anchorMax = {1.0f, 0.0f};

  // Added only after the widgets exist, and given them right away, because MapScene::Start already
  // writes the labels and reads the level positions.
  auto* map = mapRoot->AddComponent<MapScene>();
  map->levelPopup = levelPopup;
  map->shopPopup = shopPopup;
  map->lifePopup = lifePopup;
  map->coinText = widgets.coinText;
  map->starText = widgets.starText;
  map->levels = widgets.levels;
  map->scrollContent = widgets.scrollContent;
}

// A bottom button with its icon before the caption.
void IconButton(const std::string& name, engine::GameObject* group, std::string_view sprite, std::string caption,
                std::string_view icon, float x, int fontSize) {
  const Vec2 size{200.0f, 84.0f};
  // No click handler is passed: MapScene::BindEntryButtons finds these buttons by path and
  // attaches the clicks itself.
  ui::CaptionedButton button = ui::CaptionButton(name, group, sprite, std::move(caption), size, {x, 0.0f}, fontSize,
                                                 nullptr);
  ui::Picture("Icon", button.button->gameObject(), MapSprite(icon), {56.0f, 56.0f}, {-62.0f, 4.0f});
  // The words fill the face right of the icon, up to the rim, so two short words stay on one line.
  auto* words = engine::RectTransform::Of(button.caption->gameObject());
  // The icon covers -90 to -34 of the face and the words -37 to 97, within a half width of 100.
  words->sizeDelta = {134.0f, 56.0f};
  words->anchoredPosition = {30.0f, 4.0f};
}

// The online entry buttons, in the lower-left corner.
void BuildEntryButtons(engine::GameObject* canvas) {
  // Together with the canvas name "Canvas Setting", this name and the two below form the paths
  // kGiftButtonPath and kLogoutButtonPath. If one changed alone, FindButton would return null and
  // the button would stay without a click.
  engine::RectTransform* group = ui::Element("SettingsButton", canvas, {420.0f, 90.0f}, {230.0f, 80.0f}, {0.0f, 0.0f});
  IconButton("Gift", group->gameObject(), "button_pink", "Gift", "icon_gift", -105.0f, 34);
  // The longer caption gets the smaller font, 26 against 34, to fit the same box.
  IconButton("Logout", group->gameObject(), "button_blue", "Sign out", "icon_logout", 105.0f, 26);
}

// The title's letters with depth: a drop shadow, an ink outline (the same words set off in
// every direction) and the sunny face on top.
void TitleLetters(engine::GameObject* canvas, Vec2 at) {
  constexpr int kSize = 130;
  // Wide enough for the word on one line at this size; the badge behind is 640 wide.
  const Vec2 box{600.0f, 170.0f};
  constexpr engine::Color kOutline{0.165f, 0.106f, 0.27f, 1.0f};
  ui::Label("NameShadow", canvas, "Vantaro", box, {at.x, at.y - 12.0f}, kSize, {0.1f, 0.06f, 0.19f, 0.45f});
  constexpr float kRim = 6.0f;
  // Eight copies at steps of 0.785398 radians (45 degrees), each 6 units from the centre: the
  // first at (6, 0), the second at about (4.2, 4.2), the third at (0, 6). They come after the
  // shadow and before the face, which has to be drawn last.
  for (int k = 0; k < 8; ++k) {
    const float angle = static_cast<float>(k) * 0.785398f;
    ui::Label("NameOutline", canvas, "Vantaro", box, {at.x + kRim * std::cos(angle), at.y + kRim * std::sin(angle)},
              kSize, kOutline);
  }
  ui::Label("Name", canvas, "Vantaro", box, at, kSize, {1.0f, 0.83f, 0.23f, 1.0f});
}

// Builds the title screen from back to front: sky, badge, letters, tagline, toys and the Play
// button. The menu component must already exist, since the button keeps a reference to it.
void BuildTitle(engine::GameObject* canvas, MenuController* menu) {
  engine::Image* sky = ui::Picture("Background", canvas, MapSprite("title_bg"), {0.0f, 0.0f}, {0.0f, 0.0f});
  engine::RectTransform::Of(sky->gameObject())->StretchToParent();
  sky->preserveAspect = false;
  // The sky fills the canvas and catches touches, so presses beside the Play button go no further.
  sky->raycastTarget = true;
  ui::Picture("Logo", canvas, MapSprite("title_logo"), {640.0f, 300.0f}, {0.0f, 260.0f});
  TitleLetters(canvas, {0.0f, 268.0f});
  ui::Label("Tagline", canvas, "Tap. Blast. Smile!", {560.0f, 70.0f}, {0.0f, 70.0f}, 50, kWhite);
  // The toy pieces tumbling round the badge and under it.
  const struct {
    // The sprite path relative to "sprites/" and without its ".svg" ending; both are added in the
    // loop.
    const char* sprite;
    Vec2 at;
    float size;
    float angle;
  } toys[] = {{"board/items/red_box", {-270.0f, 440.0f}, 100.0f, -14.0f},
              {"board/items/blue_box", {270.0f, 450.0f}, 90.0f, 12.0f},
              {"board/items/green_box", {-290.0f, 110.0f}, 84.0f, 10.0f},
              {"board/items/yellow_box", {285.0f, 100.0f}, 96.0f, -10.0f},
              {"board/items/colorcone", {-150.0f, -100.0f}, 120.0f, -8.0f},
              {"board/items/purple_bomb", {0.0f, -80.0f}, 130.0f, 0.0f},
              {"board/items/orange_box", {150.0f, -100.0f}, 120.0f, 8.0f}};
  int count = 0;
  for (const auto& toy : toys) {
    engine::Image* piece = ui::Picture("Toy" + std::to_string(++count), canvas,
                                       "sprites/" + std::string(toy.sprite) + ".svg", {toy.size, toy.size}, toy.at);
    // The angle is in degrees around the z axis, so the piece tilts within the screen plane.
    piece->transform()->SetLocalEulerAngles({0.0f, 0.0f, toy.angle});
  }
  engine::Ref<MenuController> owner(menu);
  ui::CaptionButton("PlayButton", canvas, "button_green", "Play", {420.0f, 150.0f}, {0.0f, -300.0f}, 72, [owner] {
    if (owner) owner->PlayButtonClick();
  });
}

}  // namespace

// Registers the shared player and popup templates as well as the map's own. It may be called
// repeatedly, as RegisterMapScene and BuildMapScene both do.
void RegisterMapTemplates() {
  RegisterPlayerTemplates();
  RegisterPopupTemplates();
  Register(kLevelPopup, BuildLevelPopup);
  for (int type = 1; type <= 8; ++type) {
    const auto booster = static_cast<BOOSTER_TYPE>(type);
    // The builder is stored and runs after this loop has ended, so it captures the booster type by
    // value.
    Register(BoosterPurchaseTemplate(booster), [booster](engine::GameObject& root) { BuildBoosterPopup(root, booster); });
  }
  Register(kShopPopupMap, BuildMapShop);
  Register(kShopPopupPlay, BuildPlayShop);
}

void BuildMapScene() {
  RegisterMapTemplates();
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  // The sorting orders put the settings buttons above the map, the title above both and the popups
  // above everything else; the gap up to 10 leaves room for more canvases.
  engine::GameObject* mapCanvas = MakeCanvas("Canvas Map", 0);
  engine::GameObject* settingCanvas = MakeCanvas("Canvas Setting", 1);
  engine::GameObject* titleCanvas = MakeCanvas("Canvas Title", 2);
  // Has to exist before BuildMap, which parents its openers to it, and bears the name PopupOpener
  // declares for the popup canvas.
  engine::GameObject* popupCanvas = MakeCanvas(PopupOpener::kCanvasName, 10);
  BuildMap(mapCanvas, popupCanvas);
  BuildEntryButtons(settingCanvas);

  auto* menu = engine::GameObject::Create("MenuController")->AddComponent<MenuController>();
  // The menu gets all three canvases, including the two switched off below, so it can reach them
  // by pointer while they are inactive.
  menu->menuCanvas = titleCanvas;
  menu->mapCanvas = mapCanvas;
  menu->additionalCanvas = settingCanvas;
  BuildTitle(titleCanvas, menu);
  // The scene opens on the title alone. Both canvases are switched off only after their contents
  // are complete.
  mapCanvas->SetActive(false);
  settingCanvas->SetActive(false);
  // The level dialog's tutorial overlays open on it.
  BuildHelp(true);
}

void RegisterMapScene() {
  RegisterMapTemplates();
  // Skips a scene name already registered, so a repeated call leaves the first builder in place.
  if (!engine::SceneManager::IsRegistered(kMapSceneName)) {
    engine::SceneManager::Register(std::string(kMapSceneName), &BuildMapScene);
  }
}

}  // namespace game
