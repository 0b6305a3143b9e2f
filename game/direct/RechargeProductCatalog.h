#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Resources.h"

namespace game {

enum class RechargeProductKind { Consumable = 0, NonConsumable = 1 };

// The shop family of a slot. The values are those the catalogue file carries (there is no 1).
enum class RechargeType { Normal = 0, DirectBuyItem = 2, SpecialOffer = 3, TicketVip = 4, DirectGift = 5 };

// The type's name, or its number for a value the enumeration does not define.
[[nodiscard]] std::string RechargeTypeName(RechargeType type);

// One product of the catalogue: which shop slot it fills, the store product id the host
// is asked to sell, and which slot's configured price is shown for it.
struct RechargeProductDefinition {
  std::string Key;
  game::RechargeType RechargeType = game::RechargeType::Normal;
  int SlotId = 0;  // above 0; slots 1..8 carry prices and coin counts
  std::string ProductId;
  RechargeProductKind ProductKind = RechargeProductKind::Consumable;
  std::string RewardKey;
  bool Enabled = false;
  int SortOrder = 0;
  int FallbackPriceSlot = 0;  // above 0
};

// The validated product catalogue read from the text resource "Config/RechargeProductCatalog".
// A catalogue with any fault holds no products at all and says why in LoadError. Loaded
// once per process unless Reload is called. Main thread only.
class RechargeProductCatalog {
 public:
  static constexpr std::string_view ResourcePath = "Config/RechargeProductCatalog";

  static constexpr std::string_view MissingError =
      "RechargeProductCatalog is missing at Resources/Config/RechargeProductCatalog.";
  static constexpr std::string_view ParseErrorPrefix = "RechargeProductCatalog JSON parse failed: ";
  static constexpr std::string_view NoProductsError = "RechargeProductCatalog does not contain any products.";
  static constexpr std::string_view IncompleteErrorPrefix =
      "RechargeProductCatalog contains an incomplete product definition at index ";
  static constexpr std::string_view DuplicateError =
      "RechargeProductCatalog contains duplicate Key or ProductId values.";
  static constexpr std::string_view NoEnabledError = "RechargeProductCatalog does not contain an enabled product.";

  // The catalogue of this process, loaded from the resources on first use.
  static const RechargeProductCatalog& Instance();
  // Loads the resource again and replaces the catalogue Instance returns.
  static const RechargeProductCatalog& Reload();

  // A catalogue from a resource as read: a missing resource and an unreadable text are
  // logged as errors; a text that reads but breaks a rule is only recorded in LoadError.
  [[nodiscard]] static RechargeProductCatalog FromResource(const engine::TextResource& resource);

  [[nodiscard]] bool IsValid() const noexcept { return loadError.empty(); }
  [[nodiscard]] const std::string& LoadError() const noexcept { return loadError; }

  // The first enabled definition of that family and slot.
  [[nodiscard]] std::optional<RechargeProductDefinition> GetProduct(RechargeType type, int slotId) const;
  // The first definition with that store id, enabled or not, so that a purchase of a
  // product disabled since it was bought is still honoured.
  [[nodiscard]] std::optional<RechargeProductDefinition> FindHistoricalProduct(std::string_view productId) const;
  // The enabled definitions, by SortOrder, then Key.
  [[nodiscard]] std::vector<RechargeProductDefinition> AllProducts() const;
  // Every definition, enabled or not, in the same order: what a purchase made before a
  // product was disabled is looked up in.
  [[nodiscard]] const std::vector<RechargeProductDefinition>& EveryProduct() const noexcept { return definitions; }

 private:
  RechargeProductCatalog() = default;
  void Fail(std::string error);

  std::vector<RechargeProductDefinition> definitions;
  std::string loadError;
};

}  // namespace game
