/*
 * Draws 16 random bytes, stamps the version and variant bits over them and writes them as hex.
 */
#include "engine/crypto/Guid.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace engine {

std::string NewGuidHex() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("secure random source failed while making a GUID");
  }
  // Replaces the high half only: 0xB7 becomes 0x47, so the 13th digit is 4.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  // Makes the 17th digit 8, 9, a or b.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(32);
  for (unsigned char b : bytes) {
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 0x0F]);
  }
  return text;
}

}  // namespace engine
