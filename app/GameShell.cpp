/*
 * Ties the persistent runtime and the saving of lives to the lifetime of one shell object. The
 * constructor makes the runtime, registers a function that can ensure it again, and subscribes to
 * pause changes; the destructor withdraws the last two.
 */
#include "app/GameShell.h"

#include <exception>
#include <string>

#include "app/StartScene.h"
#include "engine/core/ApplicationEvents.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/common/Configuration.h"
#include "game/level/LevelScene.h"

namespace app {
namespace {

void SaveLives(std::string_view moment) {
  game::Configuration* config = game::Configuration::instance;
  if (config == nullptr) return;
  // A failed save is logged and goes no further, so Quit still reaches the online channel.
  try {
    config->SaveLifeInfo();
  } catch (const std::exception& error) {
    engine::log::Error("[Life] the lives could not be saved " + std::string(moment) + ": " + error.what());
  }
}

}  // namespace

GameShell::GameShell(engine::Preferences* preferences, std::optional<std::filesystem::path> saveFolder) {
  (void)game::EnsureLevelRuntime(preferences, saveFolder);
  // The function keeps its own copy of the folder but only the pointer to the preferences, which
  // must therefore outlive the shell.
  SetStartRuntime([preferences, saveFolder] { (void)game::EnsureLevelRuntime(preferences, saveFolder); });
  pauseSubscription_ = engine::ApplicationEvents::pauseChanged().Subscribe(
      [](const engine::ApplicationPauseChanged& change) {
        if (change.paused) SaveLives("when the app was paused");
      });
}

GameShell::~GameShell() {
  SetStartRuntime(nullptr);
  engine::ApplicationEvents::pauseChanged().Unsubscribe(pauseSubscription_);
}

bool GameShell::Start(std::string_view scene) { return engine::SceneManager::LoadScene(scene); }

void GameShell::Quit() {
  SaveLives("when the app quit");
  QuitOnlineChannel();
}

}  // namespace app
