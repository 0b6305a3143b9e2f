#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/direct/RechargeProductCatalog.h"

namespace engine {
class Text;
}

namespace game {

// The shop's prices as the player sees them. Prices are the fixed values of the game's
// tunables (slot n of 1..8 costs productnPrice), never the store's. Main thread only.
class RechargeData {
 public:
  static constexpr std::string_view LocalCurrencySymbol = "$";

  [[nodiscard]] std::optional<RechargeProductDefinition> GetProductDefinition(RechargeType type, int slotId) const;
  [[nodiscard]] std::string GetSlotsShowPrice(RechargeType type, int slotId) const;
  // The price of the product's FallbackPriceSlot when the catalogue has that product,
  // else of the slot itself.
  [[nodiscard]] std::string GetFixedSlotsShowPrice(RechargeType type, int slotId) const;

  // The configured price of slot 1..8; 0 for any other slot or without a Configuration.
  [[nodiscard]] static float GetPriceBySlot(int slotId);
  // "$4.99": two decimals whatever the locale; "" for a price of 0 or less, infinite or
  // not a number.
  [[nodiscard]] static std::string FormatLocalPrice(float price);
  [[nodiscard]] static std::string GetFixedPriceTextBySlot(int slotId);
  // Shows the slot's price on the label, and hides the label when there is none to show.
  static void SetFixedPriceLabel(engine::Text* label, int slotId);
};

// The coins a purchase of a shop slot credits before any extra of the host or the server:
// the Configuration's productNCoin of slot 1..8; 0 for any other slot or without one.
[[nodiscard]] int CoinsOfShopSlot(int slotId);

}  // namespace game
