#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/StrictJson.h"

namespace game::DirectVantaroSnapshotShape {

// The snapshot format the host keeps in its cloud: what it must hold and how it is read.
// Pure (no save, no preferences, no host), so that a fuzzer can drive it. Every refusal is a
// DirectCloudSaveError of kind InvalidData whose message is the code.

inline constexpr int CurrentSchema = 1;

// The eleven top-level members, in the order they are written and checked.
inline constexpr std::array<std::string_view, 11> TopLevelMembers = {
    "schemaVersion", "ownerUserId",           "baselineEpoch",    "wallet", "inventory", "life",
    "progress",      "settings", "processedTransactions", "processedRedeems", "facts"};

// The eight inventory counters, in the order of the resource vector after the coins.
inline constexpr std::array<std::string_view, 8> InventoryCounters = {
    "singleBreaker", "rowBreaker",   "columnBreaker", "rainbowBreaker",
    "ovenBreaker",   "beginFiveMoves", "beginRainbow", "beginBombBreaker"};

inline constexpr std::array<std::string_view, 3> KeyLists = {"processedTransactions", "processedRedeems", "facts"};

// Parses `text` as one JSON object with the strict reader; its refusals keep their codes
// ("OBJECT_REQUIRED", "TRAILING_JSON", ...) as DirectCloudSaveError.
[[nodiscard]] engine::Json ReadObjectText(std::string_view text);

// Checks, in a fixed order, everything the game relies on before it reads a snapshot; the
// first failure raises its code. Passing means every value can be applied as it stands.
void ValidateShape(const engine::Json& root);

// One of "wallet", "inventory", "life", "progress" as an object ("SNAPSHOT_SECTION_" + name
// when it is another kind of value).
[[nodiscard]] const engine::Json& Section(const engine::Json& root, std::string_view name);

// A counter: a JSON integer ("SNAPSHOT_INTEGER_" + key) in 0 … 2147483647
// ("SNAPSHOT_RANGE_" + key).
[[nodiscard]] std::int32_t ReadNonNegative(const engine::Json& section, std::string_view key);

// A "savedAt" stamp: a JSON integer in 0 … the largest 64-bit value ("SNAPSHOT_TIME").
[[nodiscard]] std::int64_t ReadTimestamp(const engine::Json& section);

// A level-statistics member name: decimal digits without a leading zero, 1 … 2147483647.
[[nodiscard]] std::optional<std::int32_t> ParseLevelKey(std::string_view name) noexcept;

// Compact text of `root`; "SNAPSHOT_TOO_LARGE" when its UTF-8 bytes exceed `maxBytes`.
[[nodiscard]] std::string Encode(const engine::Json& root, int maxBytes);

}  // namespace game::DirectVantaroSnapshotShape
