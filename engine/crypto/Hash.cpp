/*
 * Wraps OpenSSL's one-shot digest and HMAC calls, turning their failures into exceptions. The
 * SHA-256 and MD5 functions share one template that returns a fixed-size array, and the hex forms
 * pass that array on to ToHex.
 */
#include "engine/crypto/Hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace engine {
namespace {

// N must be the algorithm's own digest size, as EVP_Digest writes that many bytes into the array.
template <size_t N>
std::array<std::uint8_t, N> Digest(const EVP_MD* algorithm, std::string_view data, const char* name) {
  std::array<std::uint8_t, N> digest{};
  unsigned int length = 0;
  if (algorithm == nullptr ||
      EVP_Digest(data.data(), data.size(), digest.data(), &length, algorithm, nullptr) != 1 || length != N) {
    throw std::runtime_error(std::string(name) + " digest failed in the crypto library");
  }
  return digest;
}

}  // namespace

Sha256Digest Sha256(std::string_view data) { return Digest<32>(EVP_sha256(), data, "SHA-256"); }

Md5Digest Md5(std::string_view data) { return Digest<16>(EVP_md5(), data, "MD5"); }

std::string Sha256Hex(std::string_view data) { return ToHex(Sha256(data)); }

std::string Md5Hex(std::string_view data) { return ToHex(Md5(data)); }

std::string HmacSha256(std::string_view key, std::string_view message) {
  // Sized for the largest digest OpenSSL has; length then says how much was filled.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
           message.size(), digest.data(), &length) == nullptr) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  // The length is passed along because the digest is raw and may contain zero bytes, which would
  // end a C string early.
  return std::string(reinterpret_cast<const char*>(digest.data()), length);
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first, so 0x0A becomes "0a" and keeps its leading zero.
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 0x0F]);
  }
  return text;
}

}  // namespace engine
