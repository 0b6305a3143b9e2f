/*
 * Passes text on to FloatingTextManager, either as given or after looking a key up in
 * ProjectTexts; text that fails the checks is dropped silently.
 */
#include "game/direct/ProjectUiBridge.h"

#include <string>

#include "game/common/FloatingTextManager.h"
#include "game/direct/ProjectTexts.h"

namespace game {

void ProjectUiBridge::FloatingText(std::string_view textKey) {
  const std::string text = ProjectTexts::GetStringByKey(textKey);
  if (text.empty() || text == textKey) return;
  FloatingTextManager::Show(text);
}

void ProjectUiBridge::FloatingTextRaw(std::string_view text) {
  if (text.empty()) return;
  FloatingTextManager::Show(text);
}

}  // namespace game
