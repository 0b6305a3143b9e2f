/*
 * Converts between bytes and base64url text through a small bit buffer: encoding takes 8 bits in
 * and 6 out, decoding the reverse.
 */
#include "engine/crypto/Base64Url.h"

#include <cstdint>

namespace engine {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  // Rounds up to the exact length: 1 byte needs 2 characters, 2 need 3, 3 need 4.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const unsigned char c : bytes) {
    // Bits already written simply shift out at the top; fewer than 6 are still pending here.
    buffer = (buffer << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(buffer >> bits) & 0x3F];
    }
  }
  // Pads the last bits with zeros on the right, which the decoder checks for.
  if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 0x3F];
  return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : text) {
    const auto index = kAlphabet.find(c);
    if (index == std::string_view::npos) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(index);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  // "QQ" decodes to "A" with four zero bits left over; "QR" leaves 0001 and is refused, as is a
  // lone last character.
  if (bits >= 6 || (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;  // not a canonical ending
  return out;
}

}  // namespace engine
