#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The part of a shop product that the server channel's purchases and their recovery read:
// which catalogue entry it is, which store product it sells and which shop slot it fills.
// `RechargeType` carries the catalogue's number (0 is a plain coin package).
struct BillingProductDefinition {
  static constexpr std::int32_t NormalRechargeType = 0;

  std::string Key;
  std::int32_t RechargeType = NormalRechargeType;
  std::int32_t SlotId = 0;
  std::string ProductId;
  std::string ProductKind = "Consumable";  // "Consumable" or "NonConsumable"
  bool Enabled = true;
};

using BillingProductCatalog = std::vector<BillingProductDefinition>;

}  // namespace game
