#pragma once

#include <string_view>

namespace engine {

// Rules for texts that are ASCII by contract (keys, tags, codes, header names): letters
// compared without case and white space trimmed by the C locale's rules, bytes beyond
// ASCII taken as they are. Texts a player reads need the Unicode rules of their readers.

[[nodiscard]] bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// `text` without leading and trailing ASCII white space (space, \t, \n, \v, \f, \r).
[[nodiscard]] std::string_view TrimAsciiSpace(std::string_view text);

// Empty, or only ASCII white space.
[[nodiscard]] bool IsAsciiBlank(std::string_view text);

}  // namespace engine
