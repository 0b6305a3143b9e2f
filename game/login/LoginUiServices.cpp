/*
 * Passes each call straight to ProjectTexts, ProjectUiBridge or ProjectUiManager and keeps no
 * state, so a change in how those classes are called can be absorbed in these bodies.
 */
#include "game/login/LoginUiServices.h"

#include "game/direct/ProjectTexts.h"
#include "game/direct/ProjectUiBridge.h"
#include "game/direct/ProjectUiManager.h"

namespace game::login_ui {

std::string Text(std::string_view key) { return ProjectTexts::GetStringByKey(key); }

void FloatingText(std::string_view key) { ProjectUiBridge::FloatingText(key); }

engine::GameObject* OpenView(std::string_view path, int customLayer) {
  return ProjectUiManager::LoadViewObj(path, customLayer);
}

void CloseView(engine::GameObject* view) { ProjectUiManager::CloseView(view); }

}  // namespace game::login_ui
