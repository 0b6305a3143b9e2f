#pragma once

#include <stdexcept>
#include <string>

namespace game {

// Failures of the host channel's reward and ledger services. The message is exactly the
// upper-case code ("REWARD_AMOUNT", "FACT_KEY_CONFLICT"); callers at the boundary of a host
// event match on it and turn it into player texts and diagnostics.

// The data handed in (a payload, a document, a file) is not acceptable.
class DirectDataError : public std::runtime_error {
 public:
  explicit DirectDataError(const std::string& code) : std::runtime_error(code) {}
  [[nodiscard]] std::string Code() const { return what(); }
};

// A caller passed an argument that can never be valid (a relative path, a size of 0).
class DirectArgumentError : public std::invalid_argument {
 public:
  explicit DirectArgumentError(const std::string& code) : std::invalid_argument(code) {}
  [[nodiscard]] std::string Code() const { return what(); }
};

}  // namespace game
