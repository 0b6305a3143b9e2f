#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

using Sha256Digest = std::array<std::uint8_t, 32>;
using Md5Digest = std::array<std::uint8_t, 16>;

// Digests of the bytes of `data` (UTF-8 text is hashed as its bytes). Throw
// std::runtime_error only if the crypto library itself fails.
[[nodiscard]] Sha256Digest Sha256(std::string_view data);
[[nodiscard]] Md5Digest Md5(std::string_view data);

// The same digests as lowercase hex: 64 and 32 digits.
[[nodiscard]] std::string Sha256Hex(std::string_view data);
[[nodiscard]] std::string Md5Hex(std::string_view data);

// The raw 32-byte HMAC-SHA256 of `message` under `key`. Throws std::runtime_error only if the
// crypto library itself fails.
[[nodiscard]] std::string HmacSha256(std::string_view key, std::string_view message);

// Lowercase hex of any bytes, two digits per byte.
[[nodiscard]] std::string ToHex(std::span<const std::uint8_t> bytes);

}  // namespace engine
