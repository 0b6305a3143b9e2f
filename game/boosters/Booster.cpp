/*
 * Runs the bar of in-level boosters: which buttons show, how they fit under the board, and what a
 * press does. A press either opens the purchase dialog, arms the booster on the board or cancels
 * it, and the board's events later report that it was used, which lowers the owned count. Most
 * methods look up a kind's widgets through PartsOf, whose entries may be null, and walk the shared
 * list of kinds. The board holds the armed booster, while this class mirrors it in the active
 * marks and in which buttons can be pressed.
 */
#include "game/boosters/Booster.h"

#include <string>
#include <variant>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/BoardFit.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/boosters/BoosterKinds.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/save/CoreData.h"
#include "game/tutorial/Help.h"

namespace game {
namespace {

int CurrentStage() { return StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0; }

// The levels whose tutorial ends when their booster starts working on a piece; the
// oven booster's level ends it when the swap starts.
bool EndsTutorialOnUse(int stage) { return stage == 7 || stage == 12 || stage == 15 || stage == 18; }
// Compared in OnLevelEvent when the swap starts, which is why this level is absent from the list
// above.
constexpr int kOvenTutorialLevel = 25;

// Does nothing at any other step, so help shown for another purpose stays up.
void HideTutorialAtStep2() {
  if (Help::instance != nullptr && Help::instance->step == 2) Help::instance->Hide();
}

void SetButtonInteractable(engine::GameObject* button, bool interactable) {
  if (button == nullptr) return;
  if (auto* pressable = button->GetComponent<AnimatedButton>()) pressable->SetInteractable(interactable);
}

}  // namespace

Booster* Booster::instance = nullptr;

// The first object to wake becomes the instance, and a later one destroys its own game object.
void Booster::Awake() {
  if (instance == nullptr) {
    instance = this;
  } else if (instance != this) {
    engine::Destroy(gameObject());
  }
}

void Booster::OnEnable() { AddBoardPresenter(this); }

void Booster::OnDisable() { RemoveBoardPresenter(this); }

void Booster::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the instance that stays in use.
  if (instance == this) instance = nullptr;
}

// Buttons are switched on before the layout runs, because ShownBoosters counts only those active
// in the hierarchy.
void Booster::Start() {
  if (!board) board = itemGrid::instance;
  const int stage = CurrentStage();
  for (const InLevelBoosterKind& kind : InLevelBoosterKinds()) {
    const Parts parts = PartsOf(kind.type);
    if (parts.button == nullptr) continue;
    parts.button->SetActive(false);
    if (parts.active != nullptr) parts.active->SetActive(false);
    // A kind whose shownFrom is 12 stays hidden at stage 11 and appears at stage 12. Its button
    // was switched off just above, so skipping it here is enough.
    if (kind.shownFrom > stage) continue;
    parts.button->SetActive(true);
    ShowAmount(kind.type, OwnedCount(kind.type));
  }
  LayOutShownButtons();
  MoveTutorialUnderBar();
  StartRoutine(FitAfterBoard(), "FitBesideBoard");
}

// FitBesideBoard measures where the board stands on the screen, so it runs after the board's fit
// delay and one more frame.
engine::Routine Booster::FitAfterBoard() {
  co_await engine::WaitForSeconds(kBoardFitDelaySeconds);
  co_await engine::NextFrame();
  FitBesideBoard();
}

// Scales the bar and places it in the gap under the board. If a needed object is missing or the
// canvas has no scale, it returns before changing anything.
void Booster::FitBesideBoard() {
  // Canvas units: the built height of the bar, the smallest it may shrink to, and the
  // gap it keeps to the board and to the panel under it.
  constexpr float kFullHeight = 112.0f;
  constexpr float kSmallestHeight = 68.0f;
  constexpr float kMargin = 2.0f;
  auto* bar = GetComponent<engine::RectTransform>();
  engine::RectTransform* canvas = bar != nullptr ? bar->parentRect() : nullptr;
  itemGrid* grid = board.get();
  const engine::Camera* camera = engine::Camera::main();
  if (bar == nullptr || canvas == nullptr || grid == nullptr || camera == nullptr || grid->nodes.empty()) return;
  // A wide screen has room at the board's side, where the bar stands already.
  if (bar->sizeDelta.y > bar->sizeDelta.x) return;
  // Pixels per canvas unit. It divides the room below, so a zero or negative value has to be
  // turned away first.
  const float pixelsPerUnit = canvas->screenMapping().scaleY;
  if (pixelsPerUnit <= 0.0f) return;

  // The board's fit leaves the bar's room between the board's bottom edge and the panel
  // under it (screen rows, pixels, y down); the bar stands in the middle of that room, so
  // that on tall screens it does not cling to one edge of a wide gap.
  const engine::Vec3 halfCell{0.0f, itemGrid::NodeSize * 0.5f, 0.0f};
  // The bottom row's cell centre less half a cell gives the board's lower edge, converted to
  // screen pixels.
  const float boardBottom = camera->WorldToScreenPoint(
      grid->transform()->TransformPoint(grid->NodeLocalPosition(grid->RowCount() - 1, 0) - halfCell)).y;
  const engine::GameObject* panel = engine::GameObject::Find(kTargetPanelName);
  const auto* panelRect = panel != nullptr ? panel->GetComponent<engine::RectTransform>() : nullptr;
  // Without a panel, the bottom of the screen serves as the lower limit.
  const float panelTop =
      panelRect != nullptr ? panelRect->ScreenRect().y : static_cast<float>(engine::Camera::screenHeight());
  const float room = (panelTop - boardBottom) / pixelsPerUnit - 2.0f * kMargin;
  // A gap of 220 pixels at 2 pixels per unit gives 110 - 4 = 106 units, so the scale is 106 / 112,
  // about 0.95. A gap of 400 pixels gives 196, held to 112 and scale 1. Below 68 units the bar
  // stops shrinking, even if the gap is smaller.
  const float height = std::clamp(room, kSmallestHeight, kFullHeight);
  const float centreY = (boardBottom + panelTop) * 0.5f;

  engine::Vec2 local;
  if (!canvas->ScreenPointToLocal({static_cast<float>(engine::Camera::screenWidth()) * 0.5f, centreY}, local)) return;
  const engine::UiRect area = canvas->rect();
  bar->anchorMin = bar->anchorMax = {0.5f, 0.0f};
  bar->pivot = {0.5f, 0.5f};
  // The anchor is the middle of the canvas's bottom edge, so the local y is measured from that
  // edge: -300 in a canvas whose rect starts at -640 becomes 340.
  bar->anchoredPosition = {0.0f, local.y - area.y};
  const float scale = height / kFullHeight;
  // The bar is scaled and its sizeDelta left alone, so the buttons shrink with it and the tests of
  // its longer side still give the same answer.
  transform()->SetLocalScale({scale, scale, 1.0f});
}

void Booster::LayOutShownButtons() {
  const auto* bar = GetComponent<engine::RectTransform>();
  const std::vector<BOOSTER_TYPE> shown = ShownBoosters();
  if (bar == nullptr || shown.empty()) return;
  // The shown buttons are spread evenly along the bar's longer side, centred on it.
  const bool vertical = bar->sizeDelta.y > bar->sizeDelta.x;
  const float length = vertical ? bar->sizeDelta.y : bar->sizeDelta.x;
  // The spacing divides by the number of kinds, not of shown buttons, so hiding some does not
  // spread the rest. With length 500 and five kinds it is 100, and three shown buttons stand at
  // -100, 0 and 100.
  const float spacing = length / static_cast<float>(InLevelBoosterKinds().size());
  for (std::size_t k = 0; k < shown.size(); ++k) {
    // ButtonOf cannot be null here, because ShownBoosters lists only kinds that have a button.
    auto* rect = ButtonOf(shown[k])->GetComponent<engine::RectTransform>();
    if (rect == nullptr) continue;
    const float offset = spacing * (static_cast<float>(k) - 0.5f * static_cast<float>(shown.size() - 1));
    // The vertical offset is negated so that the first button stands at the top.
    rect->anchoredPosition = vertical ? engine::Vec2{0.0f, -offset} : engine::Vec2{offset, 0.0f};
  }
}

void Booster::MoveTutorialUnderBar() {
  if (Help::instance == nullptr) return;
  const int stage = CurrentStage();
  int childIndex = 0;
  for (const InLevelBoosterKind& kind : InLevelBoosterKinds()) {
    if (kind.introductionLevel == stage) {
      engine::Transform* tutorial = Help::instance->transform();
      tutorial->SetParent(transform(), true);
      tutorial->SetSiblingIndex(childIndex);
      return;
    }
    // Hidden kinds are counted too, so the index is the kind's place in the full list and not
    // among the shown buttons.
    ++childIndex;
  }
}

// A type without a case gets a set of null pointers, so callers test the part they need before
// using it.
Booster::Parts Booster::PartsOf(BOOSTER_TYPE type) const {
  switch (type) {
    case BOOSTER_TYPE::SINGLE_BREAKER:
      return {singleBooster.get(), singleActive.get(), singleAmount.get(), singleBoosterPopup.get(), singlePlus.get()};
    case BOOSTER_TYPE::ROW_BREAKER:
      return {rowBooster.get(), rowActive.get(), rowAmount.get(), rowBoosterPopup.get(), rowPlus.get()};
    case BOOSTER_TYPE::COLUMN_BREAKER:
      return {columnBooster.get(), columnActive.get(), columnAmount.get(), columnBoosterPopup.get(), columnPlus.get()};
    case BOOSTER_TYPE::RAINBOW_BREAKER:
      return {rainbowBooster.get(), rainbowActive.get(), rainbowAmount.get(), rainbowBoosterPopup.get(),
              rainbowPlus.get()};
    case BOOSTER_TYPE::OVEN_BREAKER:
      return {ovenBooster.get(), ovenActive.get(), ovenAmount.get(), ovenBoosterPopup.get(), ovenPlus.get()};
    default: return {};
  }
}

// The kind stores a pointer to the CoreData getter for its count. An unknown kind or absent data
// counts as none owned, which sends a press to the purchase dialog.
int Booster::OwnedCount(BOOSTER_TYPE type) const {
  const InLevelBoosterKind* kind = FindInLevelBooster(type);
  const CoreData* data = CoreData::instance;
  return kind != nullptr && data != nullptr ? (data->*(kind->owned))() : 0;
}

void Booster::SingleBoosterClick() { BoosterClick(BOOSTER_TYPE::SINGLE_BREAKER); }
void Booster::RowBoosterClick() { BoosterClick(BOOSTER_TYPE::ROW_BREAKER); }
void Booster::ColumnBoosterClick() { BoosterClick(BOOSTER_TYPE::COLUMN_BREAKER); }
void Booster::RainbowBoosterClick() { BoosterClick(BOOSTER_TYPE::RAINBOW_BREAKER); }
void Booster::OvenBoosterClick() { BoosterClick(BOOSTER_TYPE::OVEN_BREAKER); }

// Shared by all five buttons. Presses are ignored while the board is busy or locked, before any
// sound or tutorial change.
void Booster::BoosterClick(BOOSTER_TYPE type) {
  itemGrid* grid = board.get();
  const InLevelBoosterKind* kind = FindInLevelBooster(type);
  if (grid == nullptr || kind == nullptr) return;
  if (grid->state != GAME_STATE::WAITING_USER_SWAP || grid->lockSwap) return;
  PlaySoundCue("ButtonClickAudio");
  grid->BoosterPressed(type);
  if (CurrentStage() == kind->introductionLevel && Help::instance != nullptr) {
    Help::instance->Hide();
    // On the level that introduces this booster, a press at step 1 moves the help on to step 2,
    // which is later closed when the booster is used.
    if (Help::instance->step == 1) Help::instance->ShowOverlay(kind->tutorialStep2, 2);
  }
  if (OwnedCount(type) <= 0) {
    ShowPopup(type);
  } else if (grid->booster != BOOSTER_TYPE::NONE) {
    // Any armed booster leads here. While one is armed, SetOthersInteractable has disabled the
    // other buttons, so the button pressed is normally the armed one.
    CancelBooster(type);
  } else {
    ActiveBooster(type);
  }
}

void Booster::ShowPopup(BOOSTER_TYPE check) {
  const Parts parts = PartsOf(check);
  itemGrid* grid = board.get();
  // The popup is checked before the board is paused; otherwise the board could wait for a dialog
  // that never opens.
  if (parts.popup == nullptr || grid == nullptr) return;
  // The purchase dialog hands the board back through PurchaseDialogClosed.
  if (!grid->PauseForBoosterPurchase()) return;
  parts.popup->OpenPopup();
}

void Booster::ActiveBooster(BOOSTER_TYPE check) {
  itemGrid* grid = board.get();
  // If the board refuses to arm the booster, the buttons stay as they were.
  if (grid == nullptr || !grid->ArmBooster(check)) return;
  if (engine::GameObject* active = PartsOf(check).active) active->SetActive(true);
  SetOthersInteractable(check, false);
}

void Booster::CancelBooster(BOOSTER_TYPE check) {
  if (itemGrid* grid = board.get()) grid->DisarmBooster();
  if (FindInLevelBooster(check) == nullptr) return;
  if (engine::GameObject* active = PartsOf(check).active) active->SetActive(false);
  SetOthersInteractable(check, true);
}

void Booster::SetOthersInteractable(BOOSTER_TYPE type, bool interactable) {
  for (const InLevelBoosterKind& kind : InLevelBoosterKinds()) {
    if (kind.type != type) SetButtonInteractable(PartsOf(kind.type).button, interactable);
  }
}

// Also called after a purchase and after a use, so the number and the two badges change together.
// An amount of 0 hides the count and shows the plus.
void Booster::ShowAmount(BOOSTER_TYPE type, int amount) {
  const Parts parts = PartsOf(type);
  if (parts.amount != nullptr) {
    parts.amount->text = std::to_string(amount);
    // The count sits in its badge; with none owned the "+" badge takes its place.
    if (engine::Transform* badge = parts.amount->transform()->parent()) badge->gameObject()->SetActive(amount > 0);
  }
  if (parts.plus != nullptr) parts.plus->SetActive(amount <= 0);
}

void Booster::PurchaseDialogClosed(BOOSTER_TYPE type, bool bought, int amount) {
  // The board goes back to waiting whether or not something was bought, and before the booster is
  // armed. A purchase then arms the booster at once, without a second press.
  if (itemGrid* grid = board.get()) (void)grid->ReturnToState(GAME_STATE::WAITING_USER_SWAP);
  if (!bought) return;
  ShowAmount(type, amount);
  ActiveBooster(type);
}

// Runs when the board reports a booster as spent. The selection is cleared first, then one is
// taken from the saved count; if nothing could be taken, the shown number stays.
void Booster::BoosterComplete(BOOSTER_TYPE used) {
  const InLevelBoosterKind* kind = FindInLevelBooster(used);
  if (kind == nullptr) return;
  CancelBooster(used);
  if (CoreData* data = CoreData::instance) {
    if (const auto left = SpendOneBooster(*data, kind->owned, kind->save)) ShowAmount(used, *left);
  }
  // The oven is left out because its tutorial ends earlier, at OvenSwapStarted.
  if (used != BOOSTER_TYPE::OVEN_BREAKER && EndsTutorialOnUse(CurrentStage())) HideTutorialAtStep2();
}

void Booster::OnLevelEvent(const LevelEvent& event) {
  if (const auto* spent = std::get_if<BoosterSpent>(&event)) {
    BoosterComplete(spent->type);
  } else if (std::holds_alternative<OvenSwapStarted>(event)) {
    if (CurrentStage() == kOvenTutorialLevel) HideTutorialAtStep2();
  }
}

engine::GameObject* Booster::ButtonOf(BOOSTER_TYPE type) const { return PartsOf(type).button; }

std::vector<BOOSTER_TYPE> Booster::ShownBoosters() const {
  std::vector<BOOSTER_TYPE> shown;
  for (const InLevelBoosterKind& kind : InLevelBoosterKinds()) {
    const engine::GameObject* button = PartsOf(kind.type).button;
    if (button != nullptr && button->activeInHierarchy()) shown.push_back(kind.type);
  }
  return shown;
}

// Gives the centre of a button in screen pixels, or nothing if the button is hidden, cannot be
// pressed or has no rectangle. An area starting at x 40 with width 100 gives x 90.
std::optional<engine::Vec2> Booster::PressablePoint(BOOSTER_TYPE type) const {
  engine::GameObject* button = PartsOf(type).button;
  if (button == nullptr || !button->activeInHierarchy()) return std::nullopt;
  const auto* pressable = button->GetComponent<AnimatedButton>();
  if (pressable == nullptr || !pressable->interactable || !pressable->IsInteractable()) return std::nullopt;
  const auto* rect = button->GetComponent<engine::RectTransform>();
  if (rect == nullptr) return std::nullopt;
  const engine::PixelRect area = rect->ScreenRect();
  return engine::Vec2{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
}

}  // namespace game

namespace game {

// Adds up the open counts of the kinds' popups; a kind without a popup adds nothing.
int Booster::PurchaseDialogsOpened() const {
  int opened = 0;
  for (const InLevelBoosterKind& kind : InLevelBoosterKinds()) {
    if (const PopupOpener* popup = PartsOf(kind.type).popup) opened += popup->openCount();
  }
  return opened;
}

}  // namespace game
