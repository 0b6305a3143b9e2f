/*
 * Checks the objects the game needs at start-up, runs the installed recharge hook and fades into
 * the map scene. A missing CoreData or Configuration is only logged, so the hook still runs after
 * it.
 */
#include "game/direct/VantaroProjectStartupAdapter.h"

#include "engine/core/Log.h"
#include "game/common/Configuration.h"
#include "game/common/FloatingTextManager.h"
#include "game/direct/DirectFlowSeams.h"
#include "game/player/display/PopupTemplates.h"
#include "game/player/save/CoreData.h"
#include "game/player/transitions/Transition.h"

namespace game {

void VantaroProjectStartupAdapter::InitializeProjectRuntime() {
  EnsureRuntimeBase();
  // An empty hook is skipped. The base check comes first, so its errors are logged before the hook
  // runs.
  if (const auto& init = DirectFlowSeams::Installed().initRecharge) init();
}

void VantaroProjectStartupAdapter::EnsureRuntimeBase() {
  FloatingTextManager::Show("");
  if (CoreData::instance == nullptr) {
    engine::log::Error("VantaroProjectStartupAdapter: CoreData is missing in the startup scene.");
  }
  if (Configuration::instance == nullptr) {
    engine::log::Error("VantaroProjectStartupAdapter: Configuration is missing in the startup scene.");
  }
}

void VantaroProjectStartupAdapter::EnterProject() {
  Transition::LoadLevel(kMapSceneName, EnterFadeSeconds, engine::Color::Black());
}

}  // namespace game
