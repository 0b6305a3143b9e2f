/*
 * Judges whether a snapshot may be used, and turns snapshots from and to text. ValidateShape runs
 * its checks in sequence over one tree, and the first failure throws, so the later ones do not
 * run. The checks use the same public readers that callers can use afterwards (Section,
 * ReadNonNegative, ReadTimestamp, ParseLevelKey), so checking and reading follow one rule. Nothing
 * is kept between calls and the tree is not changed.
 */
#include "game/direct/DirectVantaroSnapshotShape.h"

#include <cmath>
#include <limits>

#include "game/direct/DirectText.h"
#include "game/direct/DirectCloudSaveError.h"

namespace game::DirectVantaroSnapshotShape {
namespace {

using engine::Json;

// Because this does not return, callers may dereference a pointer or optional straight after the
// guard that calls it.
[[noreturn]] void Refuse(const std::string& code, std::string detail = {}) {
  throw DirectCloudSaveError(DirectCloudSaveError::Kind::InvalidData, code, std::move(detail));
}

// Null stands both for a missing member and for a parent that is not an object. The pointer leads
// into `object` and is good only as long as that is.
const Json* Find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The value of a JSON integer when it fits a signed 64-bit integer.
std::optional<std::int64_t> SignedValue(const Json& value) {
  // Unsigned values are taken first, so that one above 9223372036854775807 gives no value instead
  // of turning negative in the cast.
  if (value.is_number_unsigned()) {
    const auto raw = value.get<std::uint64_t>();
    if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(raw);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

void CheckMembersPresent(const Json& root) {
  for (std::string_view name : TopLevelMembers) {
    if (Find(root, name) == nullptr) Refuse("SNAPSHOT_FIELD_" + std::string(name));
  }
}

void CheckVersion(const Json& root) {
  const auto version = SignedValue(root.at("schemaVersion"));
  if (!version || *version != CurrentSchema) Refuse("SNAPSHOT_VERSION");
}

// The values are read only for the refusals the readers raise. An inventory counter that is
// missing is refused, not taken as zero.
void CheckCounters(const Json& root) {
  (void)ReadNonNegative(Section(root, "wallet"), "coins");
  const Json& inventory = Section(root, "inventory");
  for (std::string_view counter : InventoryCounters) (void)ReadNonNegative(inventory, counter);
  (void)ReadNonNegative(Section(root, "life"), "value");
  (void)ReadNonNegative(Section(root, "progress"), "openedLevel");
}

// Has to run before CheckListElements, which loops over these members as lists.
void CheckListsAreArrays(const Json& root) {
  for (std::string_view list : KeyLists) {
    if (!root.at(list).is_array()) Refuse("SNAPSHOT_ARRAY", std::string(list));
  }
}

void CheckTimestamps(const Json& root) {
  for (std::string_view section : {"wallet", "inventory", "life"}) (void)ReadTimestamp(Section(root, section));
}

void CheckLevelStatistics(const Json& root) {
  const Json* statistics = Find(Section(root, "progress"), "levelStatistics");
  if (statistics == nullptr || !statistics->is_object()) Refuse("SNAPSHOT_STATS");
  // An empty object passes, as for a player with no level played. A name such as "07" or "0" is
  // refused.
  for (const auto& [name, value] : statistics->items()) {
    if (!ParseLevelKey(name) || !value.is_object()) Refuse("SNAPSHOT_LEVEL", name);
    (void)ReadNonNegative(value, "score");
    (void)ReadNonNegative(value, "star");
  }
}

void CheckSettings(const Json& root) {
  // Settings of another kind than an object need no check of their own: Find then gives null, and
  // the first flag is refused.
  const Json& settings = root.at("settings");
  for (std::string_view flag : {"soundEnabled", "musicEnabled"}) {
    const Json* value = Find(settings, flag);
    if (value == nullptr || !value->is_boolean()) Refuse("SNAPSHOT_SETTINGS", std::string(flag));
  }
}

void CheckListElements(const Json& root) {
  for (std::string_view list : KeyLists) {
    for (const Json& element : root.at(list)) {
      // The text is fetched only once the element is known to be a string. Empty lists and
      // repeated keys pass.
      if (!element.is_string() || direct_text::IsBlank(element.get_ref<const std::string&>())) {
        Refuse("SNAPSHOT_KEY", std::string(list));
      }
    }
  }
}

// The timer is applied as a single-precision number of seconds, so a value beyond that
// range would become an infinity in the lives state: it is refused with the others.
void CheckLifeAndOwner(const Json& root) {
  const Json& life = Section(root, "life");
  const Json* timer = Find(life, "timer");
  if (timer == nullptr || !timer->is_number()) Refuse("SNAPSHOT_TIMER");
  const Json* exit = Find(life, "exitDateTime");
  if (exit == nullptr || !exit->is_string()) Refuse("SNAPSHOT_LIFE_TIME");
  const Json& owner = root.at("ownerUserId");
  if (!owner.is_string() || direct_text::IsBlank(owner.get_ref<const std::string&>())) Refuse("SNAPSHOT_OWNER");
  const double seconds = timer->get<double>();
  // The first comparison is negated so that NaN, for which every comparison is false, is refused
  // too. 1e39 is finite as a double but past the largest float, about 3.4e38, so the last test
  // refuses it.
  if (!(seconds >= 0.0) || !std::isfinite(seconds) || seconds > std::numeric_limits<float>::max()) {
    Refuse("SNAPSHOT_TIMER");
  }
}

}  // namespace

engine::Json ReadObjectText(std::string_view text) {
  try {
    return engine::ReadObject(text);
  } catch (const engine::JsonError& error) {
    Refuse(error.code(), error.detail());
  }
}

// Keep the order: the presence check comes first because later checks use root.at, which would
// otherwise raise the JSON library's own error instead of a snapshot code.
void ValidateShape(const Json& root) {
  if (!root.is_object()) Refuse("OBJECT_REQUIRED");
  CheckMembersPresent(root);
  CheckVersion(root);
  CheckCounters(root);
  CheckListsAreArrays(root);
  CheckTimestamps(root);
  CheckLevelStatistics(root);
  CheckSettings(root);
  CheckListElements(root);
  CheckLifeAndOwner(root);
}

// The result refers into `root`, so `root` must outlive it.
const Json& Section(const Json& root, std::string_view name) {
  const Json* section = Find(root, name);
  if (section == nullptr) Refuse("SNAPSHOT_FIELD_" + std::string(name));
  if (!section->is_object()) Refuse("SNAPSHOT_SECTION_" + std::string(name));
  return *section;
}

std::int32_t ReadNonNegative(const Json& section, std::string_view key) {
  const Json* value = Find(section, key);
  // A number written as 5.0 is no integer and stops here; -1 and 2147483648 pass this test and are
  // refused by the range test below.
  if (value == nullptr || !value->is_number_integer()) Refuse("SNAPSHOT_INTEGER_" + std::string(key));
  const auto number = SignedValue(*value);
  if (!number || *number < 0 || *number > std::numeric_limits<std::int32_t>::max()) {
    Refuse("SNAPSHOT_RANGE_" + std::string(key));
  }
  return static_cast<std::int32_t>(*number);
}

std::int64_t ReadTimestamp(const Json& section) {
  const Json* value = Find(section, "savedAt");
  const auto stamp = value == nullptr ? std::nullopt : SignedValue(*value);
  if (!stamp || *stamp < 0) Refuse("SNAPSHOT_TIME");
  return *stamp;
}

std::optional<std::int32_t> ParseLevelKey(std::string_view name) noexcept {
  // Ten digits are enough for 2147483647 and keep the sum below far inside 64 bits. "2147483648"
  // gets through the loop and fails the last test. Refusing a leading zero gives each level one
  // spelling and rules out level 0.
  if (name.empty() || name.size() > 10 || name.front() == '0') return std::nullopt;
  std::int64_t value = 0;
  for (char digit : name) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string Encode(const Json& root, int maxBytes) {
  std::string text;
  try {
    text = engine::WriteCompact(root);
  } catch (const engine::JsonError& error) {
    Refuse(error.code(), error.detail());
  }
  // A text of exactly maxBytes passes. The limit must not be negative, since the cast would make
  // it a huge one.
  if (text.size() > static_cast<std::size_t>(maxBytes)) {
    Refuse("SNAPSHOT_TOO_LARGE", std::to_string(text.size()) + " bytes, at most " + std::to_string(maxBytes));
  }
  return text;
}

}  // namespace game::DirectVantaroSnapshotShape
