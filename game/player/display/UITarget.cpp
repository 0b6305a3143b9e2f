/*
 * Fills up to four goal slots from the loaded level, then counts them down as board events arrive.
 * Start sets up each slot, spreads the visible ones across the panel and places their world
 * points; LateUpdate repeats that last step every frame. No separate counter exists: the amount
 * left lives in the label's text, which UpdateTargetAmount parses, lowers and writes back. The
 * component is registered as a board presenter from OnEnable to OnDisable.
 */
#include "game/player/display/UITarget.h"

#include <charconv>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/BoardTemplates.h"
#include "game/board/StageLoader.h"
#include "game/common/Configuration.h"
#include "game/common/PieceTemplates.h"

namespace game {
namespace {

// A target colour or number that names no piece kind shows no icon.
std::string IconTemplate(ITEM_TYPE kind) {
  const PieceTemplate* piece = FindPieceTemplate(kind);
  return piece != nullptr ? std::string(piece->path) : std::string();
}

void SetShown(engine::Component* widget, bool shown) {
  if (widget != nullptr) widget->gameObject()->SetActive(shown);
}

}  // namespace

// Maps a goal to its template path and scale; `color` matters only for ITEM and COLLECTIBLE. NONE
// and SCORE have no case of their own and get the empty look from the default.
UITarget::IconLook UITarget::IconFor(TARGET_TYPE type, int color) {
  switch (type) {
    case TARGET_TYPE::ITEM:
      return {IconTemplate(BoxKindOfColour(color)), 1.0f};
    case TARGET_TYPE::BREAKABLE: return {std::string(Configuration::Breakable()), 1.0f};
    case TARGET_TYPE::WAFFLE: return {std::string(Configuration::Waffle1()), 0.75f};
    case TARGET_TYPE::COLLECTIBLE:
      return {IconTemplate(CollectibleKindOfNumber(color)), 1.0f};
    case TARGET_TYPE::COLUMN_ROW_BREAKER: return {std::string(Configuration::ColumnRowBreaker()), 0.0f};
    case TARGET_TYPE::BOMB_BREAKER: return {std::string(Configuration::GenericBombBreaker()), 0.0f};
    case TARGET_TYPE::X_BREAKER: return {std::string(Configuration::GenericXBreaker()), 0.0f};
    case TARGET_TYPE::LOCK: return {std::string(Configuration::Lock1()), 0.75f};
    case TARGET_TYPE::COLORCONE: return {std::string(Configuration::ItemColorCone()), 0.0f};
    case TARGET_TYPE::ROCKET: return {std::string(Configuration::RocketGeneric()), 0.0f};
    case TARGET_TYPE::TOYMINE: return {std::string(Configuration::ToyMine1()), 0.0f};
    case TARGET_TYPE::ROCK_CANDY: return {std::string(Configuration::LegoBoxGeneric()), 0.0f};
    default: return {"", 0.0f};
  }
}

std::string UITarget::IconSprite(TARGET_TYPE type, int color) {
  const IconLook look = IconFor(type, color);
  if (look.templatePath.empty()) return {};
  // Registration comes before the lookup, because TemplateSprite is asked about a board template
  // on the next line.
  RegisterBoardTemplates();
  std::string sprite = TemplateSprite(look.templatePath);
  if (!sprite.empty()) return sprite;
  // Reached when the template yields no sprite. ITEM has no fallback picture here, so it returns
  // empty and SetUpSlot keeps the sprite the icon already has. A COLLECTIBLE with number 3 gets
  // "toy_3.svg".
  switch (type) {
    case TARGET_TYPE::BREAKABLE: return "sprites/board/blockers/breakable.svg";
    case TARGET_TYPE::WAFFLE: return "sprites/board/waffles/waffle_1.svg";
    case TARGET_TYPE::COLLECTIBLE: return "sprites/board/toys/toy_" + std::to_string(color) + ".svg";
    case TARGET_TYPE::COLUMN_ROW_BREAKER: return "sprites/board/generic/column_row.svg";
    case TARGET_TYPE::BOMB_BREAKER: return "sprites/board/generic/bomb.svg";
    case TARGET_TYPE::X_BREAKER: return "sprites/board/generic/cross.svg";
    case TARGET_TYPE::LOCK: return "sprites/board/lock.svg";
    case TARGET_TYPE::COLORCONE: return "sprites/board/items/colorcone.svg";
    case TARGET_TYPE::ROCKET: return "sprites/board/generic/rocket.svg";
    case TARGET_TYPE::TOYMINE: return "sprites/board/blockers/toymine_1.svg";
    case TARGET_TYPE::ROCK_CANDY: return "sprites/board/generic/rock_candy.svg";
    default: return {};
  }
}

UITarget::Slot UITarget::SlotAt(int slot) const {
  switch (slot) {
    case 1: return {target1, target1Amount, target1Tick};
    case 2: return {target2, target2Amount, target2Tick};
    case 3: return {target3, target3Amount, target3Tick};
    case 4: return {target4, target4Amount, target4Tick};
    // A number outside 1..4 gives three null widgets, which the callers' null checks turn into no
    // action.
    default: return {nullptr, nullptr, nullptr};
  }
}

void UITarget::Start() {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) {
    // Type NONE hides the icon, amount and tick of each slot. The panel is not fitted on this path
    // and keeps its width and background.
    for (int slot = 1; slot <= 4; ++slot) SetUpSlot(slot, TARGET_TYPE::NONE, 0, 0);
    return;
  }
  RegisterBoardTemplates();
  SetUpSlot(1, level->target1Type, level->target1Amount, level->target1Color);
  SetUpSlot(2, level->target2Type, level->target2Amount, level->target2Color);
  SetUpSlot(3, level->target3Type, level->target3Amount, level->target3Color);
  SetUpSlot(4, level->target4Type, level->target4Amount, level->target4Color);
  // Must follow all four SetUpSlot calls, since it finds the goals to place by their active icons.
  // LateUpdate comes after it in turn, so that the world points already match the moved icons in
  // the first frame.
  FitPanelToShownSlots();
  LateUpdate();
}

void UITarget::FitPanelToShownSlots() {
  std::vector<Slot> shown;
  for (int slot = 1; slot <= 4; ++slot) {
    const Slot widgets = SlotAt(slot);
    if (widgets.icon != nullptr && widgets.icon->gameObject()->activeSelf()) shown.push_back(widgets);
  }
  const float count = static_cast<float>(shown.size());
  for (std::size_t k = 0; k < shown.size(); ++k) {
    // Centres the row on 0: three slots land at -120, 0 and 120, two at -60 and 60.
    const float x = (static_cast<float>(k) - (count - 1.0f) * 0.5f) * kSlotSpacing;
    engine::RectTransform* icon = engine::RectTransform::Of(shown[k].icon->gameObject());
    // The amount and tick move by the icon's shift rather than to `x`, which keeps their designed
    // offsets from the icon.
    const float shift = x - icon->anchoredPosition.x;
    for (engine::Component* widget : {static_cast<engine::Component*>(shown[k].icon),
                                      static_cast<engine::Component*>(shown[k].amount),
                                      static_cast<engine::Component*>(shown[k].tick)}) {
      if (widget != nullptr) engine::RectTransform::Of(widget->gameObject())->anchoredPosition.x += shift;
    }
  }
  // Three goals give 3 * 120 + 2 * 20 = 400 units; no goals leave just the two margins.
  engine::RectTransform::Of(gameObject())->sizeDelta.x = count * kSlotSpacing + 2.0f * kPanelMargin;
  auto* background = GetComponent<engine::Image>();
  if (background == nullptr) return;
  background->SetEnabled(!shown.empty());
  // Entry 0 is the picture for one goal, hence the count minus one; the empty check must come
  // first, or the index would wrap below zero.
  if (!shown.empty() && !panelSprites[shown.size() - 1].empty()) background->sprite = panelSprites[shown.size() - 1];
}

void UITarget::SetUpSlot(int slot, TARGET_TYPE type, int amount, int color) {
  const Slot widgets = SlotAt(slot);
  const IconLook look = IconFor(type, color);
  const bool shown = type != TARGET_TYPE::NONE && type != TARGET_TYPE::SCORE && (!look.templatePath.empty() || look.scale > 0.0f);
  SetShown(widgets.icon, shown);
  SetShown(widgets.amount, shown);
  // The tick starts hidden even for a shown goal; UpdateTargetAmount brings it up.
  SetShown(widgets.tick, false);
  if (!shown) return;
  if (widgets.icon != nullptr) {
    const std::string sprite = IconSprite(type, color);
    if (!sprite.empty()) widgets.icon->sprite = sprite;
    if (look.scale > 0.0f) widgets.icon->transform()->SetLocalScale({look.scale, look.scale, 0.0f});
  }
  if (widgets.amount != nullptr) widgets.amount->text = std::to_string(amount);
}

void UITarget::OnEnable() { AddBoardPresenter(this); }

void UITarget::OnDisable() { RemoveBoardPresenter(this); }

void UITarget::OnLevelEvent(const LevelEvent& event) {
  // The event's `order` is used directly as the slot number, counted from 1.
  if (const auto* counted = std::get_if<TargetCounted>(&event)) UpdateTargetAmount(counted->order);
}

// Works from the label's own text: "3" becomes "2", and "1" becomes "0", which swaps the label for
// the tick. The icon stays active after that, so a further event lowers the hidden text below 0
// and leaves the tick showing.
void UITarget::UpdateTargetAmount(int target) {
  const Slot widgets = SlotAt(target);
  if (widgets.amount == nullptr || widgets.icon == nullptr || !widgets.icon->gameObject()->activeSelf()) return;
  int value = 0;
  const std::string& text = widgets.amount->text;
  // from_chars leaves `value` untouched when the text does not start with a number, so such a
  // label counts from 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  --value;
  widgets.amount->text = std::to_string(value);
  if (value <= 0) {
    SetShown(widgets.amount, false);
    SetShown(widgets.tick, true);
  }
}

int UITarget::ShownAmount(int slot) const {
  const Slot widgets = SlotAt(slot);
  // Checks the whole hierarchy, so a label under a hidden panel also reads as -1. Text without a
  // leading number gives -1 too, through the initial value.
  if (widgets.amount == nullptr || !widgets.amount->gameObject()->activeInHierarchy()) return -1;
  int value = -1;
  const std::string& text = widgets.amount->text;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void UITarget::LateUpdate() {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  for (int slot = 1; slot <= 4; ++slot) {
    engine::Image* icon = SlotAt(slot).icon;
    if (icon == nullptr) continue;
    const engine::PixelRect rect = engine::RectTransform::Of(icon->gameObject())->ScreenRect();
    // The centre of the icon's pixel rectangle is turned into a world point: a rectangle at x 100,
    // 60 wide, gives pixel x 130. Doing this each frame follows changes of camera or layout.
    engine::Vec3 world = camera->ScreenToWorldPoint({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
    // Drops the depth that comes from the camera, so the icon's point lies in the plane z = 0.
    world.z = 0.0f;
    icon->transform()->SetPosition(world);
  }
}

}  // namespace game
