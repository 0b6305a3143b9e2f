#include "game/player/FloatingTextManager.h"

#include <deque>

#include "engine/core/Log.h"

namespace game {
namespace {

std::deque<FloatingTextManager::Toast>& Recent() {
  static std::deque<FloatingTextManager::Toast> recent;
  return recent;
}

void Remember(FloatingTextManager::Toast toast) {
  if (toast.message.empty()) return;
  engine::log::Info("FloatingText: " + toast.message);
  auto& recent = Recent();
  recent.push_back(std::move(toast));
  while (recent.size() > FloatingTextManager::kRecentLimit) recent.pop_front();
}

}  // namespace

void FloatingTextManager::Show(std::string_view message) { Remember(Toast{std::string(message), true, 0.0f, 0.0f}); }

void FloatingTextManager::Show(std::string_view message, float screenX, float screenY) {
  Remember(Toast{std::string(message), false, screenX, screenY});
}

std::vector<FloatingTextManager::Toast> FloatingTextManager::RecentToasts() {
  return {Recent().begin(), Recent().end()};
}

std::vector<std::string> FloatingTextManager::RecentMessages() {
  std::vector<std::string> messages;
  for (const Toast& toast : Recent()) messages.push_back(toast.message);
  return messages;
}

void FloatingTextManager::ClearRecent() { Recent().clear(); }

}  // namespace game
