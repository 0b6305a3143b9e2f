#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/StrictJson.h"
#include "game/direct/VantaroItemCatalog.h"

namespace game {

// Reads the reward texts the host sends with verified purchases and gift-code results
// ("rewardJson") into a reward map, and is the strict JSON reader of every host payload.
//
// Accepted shapes: a map of item names to amounts ({"coins": 100}, {"1": "100", "3": 2}),
// entry objects ({"item_id": "coin", "amount": 100}, also "itemId", "item_count",
// "itemCount"), arrays of either, and container objects holding them under "rewards",
// "item_map", "itemMap" or "items". Names are ids "1" … "9" or the exact aliases of
// VantaroItemCatalog; amounts are positive decimal integers (JSON integers or strings).
//
// Strict reading (the game's own rewards) throws DirectDataError with the code of the
// first fault; lenient reading (the host's rewards) reports each fault to the warning
// callback and keeps what is valid. "REWARD_OVERFLOW" is thrown in both modes. Pure: no
// files, no logging. Any thread.
class DirectRewardProtocol {
 public:
  DirectRewardProtocol() = delete;

  // Item id → amount, ascending by id; every amount is at least 1.
  using RewardMap = std::map<int, std::int32_t>;
  // Receives a warning code of lenient reading. Errors it throws are swallowed.
  using Warning = std::function<void(std::string_view code)>;

  // The item names hosts use, matched exactly (case-sensitive): the catalogue's one table.
  static constexpr const auto& Aliases = VantaroItemCatalog::AliasToItemId;

  // One JSON value (comments allowed, repeated member names refused); malformed text
  // throws engine::JsonError; anything but white space after the value throws
  // DirectDataError("TRAILING_JSON").
  [[nodiscard]] static engine::Json ReadJson(std::string_view text);
  // ReadJson, then DirectDataError("OBJECT_REQUIRED") unless the value is an object.
  [[nodiscard]] static engine::Json ReadObject(std::string_view text);

  // The reward of `json`. Blank text: strict "LOCAL_REWARD_EMPTY", lenient an empty map.
  // Unreadable JSON: strict "LOCAL_REWARD_JSON" with the reader's error nested; lenient the
  // warning "SERVICE_REWARD_JSON" and an empty map. Strict and nothing found:
  // "LOCAL_REWARD_EMPTY".
  [[nodiscard]] static RewardMap Parse(std::string_view json, bool strict, const Warning& warning);
  // The game's own product reward (strict) plus the host's extra (lenient) on top.
  [[nodiscard]] static RewardMap Purchase(std::string_view localJson, std::string_view serviceJson,
                                          const Warning& warning);
  // The host's reward of a gift code (lenient); "NO_VALID_REWARD" when nothing is creditable.
  [[nodiscard]] static RewardMap Redeem(std::string_view serviceJson, const Warning& warning);

  // The building blocks, public for their own tests.
  // A positive 32-bit decimal: digits only, no leading zero, no sign, no blanks.
  [[nodiscard]] static std::optional<std::int32_t> TryDecimal(std::string_view text);
  // A JSON string's text or a JSON integer's literal, read by TryDecimal.
  [[nodiscard]] static std::optional<std::int32_t> TryQuantity(const engine::Json& token);
  // "1" … "9", else an exact alias.
  [[nodiscard]] static std::optional<int> TryItemId(std::string_view text);
  static void Add(std::string_view key, const engine::Json& value, RewardMap& result, bool strict,
                  const Warning& warning);
  // `token` null stands for a missing value.
  static void Visit(const engine::Json* token, RewardMap& result, bool strict, const Warning& warning);
  static void Invalid(bool strict, const Warning& warning, const std::string& code);
  static void Warn(const Warning& warning, std::string_view code) noexcept;
};

}  // namespace game
