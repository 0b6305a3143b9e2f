#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// `count` bytes from the operating system's cryptographically secure source, for nonces,
// keys and identifiers. Never use the seedable game random service for these. Throws
// std::runtime_error if the source fails; never returns fewer bytes.
[[nodiscard]] std::vector<std::uint8_t> SecureRandomBytes(std::size_t count);

// Frees the crypto library's state for the calling thread (its random generators). A
// thread of our own that used SecureRandomBytes, a GUID or a hash calls it as it ends;
// otherwise that state outlives the thread and the leak checker reports it.
void ReleaseThreadCryptoState() noexcept;

}  // namespace engine
