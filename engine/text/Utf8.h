#pragma once

#include <string>

namespace engine {

// The first code point a UTF-16 surrogate pair stands for; the pair has not been checked.
[[nodiscard]] constexpr char32_t JoinSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

[[nodiscard]] constexpr bool IsSurrogate(char32_t code) { return code >= 0xD800 && code < 0xE000; }

// Appends `code` as one to four UTF-8 bytes. `code` must be a scalar value (at most
// U+10FFFF, not a surrogate): the callers replace or refuse anything else first.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace engine
