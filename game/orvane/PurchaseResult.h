#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace OrvaneSDK {

// A purchase payload of the host ("PurchaseVerified", "ServerGrantResult"), read
// leniently: a missing member (or a JSON null) takes its default, and a text that is not
// JSON at all gives every default.
struct PurchaseResult {
  std::string TransactionKey;         // "" when absent
  std::string Source = "purchase";    // "purchase" when absent
  std::string AuthorityMode;          // "" when absent
  std::string ProductId;              // "" when absent
  std::optional<std::string> RewardJson;
  std::optional<std::string> GrantId;
  std::optional<std::string> ProjectionJson;  // the "projection" member as compact JSON

  [[nodiscard]] static PurchaseResult Parse(std::string_view payloadJson);
};

}  // namespace OrvaneSDK
