#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/common/GameEnums.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class AnimatedButton;
class PopupOpener;

// One level button of the map. Its level is its place among its siblings (the path
// takes place 0); at start it shows whether the level is locked, the current one (with
// the bobbing "TargetPointer" above it and its pulsing glow) or opened with its stars.
// Main thread only.
class UILevel : public engine::Component {
 public:
  static constexpr const char* kTargetPointerName = "TargetPointer";
  static constexpr float kPointerHeight = 100.0f;  // canvas units above the button
  static constexpr float kPointerBob = 20.0f;      // canvas units up and down
  static constexpr float kPointerBobSeconds = 1.0f;
  static constexpr float kGlowPulse = 1.15f;  // the glow's largest scale
  static constexpr float kGlowPulseSeconds = 0.7f;

  int level = 0;
  MAP_LEVEL_STATUS status = MAP_LEVEL_STATUS::LOCKED;
  engine::Image* background = nullptr;
  engine::Text* number = nullptr;
  engine::Image* star1 = nullptr;
  engine::Image* star2 = nullptr;
  engine::Image* star3 = nullptr;
  engine::GameObject* glow = nullptr;  // shown round the current level only
  std::string openedBackgroundSprite;
  std::string currentBackgroundSprite;
  std::string lockedBackgroundSprite;
  std::string starGoldSprite;
  std::string starGreySprite;
  AnimatedButton* button = nullptr;
  PopupOpener* levelPopup = nullptr;

  // Opens the level dialog of an unlocked level (after loading the level); a level whose
  // file does not load is refused with a message.
  void LevelClick();
  void ShowHelp(int level);

  // The floating text of a level that ships no file yet.
  [[nodiscard]] static std::string LevelUnavailableText(int level);
  // What a level whose file is faulty says (the log names the file and the fault).
  [[nodiscard]] static std::string LevelDamagedText(int level);

 protected:
  void Start() override;

 private:
  void ShowStars(int stars);
  void PlaceTargetPointer();
  void PulseGlow();
  engine::Routine ShowHelpLater();
};

// Points the level loader at `level` and loads it; false, with the player told, when the
// level's file is missing or broken.
bool LoadLevelForDialog(int level);

}  // namespace game
