#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace game {

// What one tutorial overlay shows, read from its file under resources/Tutorial/. Pure:
// no files, no scene, no logging, so every shipped overlay can be checked by a test.
struct HelpOverlay {
  // Board cells by row and column (row 0 at the top, as in the level file).
  struct Cells {
    std::vector<std::pair<int, int>> cells;
  };
  // The largest group of one colour on the board when the overlay opens, for levels
  // whose pieces are drawn at random.
  struct Group {};
  // A screen element found by its path from a named object ("BoosterBar/SingleBooster").
  struct Element {
    std::string path;
  };
  using Opening = std::variant<std::monostate, Cells, Group, Element>;

  enum class Pointing { Down, Up, Left, Right };
  enum class BubblePlace { Top, Middle, Bottom };
  // When the overlay takes itself away (besides Hide, the tutorial's end and the end
  // of the level).
  enum class Until {
    Next,  // its Next button
    Tap,   // a tap anywhere on its mask
    Move,  // the board takes a move
    Hide,  // only the tutorial takes it away
  };

  std::string text;
  bool mask = true;  // dims the screen and swallows presses outside the opening
  Opening opening;
  bool arrow = false;  // points at the opening (drawn only when the opening is found)
  Pointing pointing = Pointing::Down;
  BubblePlace bubble = BubblePlace::Middle;
  bool next = false;
  bool skip = false;
  Until until = Until::Hide;
};

// The overlay of a file's text, or why it was refused (naming the member).
[[nodiscard]] std::variant<HelpOverlay, std::string> ReadHelpOverlay(std::string_view text);

// "Tutorial/Level3Step2" for the template path "Prefabs/Play/Help/Level3Step2".
[[nodiscard]] std::string HelpOverlayResource(std::string_view templatePath);
// "Level 3 Step 2" for "Prefabs/Play/Help/Level3Step2" (or "Level3Step2"): words and
// numbers separated by single spaces.
[[nodiscard]] std::string HelpOverlayInstanceName(std::string_view templatePath);

}  // namespace game
