#include "engine/crypto/SecureRandom.h"

#include <openssl/crypto.h>

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace engine {

std::vector<std::uint8_t> SecureRandomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // RAND_bytes takes an int length, so very large requests are filled in pieces.
  for (std::size_t filled = 0; filled < count;) {
    const std::size_t piece = std::min<std::size_t>(count - filled, INT_MAX);
    if (RAND_bytes(bytes.data() + filled, static_cast<int>(piece)) != 1) {
      throw std::runtime_error("secure random source failed while making " + std::to_string(count) + " bytes");
    }
    filled += piece;
  }
  return bytes;
}

void ReleaseThreadCryptoState() noexcept { OPENSSL_thread_stop(); }

}  // namespace engine
