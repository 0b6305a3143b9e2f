#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// base64url without padding (RFC 4648 section 5), the form signed tokens and nonces use.
[[nodiscard]] std::string Base64UrlEncode(std::string_view bytes);
// The bytes of `text`; none when it holds a character outside the alphabet (padding
// included) or does not end as an encoding of whole bytes would.
[[nodiscard]] std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace engine
