/*
 * Turns reward texts of several JSON shapes into one map from item id to amount. Parse reads the
 * text and passes the value to Visit, which walks it recursively and chooses a reading for each
 * object; accepted amounts end up in Add, which checks them and sums repeats. Faults of structure,
 * id or amount go through Invalid, where the strict flag decides between a throw and a warning.
 * The result map is handed down by reference and filled during the walk, so a throw can leave it
 * partly filled.
 */
#include "game/direct/DirectRewardProtocol.h"

#include <array>
#include <charconv>
#include <exception>
#include <limits>

#include "game/direct/DirectErrors.h"
#include "game/direct/DirectText.h"
#include "game/direct/VantaroItemCatalog.h"

namespace game {
namespace {

constexpr std::int64_t kMaxAmount = std::numeric_limits<std::int32_t>::max();
constexpr std::array<std::string_view, 4> kContainerMembers{"rewards", "item_map", "itemMap", "items"};
constexpr std::array<std::string_view, 5> kEntryMembers{"item_id", "itemId", "item_count", "itemCount", "amount"};

const engine::Json* Member(const engine::Json& object, std::string_view name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// The order of the names is the order of preference: with both "item_count" and "amount" present,
// "item_count" is used and the other is ignored without a warning. A member that is present but
// null still counts as found.
const engine::Json* FirstMember(const engine::Json& object, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (const engine::Json* found = Member(object, name)) return found;
  }
  return nullptr;
}

template <std::size_t N>
bool HasAnyMember(const engine::Json& object, const std::array<std::string_view, N>& names) {
  for (std::string_view name : names) {
    if (object.contains(name)) return true;
  }
  return false;
}

bool IsContainerMember(std::string_view name) {
  for (std::string_view container : kContainerMembers) {
    if (container == name) return true;
  }
  return false;
}

// The containers present are all read into the same map, so {"rewards": {"1": 2}, "items": {"1":
// 3}} gives item 1 an amount of 5. Each other member beside them is a fault, reported after the
// containers have been read; in lenient reading their content is kept.
void VisitContainer(const engine::Json& object, DirectRewardProtocol::RewardMap& result, bool strict,
                    const DirectRewardProtocol::Warning& warning) {
  for (std::string_view name : kContainerMembers) {
    if (const engine::Json* inner = Member(object, name)) DirectRewardProtocol::Visit(inner, result, strict, warning);
  }
  for (const auto& [name, value] : object.items()) {
    if (!IsContainerMember(name)) DirectRewardProtocol::Invalid(strict, warning, "REWARD_STRUCTURE");
  }
}

void VisitEntry(const engine::Json& object, DirectRewardProtocol::RewardMap& result, bool strict,
                const DirectRewardProtocol::Warning& warning) {
  const engine::Json* id = FirstMember(object, {"item_id", "itemId"});
  const engine::Json* amount = FirstMember(object, {"item_count", "itemCount", "amount"});
  // The id must be a JSON string: {"item_id": "1", "amount": 5} is read, while {"item_id": 1,
  // "amount": 5} is a REWARD_ENTRY fault. The type of the amount is left for Add to judge.
  if (id != nullptr && id->is_string() && amount != nullptr) {
    DirectRewardProtocol::Add(id->get_ref<const std::string&>(), *amount, result, strict, warning);
  } else {
    DirectRewardProtocol::Invalid(strict, warning, "REWARD_ENTRY");
  }
}

}  // namespace

engine::Json DirectRewardProtocol::ReadJson(std::string_view text) {
  try {
    return engine::ReadJson(text);
  } catch (const engine::JsonError& error) {
    if (error.code() == "TRAILING_JSON") throw DirectDataError("TRAILING_JSON");
    throw;
  }
}

engine::Json DirectRewardProtocol::ReadObject(std::string_view text) {
  engine::Json value = ReadJson(text);
  if (!value.is_object()) throw DirectDataError("OBJECT_REQUIRED");
  return value;
}

std::optional<std::int32_t> DirectRewardProtocol::TryDecimal(std::string_view text) {
  // Testing the first character rules out signs, zero and leading zeros in one step; from_chars
  // alone would accept "-5" and "007".
  if (text.empty() || text.front() < '1' || text.front() > '9') return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not a digit, so the end check is what refuses
  // "12a". A value above 2147483647 comes back as a range error.
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

std::optional<std::int32_t> DirectRewardProtocol::TryQuantity(const engine::Json& token) {
  if (token.is_string()) return TryDecimal(token.get_ref<const std::string&>());
  // The integer is written back as text so that both forms obey the same rules: 100 and "100" give
  // 100, while 0, -3 and 5000000000 are refused.
  if (token.is_number_integer()) return TryDecimal(token.dump());
  return std::nullopt;
}

std::optional<int> DirectRewardProtocol::TryItemId(std::string_view text) {
  // A number the catalogue does not know falls through to the aliases instead of failing at once.
  if (auto number = TryDecimal(text); number && VantaroItemCatalog::IsKnownItemId(*number)) return *number;
  for (const VantaroItemCatalog::Alias& alias : Aliases) {
    if (alias.name == text) return alias.itemId;
  }
  return std::nullopt;
}

void DirectRewardProtocol::Add(std::string_view key, const engine::Json& value, RewardMap& result, bool strict,
                               const Warning& warning) {
  const std::optional<int> id = TryItemId(key);
  // The id is judged before the amount, so an item wrong in both reports REWARD_ID alone.
  if (!id) return Invalid(strict, warning, "REWARD_ID");
  const std::optional<std::int32_t> amount = TryQuantity(value);
  if (!amount) return Invalid(strict, warning, "REWARD_AMOUNT");
  auto existing = result.find(*id);
  // Summed in 64 bits because two valid amounts can exceed 32: 2147483647 + 1 is 2147483648 here
  // and is refused, where a 32-bit sum would overflow.
  const std::int64_t sum = std::int64_t{*amount} + (existing == result.end() ? 0 : existing->second);
  if (sum > kMaxAmount) throw DirectDataError("REWARD_OVERFLOW");
  result[*id] = static_cast<std::int32_t>(sum);
}

// The order of the tests decides the reading. Container members win over entry members, and an
// object with neither is taken as a map of names to amounts, so {"amount": 5} is an entry without
// an id and not an item called "amount". Null, an empty array and an empty object add nothing and
// are no fault.
void DirectRewardProtocol::Visit(const engine::Json* token, RewardMap& result, bool strict, const Warning& warning) {
  if (token == nullptr || token->is_null()) return;
  if (token->is_array()) {
    for (const engine::Json& element : *token) Visit(&element, result, strict, warning);
    return;
  }
  if (!token->is_object()) return Invalid(strict, warning, "REWARD_STRUCTURE");
  if (token->empty()) return;
  if (HasAnyMember(*token, kContainerMembers)) return VisitContainer(*token, result, strict, warning);
  if (HasAnyMember(*token, kEntryMembers)) return VisitEntry(*token, result, strict, warning);
  for (const auto& [name, value] : token->items()) Add(name, value, result, strict, warning);
}

// Returns normally in lenient reading, so a caller has to leave the faulty item out itself, by
// returning or moving on after the call.
void DirectRewardProtocol::Invalid(bool strict, const Warning& warning, const std::string& code) {
  if (strict) throw DirectDataError(code);
  Warn(warning, code);
}

void DirectRewardProtocol::Warn(const Warning& warning, std::string_view code) noexcept {
  if (!warning) return;
  try {
    warning(code);
  } catch (...) {
    // A faulty diagnostic sink must not change what is credited.
  }
}

DirectRewardProtocol::RewardMap DirectRewardProtocol::Parse(std::string_view json, bool strict,
                                                            const Warning& warning) {
  if (direct_text::IsBlank(json)) {
    if (strict) throw DirectDataError("LOCAL_REWARD_EMPTY");
    return {};
  }
  engine::Json value;
  try {
    value = ReadJson(json);
  } catch (const std::exception& error) {
    // Malformed text, or text the reader refuses as data (a repeated name, trailing text).
    const bool readerRefused = dynamic_cast<const engine::JsonError*>(&error) != nullptr ||
                               dynamic_cast<const DirectDataError*>(&error) != nullptr;
    // Other errors, such as a failed allocation, say nothing about the text and reach the caller
    // even in lenient reading.
    if (!readerRefused) throw;
    if (strict) std::throw_with_nested(DirectDataError("LOCAL_REWARD_JSON"));
    Warn(warning, "SERVICE_REWARD_JSON");
    return {};
  }
  RewardMap result;
  Visit(&value, result, strict, warning);
  // Covers text that is valid JSON but holds no reward, such as {} or []. A lenient caller gets
  // the empty map and decides for itself.
  if (strict && result.empty()) throw DirectDataError("LOCAL_REWARD_EMPTY");
  return result;
}

DirectRewardProtocol::RewardMap DirectRewardProtocol::Purchase(std::string_view localJson,
                                                               std::string_view serviceJson,
                                                               const Warning& warning) {
  // Read first, so a fault in the local reward throws before the host's text is looked at.
  RewardMap local = Parse(localJson, true, warning);
  const RewardMap service = Parse(serviceJson, false, warning);
  // The host's items passed the lenient reading already and are added strictly on top: 100 of item
  // 1 locally and 20 from the host make 120. A combined sum beyond the 32-bit limit fails the
  // whole purchase reward.
  for (const auto& [id, amount] : service) Add(std::to_string(id), engine::Json(amount), local, true, warning);
  return local;
}

// One valid item is enough: {"1": 5, "2": 0} gives 5 of item 1 and a REWARD_AMOUNT warning.
// Throwing on an empty map keeps a redemption from being credited with nothing.
DirectRewardProtocol::RewardMap DirectRewardProtocol::Redeem(std::string_view serviceJson, const Warning& warning) {
  RewardMap rewards = Parse(serviceJson, false, warning);
  if (rewards.empty()) throw DirectDataError("NO_VALID_REWARD");
  return rewards;
}

}  // namespace game
