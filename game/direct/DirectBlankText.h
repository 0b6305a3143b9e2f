#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// True when `text` is empty or holds only white space: the ASCII blanks and the Unicode
// space characters (U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000), read from UTF-8. A byte sequence that is not one of those counts as
// content, so an id made of odd bytes is never taken for "no id".
[[nodiscard]] inline bool IsBlankText(std::string_view text) noexcept {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == ' ' || (byte >= 0x09 && byte <= 0x0D)) {
      ++at;
      continue;
    }
    auto next = [&](std::size_t offset) {
      return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0u;
    };
    if (byte == 0xC2 && (next(1) == 0x85 || next(1) == 0xA0)) {
      at += 2;
      continue;
    }
    if (byte == 0xE1 && next(1) == 0x9A && next(2) == 0x80) {
      at += 3;
      continue;
    }
    if (byte == 0xE2 && next(1) == 0x80 && ((next(2) >= 0x80 && next(2) <= 0x8A) || next(2) == 0xA8 ||
                                            next(2) == 0xA9 || next(2) == 0xAF)) {
      at += 3;
      continue;
    }
    if (byte == 0xE2 && next(1) == 0x81 && next(2) == 0x9F) {
      at += 3;
      continue;
    }
    if (byte == 0xE3 && next(1) == 0x80 && next(2) == 0x80) {
      at += 3;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace game
