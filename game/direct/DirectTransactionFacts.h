#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/StrictJson.h"

namespace game {

// An append-only ledger of resource transactions for one account:
//   {"version":1,"owner":…,"epoch":…,"baseline":{"1":500,…},"facts":["{…}",…]}
// where each fact text is {"key":…,"kind":"grant"|"spend","deltas":{"1":500,"3":2}}.
// Balances are never stored: they are the baseline plus every fact, recomputed on each
// use, so two copies of a ledger merge by the union of their facts and no transaction is
// counted twice. Ids are the canonical item ids "1" … "9".
//
// Every operation checks the whole document and throws DirectDataError with a "FACT_…"
// code on the first fault; inputs are never changed. Pure; any thread.
class DirectTransactionFacts {
 public:
  DirectTransactionFacts() = delete;

  // Item id → amount (baselines, balances) or signed change (deltas), ascending by id.
  using Amounts = std::map<int, std::int64_t>;

  static constexpr std::int64_t kMaxAmount = 2147483647;
  static constexpr std::size_t kMaxKeyLength = 512;       // UTF-16 code units
  static constexpr std::size_t kMaxFactLength = 32768;    // UTF-16 code units of one fact text

  // A new ledger with no facts.
  [[nodiscard]] static engine::Json Create(std::string_view owner, std::string_view epoch, const Amounts& baseline);
  // A copy with the fact added; an identical fact already present gives an equal document.
  [[nodiscard]] static engine::Json Append(const engine::Json& document, std::string_view key, std::string_view kind,
                                           const Amounts& deltas);
  // Local with the facts of both; both must share version, owner, epoch and baseline.
  [[nodiscard]] static engine::Json Merge(const engine::Json& local, const engine::Json& remote);
  // The balance of every id named by the baseline or a fact; each in 0 … 2147483647.
  [[nodiscard]] static Amounts Rebuild(const engine::Json& document);
  [[nodiscard]] static bool Contains(const engine::Json& document, std::string_view key);
  // The canonical texts of an array of fact texts: one per key, ordered by key (UTF-16
  // ordinal order); an identical repeat is dropped, a differing one is "FACT_KEY_CONFLICT".
  [[nodiscard]] static engine::Json NormalizeFacts(const engine::Json& facts);

  // The checks the operations are built from.
  // The id of "1" … "9" written exactly so; nothing for any other text ("01", "coins").
  [[nodiscard]] static std::optional<int> CanonicalId(std::string_view name);
  // A JSON integer that fits in 64 signed bits, else "FACT_INTEGER_REQUIRED".
  [[nodiscard]] static std::int64_t ReadInteger(const engine::Json& value);
  // A non-blank JSON string, else DirectDataError(code).
  static const std::string& RequireString(const engine::Json& token, const std::string& code);
  // Exactly the given members, else "FACT_STRUCTURE" (also when not an object).
  static void ExactFields(const engine::Json& object, std::initializer_list<std::string_view> names);
};

}  // namespace game
