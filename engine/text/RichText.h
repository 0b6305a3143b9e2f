#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Rgba8.h"

namespace engine {

// The look of one stretch of text. `size` is in logical pixels (the font's em size).
struct RunStyle {
  bool bold = false;
  bool italic = false;
  Rgba8 color = colors::kWhite;
  int size = 24;

  friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

struct TextRun {
  std::string text;
  RunStyle style;

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits rich text into runs of one style, starting from `base`.
//
// Tags as the game's dialogs write them: <b>, <i>, <color=#RRGGBB>, <color=#RRGGBBAA>
// (also #RGB, #RGBA and named colours such as red or yellow, optionally quoted) and
// <size=N> (pixels, or N% of the current size); each closed by </b>, </i>, </color>,
// </size>. Tags nest; a closing tag ends the innermost open tag of its kind. Anything
// that is not a well-formed known tag, or a closing tag with nothing to close, is kept
// as literal text. Adjacent runs of the same style are merged; empty runs are dropped.
[[nodiscard]] std::vector<TextRun> ParseRichText(std::string_view text, const RunStyle& base);

// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a colour name (case-insensitive);
// nullopt for anything else.
[[nodiscard]] std::optional<Rgba8> ParseColorValue(std::string_view value);

}  // namespace engine
