#pragma once

#include <string>
#include <string_view>

namespace engine::interop {

// Java strings are UTF-16; this side speaks UTF-8. Malformed UTF-8 is refused with
// InteropError; unpaired UTF-16 surrogates (legal in Java) become U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view utf8);
[[nodiscard]] std::string Utf16ToUtf8(const char16_t* units, std::size_t count);

}  // namespace engine::interop
