/*
 * Sets up one level button and opens its dialog. Start compares the button's place among its
 * siblings with the opened level in CoreData and settles status, background, stars, pointer and
 * glow from that. LevelClick relies on that status, loads the level through the shared
 * StageLoader, and only then opens the popup and schedules the help.
 */
#include "game/map/UILevel.h"

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/StageLoader.h"
#include "game/common/Configuration.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/save/CoreData.h"
#include "game/player/sound/SFXManager.h"
#include "game/tutorial/Help.h"

namespace game {

std::string UILevel::LevelUnavailableText(int level) {
  return "Level " + std::to_string(level) + " is not available yet.";
}

std::string UILevel::LevelDamagedText(int level) {
  return "Level " + std::to_string(level) + " could not be loaded.";
}

bool LoadLevelForDialog(int level) {
  StageLoader* loader = StageLoader::instance;
  if (loader == nullptr) {
    engine::log::Error("the map has no level loader to open level " + std::to_string(level));
    return false;
  }
  // LoadLevel takes no argument, so the level is handed over through Stage, which has to be set
  // first.
  loader->Stage = level;
  if (loader->LoadLevel()) return true;
  // The "could not be loaded" text needs both an error and a file that was found; with no error
  // object the player reads "not available yet".
  const auto& error = loader->LastLoadError();
  engine::log::Error("the map could not load level " + std::to_string(level) +
                     (error ? ": " + error->Message() : std::string()));
  // A level that ships no file is still to come; a faulty file is a fault of this one
  // level, and every other level still opens.
  FloatingTextManager::Show(loader->LastLoadFoundNoFile() || !error ? UILevel::LevelUnavailableText(level)
                                                                    : UILevel::LevelDamagedText(level));
  return false;
}

void UILevel::Start() {
  // The order of the siblings is the numbering: an object inserted before or between the buttons
  // would renumber those after it.
  level = transform()->GetSiblingIndex();
  if (number != nullptr) number->text = std::to_string(level);
  const CoreData* data = CoreData::instance;
  const Configuration* config = Configuration::instance;
  // Without player data the status keeps its default LOCKED, so a click gives only the sound.
  if (data == nullptr) return;
  // With level 5 opened, button 4 shows its stars, 5 becomes the current one, and 6 matches
  // neither branch and stays locked.
  const int opened = data->GetOpendedLevel();
  if (level == opened) {
    status = MAP_LEVEL_STATUS::CURRENT;
    if (background != nullptr) background->sprite = currentBackgroundSprite;
    // The current level shows stars only when it is also the last one, maxLevel.
    if (config != nullptr && level == config->maxLevel) ShowStars(data->GetLevelStar(level));
    PlaceTargetPointer();
    PulseGlow();
  } else if (level < opened) {
    status = MAP_LEVEL_STATUS::OPENED;
    if (background != nullptr) background->sprite = openedBackgroundSprite;
    ShowStars(data->GetLevelStar(level));
  }
}

void UILevel::ShowStars(int stars) {
  // Zero stars leaves the three images untouched; 2 stars gives gold, gold, grey.
  if (stars < 1 || stars > 3) return;
  engine::Image* images[3] = {star1, star2, star3};
  for (int i = 0; i < 3; ++i) {
    if (images[i] == nullptr) continue;
    images[i]->gameObject()->SetActive(true);
    images[i]->sprite = i < stars ? starGoldSprite : starGreySprite;
  }
}

void UILevel::PlaceTargetPointer() {
  engine::GameObject* pointer = engine::GameObject::Find(kTargetPointerName);
  if (pointer == nullptr) return;
  // An earlier bob would go on writing anchoredPosition and pull the pointer back to its old base.
  engine::KillAllTweens(pointer);
  pointer->transform()->SetParent(transform()->parent());
  auto* rect = engine::RectTransform::Of(pointer);
  const engine::Vec2 at = engine::RectTransform::Of(gameObject())->anchoredPosition;
  const engine::Vec2 base{at.x, at.y + kPointerHeight};
  // The position is measured from the anchors, so the pointer needs the button's anchors for the
  // copied coordinates to mean the same place. A button at y 300 gives a base of 400 and a bob
  // between 400 and 420.
  rect->anchorMin = rect->anchorMax = engine::RectTransform::Of(gameObject())->anchorMin;
  rect->anchoredPosition = base;
  // Drawn above the buttons that follow it in the path.
  pointer->transform()->SetSiblingIndex(transform()->parent()->childCount() - 1);
  // The callback runs long after this method returns, so it tests the reference before each write.
  engine::Ref<engine::RectTransform> moved(rect);
  engine::Tweens::Value(pointer, 0.0f, kPointerBob, kPointerBobSeconds,
                        [moved, base](float offset) {
                          if (moved) moved->anchoredPosition = {base.x, base.y + offset};
                        })
      .SetEase(engine::Linear)
      .SetLoops(engine::LoopType::PingPong);
}

void UILevel::PulseGlow() {
  if (glow == nullptr) return;
  glow->SetActive(true);
  engine::Tweens::ScaleTo(glow, {kGlowPulse, kGlowPulse, 1.0f}, kGlowPulseSeconds)
      .SetEase(engine::EaseInOutSine)
      .SetLoops(engine::LoopType::PingPong);
}

void UILevel::LevelClick() {
  SFXManager::instance().PlaySingleSound("ButtonClickAudio");
  if (status == MAP_LEVEL_STATUS::LOCKED) return;
  // A level that fails to load ends the click here, so the dialog does not open on it.
  if (!LoadLevelForDialog(level)) return;
  if (levelPopup != nullptr) levelPopup->OpenPopup();
  // The levels that introduce a start booster point at its slot in the dialog.
  ShowHelp(level);
}

void UILevel::ShowHelp(int) { StartRoutine(ShowHelpLater(), "ShowHelp"); }

engine::Routine UILevel::ShowHelpLater() {
  co_await engine::WaitForSeconds(0.5f);
  // Looked up after the wait, so the instance present at that moment is used, and none at all is
  // fine.
  if (Help* help = Help::instance) {
    help->help = true;
    help->ShowOnMap();
  }
}

}  // namespace game
