#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game::direct_text {

// Text rules shared by the host channel's readers. Texts are UTF-8; lengths and orders are
// counted in UTF-16 code units, the unit the host and the ledger format are defined in, so
// that a key accepted here is accepted on the host's side too.

// Empty, or only white space (the Unicode White_Space characters).
[[nodiscard]] bool IsBlank(std::string_view text);

// `text` without leading and trailing white space.
[[nodiscard]] std::string_view Trim(std::string_view text);

// Number of UTF-16 code units of a valid UTF-8 text (a character beyond U+FFFF counts two).
[[nodiscard]] std::size_t Utf16Length(std::string_view text);

// Ordinal order by UTF-16 code units. For valid UTF-8 this differs from byte order only
// between characters beyond U+FFFF and those of U+E000 … U+FFFF.
[[nodiscard]] bool OrdinalLess(std::string_view a, std::string_view b);

// True when every byte sequence is well-formed UTF-8 (no overlongs, no surrogates, at
// most U+10FFFF).
[[nodiscard]] bool IsValidUtf8(std::string_view bytes);

}  // namespace game::direct_text
