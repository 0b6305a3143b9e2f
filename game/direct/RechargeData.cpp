/*
 * Turns a shop slot into the price text shown for it and into the coins it credits. The price path
 * runs from the catalogue product to a price slot, then to Configuration for the number and to
 * FormatLocalPrice for the text. A missing Configuration yields a price of 0, which formats to an
 * empty text.
 */
#include "game/direct/RechargeData.h"

#include <charconv>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/common/Configuration.h"

namespace game {

std::optional<RechargeProductDefinition> RechargeData::GetProductDefinition(RechargeType type, int slotId) const {
  return RechargeProductCatalog::Instance().GetProduct(type, slotId);
}

std::string RechargeData::GetSlotsShowPrice(RechargeType type, int slotId) const {
  return GetFixedSlotsShowPrice(type, slotId);
}

std::string RechargeData::GetFixedSlotsShowPrice(RechargeType type, int slotId) const {
  const auto definition = GetProductDefinition(type, slotId);
  // A product in slot 12 with FallbackPriceSlot 3 shows the price of slot 3. With no such product,
  // slot 12 itself is asked, which has no configured price, so the text is empty.
  return GetFixedPriceTextBySlot(definition ? definition->FallbackPriceSlot : slotId);
}

float RechargeData::GetPriceBySlot(int slotId) {
  const Configuration* config = Configuration::instance;
  return config != nullptr ? config->ProductPriceOfSlot(slotId) : 0.0f;
}

std::string RechargeData::FormatLocalPrice(float price) {
  if (!std::isfinite(price) || price <= 0.0f) return "";
  char digits[64];
  // The largest float has 39 digits before the point, so with the point and two decimals 42
  // characters are needed at most and the 64 always suffice.
  const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<double>(price),
                                     std::chars_format::fixed, 2);
  return std::string(LocalCurrencySymbol) + std::string(digits, written.ptr);
}

std::string RechargeData::GetFixedPriceTextBySlot(int slotId) { return FormatLocalPrice(GetPriceBySlot(slotId)); }

void RechargeData::SetFixedPriceLabel(engine::Text* label, int slotId) {
  if (label == nullptr) return;
  label->text = GetFixedPriceTextBySlot(slotId);
  // Also switches the label back on when a price appears after an empty one.
  label->gameObject()->SetActive(!label->text.empty());
}

int CoinsOfShopSlot(int slotId) {
  const Configuration* config = Configuration::instance;
  return config != nullptr ? config->ProductCoinOfSlot(slotId) : 0;
}

}  // namespace game
