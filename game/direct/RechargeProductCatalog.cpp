/*
 * Reads the product catalogue from JSON, checks it as a whole and answers lookups from the sorted
 * result. Instance loads on first use through Reload, which stores the one shared object.
 * FromResource parses the entries first, then checks completeness, uniqueness and that something
 * is enabled, and sorts last. A failed step goes through Fail, which empties the list, so lookups
 * on a faulty catalogue find nothing.
 */
#include "game/direct/RechargeProductCatalog.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/json/StrictJson.h"
#include "engine/text/AsciiText.h"

namespace game {
namespace {

// The static inside the function is created on the first call, so it does not depend on the
// initialization order of other files. It holds a pointer so that null can mean "not loaded yet".
std::unique_ptr<RechargeProductCatalog>& Slot() {
  static std::unique_ptr<RechargeProductCatalog> catalogue;
  return catalogue;
}

// Members a definition leaves out keep their defaults, which validation then judges; a
// member of the wrong kind is a fault of the text itself.
int IntMember(const engine::Json& entry, std::string_view key) {
  const auto value = engine::OptionalInt(entry, key);
  if (!value) return 0;
  // Checked before the cast because the value read can be wider than int: 3000000000 throws here
  // instead of turning into some other number.
  if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    throw engine::JsonError("MEMBER_TYPE", "member \"" + std::string(key) + "\" is beyond the integer range");
  }
  return static_cast<int>(*value);
}

RechargeProductDefinition ReadDefinition(const engine::Json& entry) {
  if (!entry.is_object()) throw engine::JsonError("OBJECT_REQUIRED", "a product definition must be an object");
  RechargeProductDefinition definition;
  definition.Key = engine::OptionalString(entry, "Key").value_or("");
  // A number the enumeration does not list survives this cast and is not judged by IsComplete,
  // unlike ProductKind, which IsDefinedKind checks.
  definition.RechargeType = static_cast<RechargeType>(IntMember(entry, "RechargeType"));
  definition.SlotId = IntMember(entry, "SlotId");
  definition.ProductId = engine::OptionalString(entry, "ProductId").value_or("");
  definition.ProductKind = static_cast<RechargeProductKind>(IntMember(entry, "ProductKind"));
  definition.RewardKey = engine::OptionalString(entry, "RewardKey").value_or("");
  definition.Enabled = engine::OptionalBool(entry, "Enabled").value_or(false);
  definition.SortOrder = IntMember(entry, "SortOrder");
  definition.FallbackPriceSlot = IntMember(entry, "FallbackPriceSlot");
  return definition;
}

bool IsDefinedKind(RechargeProductKind kind) {
  return kind == RechargeProductKind::Consumable || kind == RechargeProductKind::NonConsumable;
}

// SlotId and FallbackPriceSlot default to 0 and the strings to empty, so leaving one of them out
// of the file fails here. A missing ProductKind passes, because its default of 0 is Consumable.
bool IsComplete(const RechargeProductDefinition& definition) {
  return !engine::IsAsciiBlank(definition.Key) && definition.SlotId > 0 && !engine::IsAsciiBlank(definition.ProductId) &&
         !engine::IsAsciiBlank(definition.RewardKey) && definition.FallbackPriceSlot > 0 && IsDefinedKind(definition.ProductKind);
}

}  // namespace

std::string RechargeTypeName(RechargeType type) {
  // There is no default case, so a value outside the enumeration leaves the switch and is written
  // as its number: 1 gives "1".
  switch (type) {
    case RechargeType::Normal: return "Normal";
    case RechargeType::DirectBuyItem: return "DirectBuyItem";
    case RechargeType::SpecialOffer: return "SpecialOffer";
    case RechargeType::TicketVip: return "TicketVip";
    case RechargeType::DirectGift: return "DirectGift";
  }
  return std::to_string(static_cast<int>(type));
}

const RechargeProductCatalog& RechargeProductCatalog::Instance() {
  if (!Slot()) return Reload();
  return *Slot();
}

const RechargeProductCatalog& RechargeProductCatalog::Reload() {
  // The new catalogue is fully built before it replaces the old one, which is destroyed here, so
  // references from earlier Instance calls must not be used afterwards. A faulty text replaces a
  // good catalogue too.
  Slot() = std::make_unique<RechargeProductCatalog>(FromResource(engine::Resources::LoadText(ResourcePath)));
  return *Slot();
}

void RechargeProductCatalog::Fail(std::string error) {
  // Drops the definitions accepted before the fault: when index 3 is bad, entries 0 to 2 are
  // already in the list. The error text must not be empty, since IsValid tests just that.
  definitions.clear();
  loadError = std::move(error);
}

RechargeProductCatalog RechargeProductCatalog::FromResource(const engine::TextResource& resource) {
  RechargeProductCatalog catalogue;
  if (!resource) {
    catalogue.Fail(std::string(MissingError));
    engine::log::Error("RechargeProductCatalog: " + catalogue.loadError);
    return catalogue;
  }

  // An absent entry (null) is kept as nothing so that validation names its index.
  std::vector<std::optional<RechargeProductDefinition>> entries;
  try {
    const engine::Json root = engine::ReadObject(*resource.text);
    const auto products = root.find("products");
    // A missing or null "products" is not a parse failure; the entries stay empty and the check
    // after the try block reports NoProductsError.
    if (products != root.end() && !products->is_null()) {
      if (!products->is_array()) throw engine::JsonError("MEMBER_TYPE", "member \"products\" must be an array");
      for (const engine::Json& entry : *products) {
        if (entry.is_null()) entries.emplace_back();
        else entries.emplace_back(ReadDefinition(entry));
      }
    }
  } catch (const engine::JsonError& error) {
    catalogue.Fail(std::string(ParseErrorPrefix) + error.what());
    engine::log::Error(catalogue.loadError);
    return catalogue;
  }

  if (entries.empty()) {
    catalogue.Fail(std::string(NoProductsError));
    return catalogue;
  }
  std::set<std::string, std::less<>> keys;
  std::set<std::string, std::less<>> productIds;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i] || !IsComplete(*entries[i])) {
      catalogue.Fail(std::string(IncompleteErrorPrefix) + std::to_string(i) + ".");
      return catalogue;
    }
    // The second member of insert's result is false when the value is already present. Disabled
    // entries count as well, so a ProductId leads FindHistoricalProduct to one definition at most.
    if (!keys.insert(entries[i]->Key).second || !productIds.insert(entries[i]->ProductId).second) {
      catalogue.Fail(std::string(DuplicateError));
      return catalogue;
    }
    catalogue.definitions.push_back(*entries[i]);
  }
  if (std::none_of(catalogue.definitions.begin(), catalogue.definitions.end(),
                   [](const RechargeProductDefinition& definition) { return definition.Enabled; })) {
    catalogue.Fail(std::string(NoEnabledError));
    return catalogue;
  }
  // SortOrder 2 with Key "a", 1 with "c" and 1 with "b" end up as b, c, a. Keys are unique by now,
  // so no two entries compare equal and the order does not depend on the file's.
  std::stable_sort(catalogue.definitions.begin(), catalogue.definitions.end(),
                   [](const RechargeProductDefinition& a, const RechargeProductDefinition& b) {
                     if (a.SortOrder != b.SortOrder) return a.SortOrder < b.SortOrder;
                     return a.Key < b.Key;
                   });
  return catalogue;
}

std::optional<RechargeProductDefinition> RechargeProductCatalog::GetProduct(RechargeType type, int slotId) const {
  // Two enabled products may share a type and slot, since uniqueness covers just Key and
  // ProductId; the one sorted first wins.
  for (const RechargeProductDefinition& definition : definitions) {
    if (definition.RechargeType == type && definition.SlotId == slotId && definition.Enabled) return definition;
  }
  return std::nullopt;
}

std::optional<RechargeProductDefinition> RechargeProductCatalog::FindHistoricalProduct(
    std::string_view productId) const {
  for (const RechargeProductDefinition& definition : definitions) {
    if (definition.ProductId == productId) return definition;
  }
  return std::nullopt;
}

std::vector<RechargeProductDefinition> RechargeProductCatalog::AllProducts() const {
  // The result holds copies, so it stays usable after a Reload, and it keeps the sorted order of
  // the list.
  std::vector<RechargeProductDefinition> enabled;
  for (const RechargeProductDefinition& definition : definitions) {
    if (definition.Enabled) enabled.push_back(definition);
  }
  return enabled;
}

}  // namespace game
