#pragma once

#include <string>
#include <string_view>

namespace platform {

// The signing pieces of the development tokens the stand-ins mint for the reference game
// server (its ID tokens and its store receipts).

// base64url without padding (RFC 4648 section 5).
[[nodiscard]] std::string Base64UrlNoPadding(std::string_view bytes);
// The raw 32-byte HMAC-SHA256 of `message` under `key`; throws std::runtime_error when the
// crypto library fails.
[[nodiscard]] std::string HmacSha256(std::string_view key, std::string_view message);

}  // namespace platform
