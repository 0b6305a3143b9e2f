/*
 * Builds the in-level user interface in code: dialogs and banners as templates, the heads-up
 * display as live objects. A template builder fills a root object with pictures, labels and
 * buttons; the win, lose and settings builders also add the component that runs the dialog and
 * store the widgets it updates in its fields. Their button handlers capture those components by
 * pointer, which works because both belong to the same popup. BuildPlayHud registers the templates
 * first, then creates the canvas under the name PopupOpener searches for, so dialogs opened later
 * land on it.
 */
#include "game/player/display/PopupTemplates.h"

#include <functional>
#include <string>

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/BoardTemplates.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/DialogTemplates.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/sound/MusicButton.h"
#include "game/player/display/Popup.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/sound/SoundButton.h"
#include "game/player/transitions/Transition.h"
#include "game/player/display/UILosePopup.h"
#include "game/player/display/UISettings.h"
#include "game/player/display/UISettingsPopup.h"
#include "game/player/display/UITarget.h"
#include "game/player/display/UITop.h"
#include "game/player/display/UIWinPopup.h"
#include "game/player/display/UiBuilding.h"

namespace game {
namespace {

using engine::Vec2;

using ui::Element;
using ui::kInk;
using ui::kWhite;
using ui::Label;
using ui::Picture;
using ui::UiSprite;

// Gives 0 when no StageLoader exists, so a title can still be built without a level.
int Stage() { return StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0; }

// Puts the transition on the popup's root, where it waits until a handler calls PerformTransition.
// The caller keeps the pointer for its buttons.
SceneTransition* MapTransition(engine::GameObject& root) {
  auto* toMap = root.AddComponent<SceneTransition>();
  toMap->scene = std::string(kMapSceneName);
  return toMap;
}

void BuildWinPopup(engine::GameObject& root) {
  auto* win = root.AddComponent<UIWinPopup>();
  win->levelText = ui::Dialog(root, {600.0f, 760.0f}, "Level");
  engine::GameObject* stars = Element("Stars", &root, {560.0f, 240.0f}, {0.0f, 175.0f})->gameObject();
  // The middle star is larger (190 against 150) and sits 30 units above its neighbours. Slot and
  // gold star share the same size and place in each column.
  const Vec2 places[3] = {{-170.0f, -15.0f}, {0.0f, 15.0f}, {170.0f, -15.0f}};
  const float sizes[3] = {150.0f, 190.0f, 150.0f};
  // Pointers to the popup's three star fields let the loop below store each gold star in the right
  // one.
  engine::Image** gold[3] = {&win->star1, &win->star2, &win->star3};
  for (int i = 0; i < 3; ++i) {
    // The grey slot is created before its gold star, so the star is drawn over it and the slot
    // shows wherever the star is hidden.
    Picture("Slot" + std::to_string(i + 1), stars, UiSprite("star_grey"), {sizes[i], sizes[i]}, places[i]);
    *gold[i] =
        Picture("Star" + std::to_string(i + 1), stars, UiSprite("star_gold"), {sizes[i], sizes[i]}, places[i]);
  }
  Label("Caption", &root, "Level complete!", {480.0f, 60.0f}, {0.0f, 20.0f}, 44);
  win->scoreText = Label("Score", &root, "Score: 0", {480.0f, 60.0f}, {0.0f, -50.0f}, 40);
  Picture("Coin", &root, UiSprite("coin"), {64.0f, 64.0f}, {-50.0f, -130.0f});
  win->bonusText =
      Label("Bonus", &root, "0", {140.0f, 60.0f}, {60.0f, -130.0f}, 44, kInk, engine::TextAnchor::MiddleLeft);
  SceneTransition* toMap = MapTransition(root);
  // MapAutoPopup runs before the transition is started; keep that order, since the transition
  // leaves this scene for the map.
  win->buttonText = ui::CaptionButton("Continue", &root, "button_green", "Continue", {300.0f, 110.0f},
                                      {0.0f, -270.0f}, 46, [win, toMap] {
                                        win->MapAutoPopup();
                                        toMap->PerformTransition();
                                      })
                        .caption;
}

// A wide button: its caption on the left half, and on the right a price tag (a coin and
// the price, at the caption's size) clear of the button's rounded end. Returns the price label.
engine::Text* PricedButton(engine::GameObject& root, const std::string& name, std::string_view sprite,
                           std::string caption, float y, std::function<void()> onClick) {
  ui::CaptionedButton priced =
      ui::CaptionButton(name, &root, sprite, std::move(caption), {460.0f, 120.0f}, {0.0f, y}, 42, std::move(onClick));
  engine::RectTransform* captionBox = priced.caption->rectTransform();
  // Offsets are from the button's centre, which reaches 230 to each side. The caption box is 230
  // wide around -90, so it spans -205 to 25; the tag is 160 wide around 110, so it spans 30 to
  // 190. That leaves 5 units between them and 40 before the right end. Changing one width means
  // moving the other.
  captionBox->sizeDelta = {230.0f, 80.0f};
  captionBox->anchoredPosition = {-90.0f, 4.0f};
  engine::GameObject* face = priced.button->gameObject();
  engine::Image* tag = Picture("PriceTag", face, UiSprite("price_tag"), {160.0f, 76.0f}, {110.0f, 4.0f});
  tag->preserveAspect = false;
  // Inside the 160-wide tag the coin spans -71 to -21 and the price box -20 to 64, so a longer
  // price has to fit in 84 units.
  Picture("Coin", tag->gameObject(), UiSprite("coin"), {50.0f, 50.0f}, {-46.0f, 0.0f});
  return Label("Cost", tag->gameObject(), "0", {84.0f, 56.0f}, {22.0f, 2.0f}, 42, kWhite);
}

// Lays out the lost-level dialog from top to bottom: wallet, offer, the two priced choices, then
// the free ways out. The wallet and price labels start at "0"; UILosePopup::Start writes the real
// numbers, so their pointers must be stored here.
void BuildLosePopup(engine::GameObject& root) {
  auto* lose = root.AddComponent<UILosePopup>();
  ui::Dialog(root, {600.0f, 760.0f}, "Out of moves");
  lose->toMap = MapTransition(root);
  engine::Image* walletBack = Picture("Wallet", &root, UiSprite("target_panel"), {240.0f, 76.0f}, {0.0f, 250.0f});
  walletBack->preserveAspect = false;
  engine::GameObject* wallet = walletBack->gameObject();
  Picture("Coin", wallet, UiSprite("coin"), {56.0f, 56.0f}, {-70.0f, 0.0f});
  lose->coinText = Label("Coins", wallet, "0", {130.0f, 56.0f}, {30.0f, 0.0f}, 40);
  // The way to more coins when the player is short of them for more moves.
  auto* shopOpener = engine::GameObject::Create("Shop Opener", &root)->AddComponent<PopupOpener>();
  // This opener gets no canvas here; it finds "Canvas" by name at its Start or when it opens the
  // shop.
  shopOpener->popupTemplate = std::string(kShopPopupPlay);
  lose->shopPopup = shopOpener;
  engine::Image* shop = Picture("ShopButton", wallet, "sprites/map/add.svg", {60.0f, 60.0f}, {150.0f, 0.0f});
  // Needed for the picture to receive the pointer, as it doubles as the button's face.
  shop->raycastTarget = true;
  auto* shopButton = shop->gameObject()->AddComponent<AnimatedButton>();
  shopButton->targetGraphic = shop;
  shopButton->onClick().AddListener([shopOpener] { shopOpener->OpenPopup(); });
  Label("Offer", &root, "Keep playing with 10 more moves?", {500.0f, 60.0f}, {0.0f, 165.0f}, 34);

  lose->keepCost = PricedButton(root, "Keep", "button_green", "+10 moves", 55.0f, [lose] { lose->KeepButtonClick(); });
  lose->skipCost =
      PricedButton(root, "Skip", "button_orange", "Skip level", -85.0f, [lose] { lose->SkipButtonClick(); });

  ui::CaptionButton("Replay", &root, "button_blue", "Replay", {240.0f, 100.0f}, {-130.0f, -240.0f}, 40,
                    [lose] { lose->ReplayButtonClick(); });
  // Replay and Map are 240 wide around -130 and 130, which leaves a 20-unit gap in the middle.
  ui::CaptionButton("Exit", &root, "button_pink", "Map", {240.0f, 100.0f}, {130.0f, -240.0f}, 40,
                    [lose] { lose->ExitButtonClick(); });
}

void BuildSettingsPopup(engine::GameObject& root) {
  auto* settings = root.AddComponent<UISettingsPopup>();
  ui::Dialog(root, {560.0f, 760.0f}, "Settings");
  // Stored in the component so that its handlers, and not the buttons themselves, decide when to
  // leave for the map.
  settings->toMap = MapTransition(root);
  ui::CaptionButton("Resume", &root, "button_green", "Resume", {340.0f, 110.0f}, {0.0f, 190.0f}, 46,
                    [settings] { settings->CloseButtonClick(); });
  ui::CaptionButton("Replay", &root, "button_blue", "Replay", {340.0f, 110.0f}, {0.0f, 50.0f}, 46,
                    [settings] { settings->Replay(); });
  ui::CaptionButton("Map", &root, "button_pink", "Map", {340.0f, 110.0f}, {0.0f, -90.0f}, 46,
                    [settings] { settings->GoToMap(); });
  // The two switches keep their stored value and their picture in step themselves.
  (void)SoundButton::Create(root, {-80.0f, -250.0f}, {110.0f, 110.0f});
  (void)MusicButton::Create(root, {80.0f, -250.0f}, {110.0f, 110.0f});
}

// Shows the current level's targets in one centred row. The level is read while the builder runs,
// and without a StageLoader the dialog ends with its title and caption.
void BuildTargetPopup(engine::GameObject& root) {
  engine::Text* title = ui::Dialog(root, {560.0f, 420.0f}, "Level");
  title->text = ui::LevelTitle(Stage());
  Label("Caption", &root, "Targets", {400.0f, 60.0f}, {0.0f, 90.0f}, 44);
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) return;
  // The four numbered target fields are copied into arrays so that one index picks the type,
  // amount and colour of the same target.
  const TARGET_TYPE types[4] = {level->target1Type, level->target2Type, level->target3Type, level->target4Type};
  const int amounts[4] = {level->target1Amount, level->target2Amount, level->target3Amount, level->target4Amount};
  const int colours[4] = {level->target1Color, level->target2Color, level->target3Color, level->target4Color};
  int shown = 0;
  // The targets in use are counted first because the row's left end depends on how many there are.
  for (int i = 0; i < 4; ++i) shown += types[i] != TARGET_TYPE::NONE ? 1 : 0;
  // Columns are 120 apart, so the row starts 60 left of centre for each column after the first:
  // one target sits at 0, three at -120, 0 and 120.
  float x = -60.0f * static_cast<float>(shown - 1);
  for (int i = 0; i < 4; ++i) {
    // An unused slot takes no column, as x moves on for shown targets alone. Object names keep the
    // slot number: with slots 1 and 3 in use, "Goal1" is at -60 and "Goal3" at 60.
    if (types[i] == TARGET_TYPE::NONE) continue;
    // A score target has its number where the other kinds have an icon.
    if (types[i] == TARGET_TYPE::SCORE) {
      Label("Goal" + std::to_string(i + 1), &root, std::to_string(amounts[i]), {120.0f, 90.0f}, {x, -10.0f}, 36);
    } else {
      // Created with no picture, because the sprite depends on the target's type and colour and is
      // set on the next line.
      engine::Image* icon = Picture("Goal" + std::to_string(i + 1), &root, "", {90.0f, 90.0f}, {x, -10.0f});
      icon->sprite = UITarget::IconSprite(types[i], colours[i]);
    }
    Label("Amount" + std::to_string(i + 1), &root, std::to_string(amounts[i]), {110.0f, 50.0f}, {x, -85.0f}, 36);
    x += 120.0f;
  }
}

// Builds the short in-play messages, which have no buttons and no dialog frame. The text box is
// 460 wide on a 600-wide ribbon, so a longer message needs a smaller font size.
void BuildBanner(engine::GameObject& root, const std::string& text, int fontSize) {
  engine::RectTransform* rect = engine::RectTransform::Of(&root);
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = {600.0f, 180.0f};
  // The Popup is added here and not left to PopupOpener so that it carries a fainter dimming,
  // alpha 0.25 against the default 0.6, which keeps the board visible behind the message.
  auto* popup = root.AddComponent<Popup>();
  popup->backgroundColor = {0.05f, 0.03f, 0.12f, 0.25f};
  Picture("Ribbon", &root, UiSprite("ribbon"), {600.0f, 160.0f}, {0.0f, 0.0f})->preserveAspect = false;
  Label("Text", &root, text, {460.0f, 100.0f}, {0.0f, 8.0f}, fontSize, kWhite);
}

// The first builder registered for a path wins: a template put there earlier stays, and the
// builder passed here is dropped.
void Register(std::string_view path, engine::Resources::TemplateBuilder builder) {
  if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(std::string(path), std::move(builder));
}

}  // namespace

// Reached from both BuildPlayHud and PopupOpener::OpenPopup, so an opener works whether or not the
// level screen was built first. A new popup path needs its line here, or the opener falls back to
// a placeholder.
void RegisterPopupTemplates() {
  Register(kWinPopup, BuildWinPopup);
  Register(kLosePopup, BuildLosePopup);
  Register(kSettingsPopup, BuildSettingsPopup);
  Register(kTargetPopup, BuildTargetPopup);
  Register(kCompletedPopup, [](engine::GameObject& root) { BuildBanner(root, "Targets done!", 60); });
  Register(kNoMatchesPopup, [](engine::GameObject& root) { BuildBanner(root, "No more matches!", 52); });
  Register(kPlus5MovesPopup, [](engine::GameObject& root) { BuildBanner(root, "+5 Moves", 64); });
  Register(kAmazingPopup, [](engine::GameObject& root) { BuildBanner(root, "Amazing!", 68); });
  Register(kExcellentPopup, [](engine::GameObject& root) { BuildBanner(root, "Excellent!", 68); });
  Register(kGreatPopup, [](engine::GameObject& root) { BuildBanner(root, "Great!", 68); });
  Register(Transition::kLoadingImage, [](engine::GameObject& root) {
    engine::RectTransform* rect = engine::RectTransform::Of(&root);
    rect->sizeDelta = {240.0f, 240.0f};
    auto* image = root.AddComponent<engine::Image>();
    image->sprite = UiSprite("loading");
    // The loading picture is for show and takes no pointer input.
    image->raycastTarget = false;
  });
}

void BuildPlayHud() {
  RegisterPopupTemplates();
  // The name has to match what PopupOpener looks up; with another name, openers that were given no
  // canvas would not find this one.
  engine::GameObject* canvasObject = engine::GameObject::Create(PopupOpener::kCanvasName);
  canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(10);
  auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {720.0f, 1280.0f};
  const int width = engine::Camera::screenWidth();
  const int height = engine::Camera::screenHeight();
  // Compares width / height with 720 / 1280 by cross-multiplying, which avoids a division. 1080 x
  // 1920 gives 1382400 on both sides and is not wide; 1920 x 1080 gives 2457600 against 777600 and
  // is. A height of zero counts as not wide.
  const bool wide = height > 0 && width * 1280 > height * 720;
  // 1 matches the height, 0 the width. On 1920 x 1080 the canvas is then 1280 units high and about
  // 2276 wide; on a tall screen it is 720 wide and at least 1280 high.
  scaler->matchWidthOrHeight = wide ? 1.0f : 0.0f;

  // Top bar: a full-width band; its contents sit in a centred 720-wide strip.
  engine::RectTransform* bar = Element("TopBar", canvasObject, {0.0f, 200.0f}, {0.0f, 0.0f}, {0.0f, 1.0f});
  // With the anchors on both top corners, a width of 0 means the canvas's full width, and the
  // pivot on the top edge makes the band hang 200 units down from it.
  bar->anchorMax = {1.0f, 1.0f};
  bar->pivot = {0.5f, 1.0f};
  engine::Image* band = bar->gameObject()->AddComponent<engine::Image>();
  band->sprite = UiSprite("topbar");
  band->raycastTarget = true;
  engine::GameObject* strip = Element("Strip", bar->gameObject(), {720.0f, 200.0f}, {0.0f, 0.0f})->gameObject();
  // Must exist before the progress stars are placed, because their positions come from its
  // progress1 to progress3.
  auto* top = bar->gameObject()->AddComponent<UITop>();
  Picture("MovesBadge", strip, UiSprite("badge"), {150.0f, 150.0f}, {-270.0f, 6.0f});
  Label("MovesCaption", strip, "Moves", {110.0f, 34.0f}, {-270.0f, 38.0f}, 26);
  top->movesText = Label("Moves", strip, "0", {110.0f, 64.0f}, {-270.0f, -8.0f}, 56);
  top->levelText = Label("Level", strip, "Level", {300.0f, 50.0f}, {0.0f, 56.0f}, 40, kWhite);
  Picture("BarBack", strip, UiSprite("bar_back"), {380.0f, 44.0f}, {0.0f, 2.0f})->preserveAspect = false;
  // Lies over the back at the same size and place. As a horizontally filled picture it starts
  // empty and is uncovered by raising fillAmount from 0 to 1.
  top->progess = Picture("BarFill", strip, UiSprite("bar_fill"), {380.0f, 44.0f}, {0.0f, 2.0f});
  top->progess->preserveAspect = false;
  top->progess->type = engine::Image::Type::Filled;
  top->progess->fillMethod = engine::Image::FillMethod::Horizontal;
  top->progess->fillAmount = 0.0f;
  engine::Image** marks[3] = {&top->progressStar1, &top->progressStar2, &top->progressStar3};
  const float at[3] = {top->progress1, top->progress2, top->progress3};
  // The bar runs from -190 to 190, so a share p lies at -190 + 380p: 0.5 gives 0. The third star
  // is pulled 14 units back from its share; at a share of 1 it would stand at 176 and not on the
  // bar's end at 190.
  for (int i = 0; i < 3; ++i) {
    *marks[i] = Picture("ProgressStar" + std::to_string(i + 1), strip, UiSprite("star_grey"), {52.0f, 52.0f},
                        {-190.0f + 380.0f * at[i] - (i == 2 ? 14.0f : 0.0f), 4.0f});
  }
  top->scoreText = Label("Score", strip, "0", {300.0f, 46.0f}, {0.0f, -52.0f}, 38, kWhite);

  // Settings button, right of the bar.
  engine::GameObject* settingsHolder = engine::GameObject::Create("Settings Opener", canvasObject);
  auto* settingsOpener = settingsHolder->AddComponent<PopupOpener>();
  settingsOpener->popupTemplate = std::string(kSettingsPopup);
  // Handing over the canvas directly spares this opener the search by name.
  settingsOpener->m_canvas = canvasObject;
  auto* settings = strip->AddComponent<UISettings>();
  settings->settingsPopup = settingsOpener;
  engine::Image* gear = Picture("SettingsButton", strip, UiSprite("gear"), {104.0f, 104.0f}, {278.0f, 6.0f});
  gear->raycastTarget = true;
  gear->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([settings] { settings->SettingsClick(); });

  // Target panel along the bottom of a portrait screen; a wide screen has the board there,
  // so the panel moves to the free space on the left.
  engine::RectTransform* panel = Element("TargetPanel", canvasObject, {520.0f, 130.0f}, {0.0f, 24.0f}, {0.5f, 0.0f});
  // With anchor and pivot both at the bottom centre, the 24 above is the gap between the panel and
  // the screen's lower edge.
  panel->pivot = {0.5f, 0.0f};
  if (wide) {
    // Anchors, pivot and position change together: the panel's left edge then sits 40 units from
    // the screen's left edge, centred in height. Changing the anchors alone would leave the pivot
    // at the bottom centre and push half the panel off screen.
    panel->anchorMin = panel->anchorMax = {0.0f, 0.5f};
    panel->pivot = {0.0f, 0.5f};
    panel->anchoredPosition = {40.0f, 0.0f};
  }
  engine::Image* panelBack = panel->gameObject()->AddComponent<engine::Image>();
  panelBack->sprite = UiSprite("target_panel_4");
  auto* targets = panel->gameObject()->AddComponent<UITarget>();
  // Addresses of UITarget's numbered fields, so that the loop can fill all four slots; each icon,
  // amount and tick must go to the same slot number.
  engine::Image** icons[4] = {&targets->target1, &targets->target2, &targets->target3, &targets->target4};
  engine::Text** amounts[4] = {&targets->target1Amount, &targets->target2Amount, &targets->target3Amount,
                               &targets->target4Amount};
  engine::Image** ticks[4] = {&targets->target1Tick, &targets->target2Tick, &targets->target3Tick,
                              &targets->target4Tick};
  for (int i = 0; i < 4; ++i) {
    // Slots start at -180 and step by UITarget's own spacing constant, so the layout here follows
    // the component if that spacing changes.
    const float x = -180.0f + UITarget::kSlotSpacing * static_cast<float>(i);
    // The index is one less than the number in the sprite's name: index 0 holds "target_panel_1",
    // index 3 "target_panel_4", the picture the panel starts with.
    targets->panelSprites[static_cast<std::size_t>(i)] = UiSprite("target_panel_" + std::to_string(i + 1));
    // The icon in the upper part, its amount (or, once met, the tick) centred under it.
    *icons[i] = Picture("Target" + std::to_string(i + 1), panel->gameObject(), "", {68.0f, 68.0f}, {x, 20.0f});
    *amounts[i] =
        Label("Amount" + std::to_string(i + 1), panel->gameObject(), "0", {110.0f, 40.0f}, {x, -36.0f}, 34);
    *ticks[i] = Picture("Tick" + std::to_string(i + 1), panel->gameObject(), UiSprite("tick"), {44.0f, 44.0f},
                        {x, -36.0f});
  }
}

}  // namespace game
