#include "game/level/LevelScene.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/board/PlayScene.h"
#include "game/board/StageLoader.h"
#include "game/boosters/BoosterBar.h"
#include "game/boosters/StartBoosterCounts.h"
#include "game/player/display/LevelBackdrop.h"
#include "game/player/display/LevelPopups.h"
#include "game/player/display/PopupTemplates.h"
#include "game/player/save/LevelResultSaver.h"
#include "game/player/save/PersistentRuntime.h"
#include "game/player/sound/BackgroundMusic.h"
#include "game/player/sound/LevelSoundCues.h"
#include "game/player/sound/SoundManager.h"
#include "game/tutorial/Help.h"

namespace game {
namespace {

constexpr const char* kListenersName = "Level Listeners";

template <typename Listener>
const Listener* FindListener() {
  const engine::GameObject* listeners = engine::GameObject::Find(kListenersName);
  return listeners != nullptr ? listeners->GetComponent<Listener>() : nullptr;
}

}  // namespace

const LevelPopups* LevelScenePopups() { return FindListener<LevelPopups>(); }

const LevelResultSaver* LevelSceneSaver() { return FindListener<LevelResultSaver>(); }

void BuildLevelScene() {
  // The listeners come first so that they hear the board from its first event on.
  engine::GameObject* listeners = engine::GameObject::Create(kListenersName);
  listeners->AddComponent<LevelSoundCues>();
  listeners->AddComponent<LevelResultSaver>();
  listeners->AddComponent<LevelPopups>();
  listeners->AddComponent<StartBoosterCounts>();
  BuildBoardScene();
  // The level's picture behind the board, chosen by its band of levels.
  BuildLevelBackground();
  // Routes presses to the screens (popup buttons, the settings button) before the board.
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  // The top bar, the target panel (whose icons the collected pieces fly to) and the
  // settings button, on the canvas the popups open on.
  BuildPlayHud();
  // The tutorial's overlays open on their own object above the board and the screens.
  BuildHelp(false);
  // The booster bar under the board; it takes the tutorial object on a booster's level.
  BuildBoosterBar();
}

void RegisterLevelScene() {
  if (!engine::SceneManager::IsRegistered(kPlaySceneName)) {
    engine::SceneManager::Register(std::string(kPlaySceneName), &BuildLevelScene);
  }
}

LevelRuntime EnsureLevelRuntime(engine::Preferences* preferences, std::optional<std::filesystem::path> saveFolder) {
  const PersistentRuntime::Singletons singletons = preferences != nullptr
                                                       ? PersistentRuntime::CreateOnce(*preferences, std::move(saveFolder))
                                                       : PersistentRuntime::CreateOnce();
  if (StageLoader::instance == nullptr) engine::GameObject::Create("StageLoader")->AddComponent<StageLoader>();
  (void)SoundManager::Create();
  (void)BackgroundMusic::Create();
  RegisterLevelScene();
  return {singletons.configuration, singletons.coreData, StageLoader::instance};
}

bool LoadLevelScene() {
  RegisterLevelScene();
  return engine::SceneManager::LoadScene(kPlaySceneName);
}

}  // namespace game
