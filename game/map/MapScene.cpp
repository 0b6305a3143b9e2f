/*
 * Runs the map screen: it fills the coin and star labels, scrolls the path to the right level,
 * answers the back key and opens dialogs through the PopupOpener objects it was given. Start does
 * the first layout and may launch the OpenLevelPopup routine; LateUpdate then rewrites the coin
 * label when the player's amount differs from the one shown. Gift and sign-out clicks go through
 * the shared MapOnlineEntries::Installed(), read at the moment of the click.
 */
#include "game/map/MapScene.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/StageLoader.h"
#include "game/common/Configuration.h"
#include "game/common/FloatingTextManager.h"
#include "game/map/UILevel.h"
#include "game/map/UI_Level.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/Popup.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/lives/LifePopup.h"
#include "game/player/save/CoreData.h"
#include "game/player/sound/SFXManager.h"
#include "game/tutorial/Help.h"
#include "game/common/DialogTemplates.h"

namespace game {
namespace {

constexpr float kReferenceWidth = 720.0f;

bool Exists(std::string_view name) { return engine::GameObject::Find(name) != nullptr; }

// Gives the object name under which an opened popup is looked up: the part after the last slash
// plus "(Clone)", so "a/b/Shop" becomes "Shop(Clone)".
std::string CloneName(std::string_view templatePath) {
  const auto slash = templatePath.rfind('/');
  return std::string(slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1)) + "(Clone)";
}

MapOnlineEntries StandInEntries() {
  MapOnlineEntries entries;
  entries.openGiftCodes = [] { FloatingTextManager::Show(std::string(MapScene::kGiftNeedsOnline)); };
  entries.signOut = [](const MapOnlineEntries::SignOutDone& done) { done(false, std::string()); };
  return entries;
}

}  // namespace

MapOnlineEntries& MapOnlineEntries::Installed() {
  static MapOnlineEntries entries = StandInEntries();
  return entries;
}

void MapOnlineEntries::Reset() { Installed() = StandInEntries(); }

MapScene* MapScene::Find() {
  engine::GameObject* object = engine::GameObject::Find(kObjectName);
  return object != nullptr ? object->GetComponent<MapScene>() : nullptr;
}

// Four opened levels with 3, 2, 3 and 0 stars give "8/12"; without player data the text is "0/0".
std::string MapScene::TotalStarsText() {
  const CoreData* data = CoreData::instance;
  if (data == nullptr) return "0/0";
  const int opened = data->GetOpendedLevel();
  int sum = 0;
  for (int level = 1; level <= opened; ++level) sum += data->GetLevelStar(level);
  return std::to_string(sum) + "/" + std::to_string(opened * 3);
}

void MapScene::Start() {
  const int width = engine::Camera::screenWidth();
  const int height = engine::Camera::screenHeight();
  // A 1080 by 2400 screen gives 2400 / 1080 * 720 = 1600; a width of zero falls back to 1280
  // instead of dividing by it.
  canvasHeight = width > 0 ? static_cast<float>(height) / static_cast<float>(width) * kReferenceWidth : 1280.0f;
  BindEntryButtons();
  UpdateCoinAmountLabel();
  const Configuration* config = Configuration::instance;
  if (config != nullptr && config->autoPopup >= 1 && config->autoPopup <= config->maxLevel) {
    StartRoutine(OpenLevelPopup(), "OpenLevelPopup");
  }
  if (starText != nullptr) starText->text = TotalStarsText();

  const int stage = StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0;
  // The stage last loaded wins over the current level as the place to show. With a canvas height
  // of 1280, a button at y 860 gives 640 - 860 = -220, while one at 260 gives 380, which is cut to
  // 0.
  float y = TargetPosition().y;
  if (stage != 0 && levels != nullptr && stage < levels->transform()->childCount()) {
    y = engine::RectTransform::Of(levels->transform()->GetChild(stage)->gameObject())->anchoredPosition.y;
  }
  // The first levels sit lower than half a screen; the path never shows what lies below
  // its start, as a scroll never does.
  if (scrollContent != nullptr) scrollContent->anchoredPosition = {0.0f, std::min(0.0f, canvasHeight * 0.5f - y)};
}

void MapScene::Update() {
  if (!engine::Input::GetBackKeyDown()) return;
  if (!Exists(UI_Level::kObjectName)) {
    if (engine::Engine* running = engine::Engine::Current()) running->RequestQuit();
    return;
  }
  CloseLevelDialog();
}

void MapScene::LateUpdate() {
  if (CoreData::instance != nullptr && CoreData::instance->GetPlayerCoin() != shownCoins_) UpdateCoinAmountLabel();
}

// The dialog must exist: Update looks it up just before calling, and it is used here without
// another check.
void MapScene::CloseLevelDialog() {
  engine::GameObject* dialog = engine::GameObject::Find(UI_Level::kObjectName);
  if (Popup* popup = dialog->GetComponent<Popup>()) {
    popup->Close();
  } else {
    engine::Destroy(dialog);
  }
  engine::GameObject* help = engine::GameObject::Find(Help::kObjectName);
  if (help != nullptr && help->transform()->childCount() > 0) help->transform()->GetChild(0)->gameObject()->SetActive(false);
}

void MapScene::UpdateCoinAmountLabel() {
  if (coinText != nullptr && CoreData::instance != nullptr) {
    shownCoins_ = CoreData::instance->GetPlayerCoin();
    coinText->text = std::to_string(shownCoins_);
  }
}

engine::Routine MapScene::OpenLevelPopup() {
  co_await engine::WaitForSeconds(0.5f);
  Configuration* config = Configuration::instance;
  if (config == nullptr) co_return;
  // The level is read and cleared after the wait, so one request opens the dialog once, even if
  // loading the level then fails.
  const int level = config->autoPopup;
  config->autoPopup = 0;
  if (!LoadLevelForDialog(level)) co_return;
  if (levelPopup != nullptr) levelPopup->OpenPopup();
  co_await engine::WaitForSeconds(0.5f);
  if (Help* help = Help::instance) {
    help->help = true;
    help->ShowOnMap();
  }
}

void MapScene::CoinButtonClick() {
  ButtonClickAudio();
  if (!Exists(CloneName(kShopPopupMap)) && shopPopup != nullptr) shopPopup->OpenPopup();
}

void MapScene::LifeButtonClick() {
  // Stays shut while the coin shop is open as well, so the two popups do not stack.
  if (Exists(CloneName(LifePopup::TemplatePath)) || Exists(CloneName(kShopPopupMap))) return;
  if (lifePopup != nullptr) lifePopup->OpenPopup();
}

void MapScene::FoundTargetButtonClick() {
  ButtonClickAudio();
  StartRoutine(ScrollContent({0.0f, canvasHeight * 0.5f - TargetPosition().y}), "ScrollContent");
}

engine::Routine MapScene::ScrollContent(engine::Vec2 target) {
  if (scrollContent == nullptr) co_return;
  engine::Ref<engine::RectTransform> content(scrollContent);
  target.y = std::min(target.y, 0.0f);
  const engine::Vec2 from = content->anchoredPosition;
  const float step = engine::Time::fixedDeltaTime();
  // Starting one step in makes the first physics step move the content already. With a step of
  // 0.02 the loop makes about 50 moves, each interpolated from the fixed start, so errors do not
  // add up in the position.
  float t = step;
  while (t <= 1.0f) {
    co_await engine::NextFixedStep();
    // The map can be unloaded during the wait, so the reference is tested before each write.
    if (!content) co_return;
    const float share = std::clamp(t, 0.0f, 1.0f);
    content->anchoredPosition = {from.x + (target.x - from.x) * share, from.y + (target.y - from.y) * share};
    t += step;
  }
  // Repeated float additions may pass 1 without hitting it; this lands exactly on the target.
  content->anchoredPosition = target;
}

engine::Vec2 MapScene::TargetPosition() const {
  if (levels == nullptr) return {};
  engine::Transform* parent = levels->transform();
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* child = parent->GetChild(i)->gameObject();
    // The path object among the children is no level button, hence the null check. The result
    // depends on the buttons having set their status already.
    const UILevel* button = child->GetComponent<UILevel>();
    if (button != nullptr && button->status == MAP_LEVEL_STATUS::CURRENT) {
      return engine::RectTransform::Of(child)->anchoredPosition;
    }
  }
  return {};
}

// The first path segment is found in the scene and the rest below that object; without a slash the
// root itself must carry the button.
AnimatedButton* MapScene::FindButton(std::string_view path) {
  const auto slash = path.find('/');
  engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
  if (root == nullptr) return nullptr;
  if (slash == std::string_view::npos) return root->GetComponent<AnimatedButton>();
  engine::Transform* found = root->transform()->Find(path.substr(slash + 1));
  return found != nullptr ? found->gameObject()->GetComponent<AnimatedButton>() : nullptr;
}

void MapScene::BindEntryButtons() {
  engine::Ref<MapScene> self(this);
  if (AnimatedButton* gift = FindButton(kGiftButtonPath)) {
    gift->onClick().AddListener([self] {
      if (self) self->GiftButtonClick();
    });
  }
  if (AnimatedButton* logout = FindButton(kLogoutButtonPath)) {
    logout->onClick().AddListener([self] {
      if (self) self->LogoutButtonClick();
    });
  }
}

void MapScene::GiftButtonClick() {
  ButtonClickAudio();
  if (MapOnlineEntries::Installed().openGiftCodes) MapOnlineEntries::Installed().openGiftCodes();
}

void MapScene::LogoutButtonClick() {
  ButtonClickAudio();
  // The answer may come after the map is gone, so the callback holds a checked reference to the
  // button.
  engine::Ref<AnimatedButton> button(FindButton(kLogoutButtonPath));
  // Disabled until the answer arrives, so a second tap cannot start another sign-out.
  if (button) button->SetInteractable(false);
  const auto& signOut = MapOnlineEntries::Installed().signOut;
  auto done = [button](bool succeeded, const std::string& error) {
    // On success the sign-out flow resets the game; nothing is left to do here.
    if (succeeded) return;
    if (button) button->SetInteractable(true);
    FloatingTextManager::Show(error.empty() ? std::string(kSignOutFailed) : error);
  };
  if (signOut) {
    signOut(done);
  } else {
    // With no sign-out installed the failure path still runs; otherwise the button would stay
    // disabled.
    done(false, std::string());
  }
}

void MapScene::ButtonClickAudio() { SFXManager::instance().PlaySingleSound("ButtonClickAudio"); }

}  // namespace game
