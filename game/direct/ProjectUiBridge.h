#pragma once

#include <string_view>

namespace game {

// The online layer's two ways of telling the player something in a floating message.
// Main thread only.
class ProjectUiBridge {
 public:
  ProjectUiBridge() = delete;

  // The text of the key; shown only when it is a real text: not empty and not the key
  // itself (so a key missing from the table shows nothing rather than the key).
  static void FloatingText(std::string_view textKey);
  // A literal text, shown when not empty.
  static void FloatingTextRaw(std::string_view text);
};

}  // namespace game
