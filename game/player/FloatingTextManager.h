#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// Short toast messages for the player ("Not enough coins!", "coin +50").
//
// For now a toast is logged and remembered (the last kRecentLimit messages, oldest
// first) so that the game and its tests can see what the player would be told; the
// on-screen overlay replaces the body of Show. An empty message shows nothing.
// Main thread only.
class FloatingTextManager {
 public:
  FloatingTextManager() = delete;

  static constexpr std::size_t kRecentLimit = 32;

  struct Toast {
    std::string message;
    bool atScreenCentre = true;
    float screenX = 0.0f;  // pixels from the left, when not at the centre
    float screenY = 0.0f;  // pixels from the bottom, when not at the centre
  };

  static void Show(std::string_view message);
  static void Show(std::string_view message, float screenX, float screenY);

  [[nodiscard]] static std::vector<Toast> RecentToasts();
  [[nodiscard]] static std::vector<std::string> RecentMessages();
  static void ClearRecent();
};

}  // namespace game
