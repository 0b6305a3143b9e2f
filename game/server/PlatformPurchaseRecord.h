#pragma once

#include <optional>
#include <string>

namespace game {

// One store purchase as the billing layer reports it. `PurchaseState` is "PURCHASED",
// "PENDING" or "UNSPECIFIED"; `ObfuscatedAccountId` carries the server's order number.
struct PlatformPurchaseRecord {
  std::string ProductId;
  std::string PurchaseToken;  // a credential: never logged
  std::string OrderId;
  std::string PurchaseState;
  std::string ObfuscatedAccountId;
};

struct PlatformPurchaseResult {
  bool Success = false;
  bool UserCancelled = false;
  std::string ErrorMessage;
  std::optional<PlatformPurchaseRecord> Purchase;
};

}  // namespace game
