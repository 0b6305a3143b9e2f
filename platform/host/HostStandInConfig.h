#pragma once

#include <cstdint>
#include <stdexcept>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

struct HostAccount {
  std::string userId;
  std::string displayName;
};

struct HostProduct {
  std::string productId;
  std::string price;       // the localized price text shown by the store
  std::string rewardJson;  // the host's extra reward, handed on in "PurchaseVerified"
};

struct HostGiftCode {
  std::string code;
  std::string rewardJson;
  int maxUses = 0;        // redemptions over all accounts
  int usesPerAccount = 0; // redemptions by one account
  std::optional<std::int64_t> expiresAtMs;  // Unix ms after which it is refused; none: never
};

// The configuration text the game passes to "initialize". The game reads the first two
// members itself; the "host" object is the stand-in's own (see platform/host/README.md).
struct HostStandInConfig {
  std::int64_t cloudSaveMaxBytes = 0;
  bool telemetryEnabled = false;
  std::string termsVersion;
  std::vector<HostAccount> accounts;
  std::vector<HostProduct> products;
  std::vector<HostGiftCode> giftCodes;
  int snapshotCallTimeoutMs = 0;

  [[nodiscard]] const HostAccount* FindAccount(const std::string& userId) const;
  [[nodiscard]] const HostProduct* FindProduct(const std::string& productId) const;
  [[nodiscard]] const HostGiftCode* FindGiftCode(const std::string& code) const;
};

// A refused configuration. `code()` is what "OnInitResult" reports: "CONFIG_INVALID" (not
// a JSON object, or a member of the game's own of the wrong kind), "CONFIG_MAX_BYTES",
// "CONFIG_TELEMETRY" or "CONFIG_HOST"; `what()` names the member.
class HostConfigError : public std::runtime_error {
 public:
  HostConfigError(std::string code, const std::string& detail)
      : std::runtime_error(code + ": " + detail), code_(std::move(code)) {}
  [[nodiscard]] const std::string& code() const noexcept { return code_; }

 private:
  std::string code_;
};

// Reads the text strictly; every refusal throws HostConfigError.
[[nodiscard]] HostStandInConfig ParseHostStandInConfig(const std::string& text);

// User ids become file names, so they are limited to 1 to 64 letters, digits, '_' and '-'.
[[nodiscard]] bool IsValidUserId(const std::string& userId) noexcept;

}  // namespace platform::host
