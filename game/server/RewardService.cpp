/*
 * Turns the server's reward JSON into item counts and hands them to the adapter that credits them.
 * BuildRewardData reads an item map, an items object or array, and the legacy coin fields into one
 * RewardGrantData, so an item named in several forms gets the sum. A bad entry is skipped without
 * rejecting the rest. A result with no items becomes nullopt, which both apply methods refuse
 * before the adapter is reached. The purchase resolver joins a shop slot's coins with the server's
 * reward through MergeRewards.
 */
#include "game/server/RewardService.h"

#include <charconv>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/AsciiText.h"
#include "game/direct/RechargeData.h"
#include "game/common/Configuration.h"

namespace game {
namespace reward_fields {

// Takes digits only, so "-5", "+5" and " 5" are refused while "007" gives 7. A number past the
// 32-bit range, such as "2147483648", fails in from_chars and gives nullopt.
std::optional<std::int32_t> ParseItemId(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {

std::optional<std::int32_t> InRange(std::int64_t value) {
  if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Allows outer spaces and one sign: " +12 " gives 12, while "-3" parses but is then refused by
// InRange.
std::optional<std::int32_t> ParseCountText(std::string_view text) {
  text = engine::TrimAsciiSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars accepts a minus itself, so without this second sign check "--5" would be read as -5
  // and negated to 5.
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return InRange(negative ? -value : value);
}

}  // namespace

// Zero comes back as a valid count, so callers must reject it themselves. Fractions, booleans and
// null give nullopt.
std::optional<std::int32_t> ReadCount(const engine::Json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    // Compared while still unsigned, so a huge value cannot turn negative or wrap on its way to 32
    // bits.
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    return static_cast<std::int32_t>(number);
  }
  if (value.is_number_integer()) return InRange(value.get<std::int64_t>());
  if (value.is_string()) return ParseCountText(value.get_ref<const std::string&>());
  return std::nullopt;
}

}  // namespace reward_fields

namespace {

using reward_fields::ParseItemId;
using reward_fields::ReadCount;

// Presence alone decides, even when the value is null or of the wrong type. The pointer refers
// into `object` and lasts only as long as that does.
const engine::Json* FirstPresent(const engine::Json& object, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (auto found = object.find(name); found != object.end()) return &*found;
  }
  return nullptr;
}

void WarnUnknown(std::string_view itemId) {
  engine::log::Warning("RewardService: ignored reward for unknown item id. itemId=" + std::string(itemId));
}

}  // namespace

std::optional<RewardGrantData> RewardService::BuildRewardData(const engine::Json* rewardToken) const {
  if (rewardToken == nullptr || !rewardToken->is_object()) return std::nullopt;
  RewardGrantData data;
  bool added = false;
  // Only the first name present is considered: if "rewards" is an array, "item_map" is not tried
  // in its place.
  if (const engine::Json* map = FirstPresent(*rewardToken, {"rewards", "item_map", "itemMap"});
      map != nullptr && map->is_object()) {
    ReadItemMap(*map, data, added);
  }
  if (auto items = rewardToken->find("items"); items != rewardToken->end()) {
    if (items->is_object()) ReadItemsObject(*items, data, added);
    if (items->is_array()) ReadItemsArray(*items, data, added);
  }
  ReadLegacy(*rewardToken, data, added);
  if (!added || !data.HasAnyReward()) return std::nullopt;
  return data;
}

void RewardService::ReadItemMap(const engine::Json& map, RewardGrantData& data, bool& added) const {
  for (const auto& [name, value] : map.items()) {
    const auto itemId = ParseItemId(name);
    if (!itemId) {
      engine::log::Warning("RewardService: ignored reward with invalid item id key. itemId=" + name);
      continue;
    }
    const auto count = ReadCount(value);
    if (!count || *count == 0) {
      engine::log::Warning("RewardService: ignored reward with invalid amount. itemId=" + name);
      continue;
    }
    if (!rewardCatalogAdapter->IsKnownItemId(*itemId)) {
      WarnUnknown(name);
      continue;
    }
    // TryAddItem must stay on the left of ||; on the right it would be skipped once `added` is
    // true, and later items would be lost.
    added = data.TryAddItem(*itemId, *count) || added;
  }
}

void RewardService::ReadItemsObject(const engine::Json& items, RewardGrantData& data, bool& added) const {
  for (const auto& [name, value] : items.items()) {
    const auto itemId = ParseItemId(name);
    const auto count = ReadCount(value);
    if (!itemId || !count || *count == 0) {
      engine::log::Warning("RewardService: ignored item-map entry with invalid item id or amount. itemId=" + name);
      continue;
    }
    if (!rewardCatalogAdapter->IsKnownItemId(*itemId)) {
      WarnUnknown(name);
      continue;
    }
    added = data.TryAddItem(*itemId, *count) || added;
  }
}

void RewardService::ReadItemsArray(const engine::Json& items, RewardGrantData& data, bool& added) const {
  for (const engine::Json& element : items) {
    if (!element.is_object()) continue;
    std::optional<std::int32_t> itemId;
    // An id that does not parse lets the next name be tried: "item_id" of "abc" with "id" of "7"
    // gives 7.
    for (const char* name : {"item_id", "itemId", "id", "item_type", "itemType"}) {
      auto found = element.find(name);
      if (found == element.end() || !found->is_string()) continue;
      if ((itemId = ParseItemId(found->get_ref<const std::string&>()))) break;
    }
    // -1 stands for no readable count, since ReadCount never returns a negative. A readable 0
    // still ends the search, so "count" 0 with "amount" 5 refuses the entry.
    std::int64_t count = -1;
    for (const char* name : {"item_count", "itemCount", "count", "amount", "value"}) {
      auto found = element.find(name);
      if (found == element.end()) continue;
      if (auto read = ReadCount(*found)) {
        count = *read;
        break;
      }
    }
    if (itemId && count > 0 && rewardCatalogAdapter->IsKnownItemId(*itemId)) {
      added = data.TryAddItem(*itemId, count) || added;
      continue;
    }
    engine::log::Warning("RewardService: ignored array reward with invalid item id or amount. itemId=" +
                         std::to_string(itemId.value_or(0)) + " amount=" + std::to_string(count));
  }
}

void RewardService::ReadLegacy(const engine::Json& reward, RewardGrantData& data, bool& added) const {
  std::optional<std::int32_t> count;
  for (const char* name : {"coins", "coin"}) {
    auto found = reward.find(name);
    // The assignment clears `count` when "coins" is unreadable, and "coin" is then tried.
    if (found != reward.end() && (count = ReadCount(*found))) break;
  }
  std::int32_t itemId = 0;
  if (count && *count > 0 && rewardCatalogAdapter->TryResolveLegacyReward("coins", *count, itemId)) {
    added = data.TryAddItem(itemId, *count) || added;
  }
}

bool RewardService::ApplyReward(const std::optional<RewardGrantData>& rewardData) {
  if (!rewardData || !rewardData->HasAnyReward()) return false;
  return rewardAdapter->ApplyReward(&*rewardData);
}

// The key is only passed on here; crediting once per key is the adapter's duty.
bool RewardService::ApplyPurchaseReward(std::string_view creditKey, const std::optional<RewardGrantData>& rewardData) {
  if (!rewardData || !rewardData->HasAnyReward()) return false;
  return rewardAdapter->ApplyPurchaseReward(creditKey, &*rewardData);
}

// Must give the same text for the same order every time, because a changed prefix would no longer
// match keys already saved.
std::string RewardService::PurchaseCreditKey(std::string_view orderNo) {
  return "server-order:" + std::string(orderNo);
}

// Sums per item: {1: 100} and {1: 50, 2: 3} give {1: 150, 2: 3}. Where a sum would overflow, the
// earlier count stays and the later one is dropped.
std::optional<RewardGrantData> RewardService::MergeRewards(const std::vector<std::optional<RewardGrantData>>& rewards) {
  RewardGrantData merged;
  bool added = false;
  for (const auto& reward : rewards) {
    if (!reward || !reward->HasAnyReward()) continue;
    for (const auto& [itemId, count] : reward->ItemCounts) added = merged.TryAddItem(itemId, count) || added;
  }
  if (!added) return std::nullopt;
  return merged;
}

std::optional<RewardGrantData> VantaroPurchaseRewardResolver::BuildMergedReward(
    const BillingProductDefinition* definition, const engine::Json& serverRewardToken) const {
  std::optional<RewardGrantData> base;
  if (definition != nullptr && definition->RechargeType == BillingProductDefinition::NormalRechargeType) {
    if (const int coins = GetCoinCountBySlot(definition->SlotId); coins > 0) {
      base.emplace();
      // Filed under item 1 without a catalogue check; if the server also grants item 1, the merge
      // adds both, so 100 and 20 give 120.
      base->AddItem(1, coins);
    }
  }
  // Without a reward service the server's token is not read and the slot coins alone make up the
  // result.
  if (rewardService != nullptr) {
    return RewardService::MergeRewards({base, rewardService->BuildRewardData(serverRewardToken)});
  }
  if (!base) return std::nullopt;
  return base;
}

int VantaroPurchaseRewardResolver::GetCoinCountBySlot(int slotId) { return CoinsOfShopSlot(slotId); }

}  // namespace game
