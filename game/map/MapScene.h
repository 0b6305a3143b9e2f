#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class AnimatedButton;
class PopupOpener;

// Registers the map scene ("Menu": the title and the map) and its dialogs' templates.
// Registering twice is harmless.
void RegisterMapScene();

// The online features the map's entry buttons lead to. They belong to the host channel;
// until it installs its own, gift codes only tell the player they need the online
// service and a sign-out fails at once with no message. Main thread only.
struct MapOnlineEntries {
  // Answers a sign-out exactly once: success, or failure with the error to show (empty
  // for the generic message).
  using SignOutDone = std::function<void(bool succeeded, const std::string& error)>;
  std::function<void()> openGiftCodes;
  std::function<void(SignOutDone)> signOut;

  static MapOnlineEntries& Installed();
  // Back to the stand-ins described above.
  static void Reset();
};

// The map (on the object "MapScene"): the coin and star labels, the scrolled path of
// level buttons, the level dialog opened by itself after a level (autoPopup), the back
// key, and the buttons of the top bar. Main thread only.
class MapScene : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "MapScene";
  static constexpr std::string_view kGiftButtonPath = "Canvas Setting/SettingsButton/Gift";
  static constexpr std::string_view kLogoutButtonPath = "Canvas Setting/SettingsButton/Logout";
  static constexpr std::string_view kGiftNeedsOnline = "Gift codes need the online service.";
  static constexpr std::string_view kSignOutFailed = "Sign out failed. Please try again";

  PopupOpener* levelPopup = nullptr;
  PopupOpener* shopPopup = nullptr;
  PopupOpener* lifePopup = nullptr;
  engine::Text* coinText = nullptr;
  engine::Text* starText = nullptr;
  engine::GameObject* levels = nullptr;         // child 0 is the path, child N the button of level N
  engine::RectTransform* scrollContent = nullptr;
  float canvasHeight = 0.0f;                    // canvas units of the screen's height at 720 wide

  // The loaded map's component; null when none is loaded.
  [[nodiscard]] static MapScene* Find();

  void UpdateCoinAmountLabel();
  engine::Routine OpenLevelPopup();
  void CoinButtonClick();
  void LifeButtonClick();
  void FoundTargetButtonClick();
  // Moves the content to `target` (never above 0) over about one second of physics steps.
  engine::Routine ScrollContent(engine::Vec2 target);
  // Where the current level's button sits in the content; zero when no level is current.
  [[nodiscard]] engine::Vec2 TargetPosition() const;
  void BindEntryButtons();
  [[nodiscard]] static AnimatedButton* FindButton(std::string_view path);
  void GiftButtonClick();
  void LogoutButtonClick();
  void ButtonClickAudio();

  // "sum/openedLevel×3" as the star label shows it.
  [[nodiscard]] static std::string TotalStarsText();

 protected:
  void Start() override;
  void Update() override;
  // Dialogs above the map spend coins too (the life refill, the booster packs): the
  // label follows the player's coins whoever changed them.
  void LateUpdate() override;

 private:
  void CloseLevelDialog();
  int shownCoins_ = -1;
};

}  // namespace game
