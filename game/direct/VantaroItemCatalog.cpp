/*
 * Resolves reward names to item ids and adds reward amounts to the matching CoreData count. An id
 * less one indexes the display names, the setters and CoreData's resource values alike, so these
 * must stay in the same order.
 */
#include "game/direct/VantaroItemCatalog.h"

#include <charconv>
#include <limits>

#include "engine/text/AsciiText.h"
#include "game/direct/DirectText.h"
#include "game/player/save/CoreData.h"

namespace game {
namespace {

constexpr std::array<std::string_view, 9> kDisplayNames{
    "Coins",          "Single Breaker", "Row Breaker",   "Column Breaker", "Rainbow Breaker",
    "Oven Breaker",   "Extra Moves",    "Rainbow Start", "Bomb Start"};

// A 32-bit integer with an optional sign, as a lenient integer parse reads it (the text
// is already trimmed).
std::optional<std::int32_t> ParseSignedInt32(std::string_view text) {
  // from_chars accepts a minus but no plus, so one leading plus is removed first and a second one
  // is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used up, so "3x" is not a number and goes on to the alias lookup.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

using CountSetter = void (CoreData::*)(int);
// Each setter receives the new total, not the amount to add.
constexpr std::array<CountSetter, 9> kSetters{
    &CoreData::SavePlayerCoin,     &CoreData::SaveSingleBreaker,  &CoreData::SaveRowBreaker,
    &CoreData::SaveColumnBreaker,  &CoreData::SaveRainbowBreaker, &CoreData::SaveOvenBreaker,
    &CoreData::SaveBeginFiveMoves, &CoreData::SaveBeginRainbow,   &CoreData::SaveBeginBombBreaker};

}  // namespace

std::optional<int> VantaroItemCatalog::TryResolveAlias(std::string_view rewardKey) {
  if (rewardKey.empty()) return std::nullopt;
  const std::string_view trimmed = direct_text::Trim(rewardKey);
  if (auto number = ParseSignedInt32(trimmed); number && IsKnownItemId(*number)) return *number;
  // "Row-Breaker" becomes "RowBreaker", which matches "rowbreaker" and gives 3. As underscores are
  // removed here, the table's names with underscores cannot match in this lookup; they matter only
  // for exact matching.
  std::string compact;
  for (char c : trimmed) {
    if (c != '-' && c != '_' && c != ' ') compact.push_back(c);
  }
  for (const Alias& alias : AliasToItemId) {
    if (engine::EqualsIgnoringAsciiCase(alias.name, compact)) return alias.itemId;
  }
  return std::nullopt;
}

std::string VantaroItemCatalog::GetRewardDisplayName(int id) {
  if (IsKnownItemId(id)) return std::string(kDisplayNames[static_cast<std::size_t>(id - 1)]);
  return std::to_string(id);
}

bool VantaroItemCatalog::ApplyRewardItem(int id, std::int64_t amount) {
  if (CoreData::instance == nullptr) return false;
  return ApplyRewardItem(*CoreData::instance, id, amount);
}

bool VantaroItemCatalog::ApplyRewardItem(CoreData& data, int id, std::int64_t amount) {
  if (amount <= 0 || !IsKnownItemId(id)) return false;
  const std::size_t index = static_cast<std::size_t>(id - 1);
  const std::int64_t total = std::int64_t{data.ResourceValues()[index]} + amount;
  if (total > std::numeric_limits<std::int32_t>::max()) return false;
  (data.*kSetters[index])(static_cast<int>(total));
  return true;
}

}  // namespace game
