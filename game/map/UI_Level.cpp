/*
 * Fills the level dialog when it starts and answers its buttons. SlotOf gathers the widgets,
 * flags, owned count and required level of one booster, so the same methods serve all three. Start
 * clears the booster choices and draws each slot through ShowSlot, which also records whether the
 * slot is unlocked; BeginBoosterClick relies on that record. A choice lives as a flag in
 * Configuration, and the play button takes a life through the life bar before it starts the
 * transition.
 */
#include "game/map/UI_Level.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/StageLoader.h"
#include "game/common/Configuration.h"
#include "game/map/MapScene.h"
#include "game/map/MapUi.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/lives/Life.h"
#include "game/player/save/CoreData.h"
#include "game/player/sound/SFXManager.h"
#include "game/player/transitions/Transition.h"
#include "game/tutorial/Help.h"

namespace game {
namespace {

int Stage() { return StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0; }

// The number's parent is the badge it sits on; both go when a slot is locked.
void ShowNumberBadge(engine::Text* number, bool shown) {
  if (number == nullptr) return;
  if (engine::Transform* badge = number->transform()->parent()) badge->gameObject()->SetActive(shown);
}

}  // namespace

UI_Level* UI_Level::Find() {
  engine::GameObject* dialog = engine::GameObject::Find(kObjectName);
  return dialog != nullptr ? dialog->GetComponent<UI_Level>() : nullptr;
}

// Builds a fresh view on each call: the owned count and required level are copied, while available
// and selected point at the live flags, so writing through them changes the dialog and
// Configuration. Numbers other than 1 and 2 give slot 3, so callers must keep to 1..3.
UI_Level::Slot UI_Level::SlotOf(int booster) {
  Configuration* config = Configuration::instance;
  const CoreData* data = CoreData::instance;
  // Gives selected a target when there is no Configuration, so it can be dereferenced without a
  // null check.
  static bool unused = false;
  switch (booster) {
    case 1:
      return {tick1, add1, number1, beginBooster1Popup, &avaialbe1, booster1, locked1, lockedText1,
              config != nullptr ? &config->beginFiveMoves : &unused, data != nullptr ? data->GetBeginFiveMoves() : 0,
              config != nullptr ? config->beginFiveMovesLevel : 0};
    case 2:
      return {tick2, add2, number2, beginBooster2Popup, &avaialbe2, booster2, locked2, lockedText2,
              config != nullptr ? &config->beginRainbow : &unused, data != nullptr ? data->GetBeginRainbow() : 0,
              config != nullptr ? config->beginRainbowLevel : 0};
    default:
      return {tick3, add3, number3, beginBooster3Popup, &avaialbe3, booster3, locked3, lockedText3,
              config != nullptr ? &config->beginBombBreaker : &unused,
              data != nullptr ? data->GetBeginBombBreaker() : 0, config != nullptr ? config->beginBombBreakerLevel : 0};
  }
}

void UI_Level::Start() {
  const int stage = Stage();
  if (levelText != nullptr) levelText->text = "Level " + std::to_string(stage);
  // No booster starts out chosen, which matches the ticks that ShowSlot hides below.
  if (Configuration* config = Configuration::instance) {
    config->beginFiveMoves = false;
    config->beginRainbow = false;
    config->beginBombBreaker = false;
  }
  const int stars = CoreData::instance != nullptr ? CoreData::instance->GetLevelStar(stage) : 0;
  // With 2 stars the first two images show and the third is hidden; a count outside 1..3 shows
  // none.
  mapui::SetShown(star1, stars >= 1 && stars <= 3);
  mapui::SetShown(star2, stars >= 2 && stars <= 3);
  mapui::SetShown(star3, stars == 3);
  if (targetText != nullptr && StageLoader::instance != nullptr) targetText->text = StageLoader::instance->targetlbl;
  for (int booster = 1; booster <= 3; ++booster) ShowSlot(booster, stage);
}

void UI_Level::ShowSlot(int booster, int stage) {
  const Slot slot = SlotOf(booster);
  // A required level of 10 locks the slot at stage 9 and opens it at stage 10.
  const bool locked = stage < slot.requiredLevel;
  *slot.available = !locked;
  if (locked) {
    if (slot.number != nullptr) slot.number->text = "0";
    ShowNumberBadge(slot.number, false);
    mapui::SetShown(slot.add, false);
    mapui::SetShown(slot.tick, false);
    mapui::SetShown(slot.image, false);
    mapui::SetShown(slot.locked, true);
    if (slot.lockedText != nullptr) slot.lockedText->text = "Require\nLevel " + std::to_string(slot.requiredLevel);
    return;
  }
  mapui::SetShown(slot.locked, false);
  if (slot.number != nullptr) slot.number->text = slot.owned > 0 ? std::to_string(slot.owned) : "0";
  mapui::SetShown(slot.add, slot.owned <= 0);
  mapui::SetShown(slot.tick, false);
}

void UI_Level::BeginBoosterClick(int booster) {
  if (booster < 1 || booster > 3) return;
  const Slot slot = SlotOf(booster);
  // The flag is false until ShowSlot has run, so earlier clicks do nothing.
  if (!*slot.available) return;
  const int stage = Stage();
  // Comes before the owned check, so the help step is dismissed even when the click leads to the
  // purchase popup.
  if (Help* help = Help::instance; help != nullptr && help->step == 1 && (stage == 10 || stage == 20 || stage == 23)) {
    help->SelfDisactive();
  }
  if (slot.owned < 1) {
    if (slot.popup != nullptr) slot.popup->OpenPopup();
    return;
  }
  *slot.selected = !*slot.selected;
  // Tick and number take turns. Choosing only flips the flag; the owned count is not reduced here.
  mapui::SetShown(slot.tick, *slot.selected);
  mapui::SetShown(slot.number, !*slot.selected);
}

// Changes only the display; a later click reads the owned count again from CoreData, not from this
// amount.
void UI_Level::ShowBought(int booster, int amount) {
  const Slot slot = SlotOf(booster);
  if (slot.number != nullptr) slot.number->text = std::to_string(amount);
  mapui::SetShown(slot.add, false);
}

void UI_Level::PlayButtonClick() {
  ButtonClickAudio();
  const Configuration* config = Configuration::instance;
  // A missing Configuration counts as having no lives left.
  if (config == nullptr || config->life <= 0) {
    if (MapScene* map = MapScene::Find()) map->LifeButtonClick();
    return;
  }
  if (Life* bar = Life::FindLifeBar()) bar->ReduceLife(1);
  if (transition != nullptr) transition->PerformTransition();
}

void UI_Level::ButtonClickAudio() { SFXManager::instance().PlaySingleSound("ButtonClickAudio"); }

}  // namespace game
