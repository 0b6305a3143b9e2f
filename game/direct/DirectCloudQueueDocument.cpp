/*
 * Turns one account's queue of pending save reasons into text and back, refusing bad input by
 * exception instead of repairing it. Parse narrows in steps: byte size, strict JSON, the four
 * members and their types, then the revision and each pending entry, so the later steps can read
 * members without testing that they exist. Write builds the same shape but itself checks only the
 * final size, so its caller must supply valid reasons and revisions. No state is kept between
 * calls.
 */
#include "game/direct/DirectCloudQueueDocument.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/json/StrictJson.h"
#include "game/direct/DirectCloudSaveError.h"

namespace game::DirectCloudQueueDocument {
namespace {

using engine::Json;

[[noreturn]] void Refuse(const std::string& code, std::string detail = {}) {
  throw DirectCloudSaveError(DirectCloudSaveError::Kind::InvalidData, code, std::move(detail));
}

// Unsigned values are tested first because a plain conversion would wrap: 9223372036854775808, one
// above the int64 maximum, gives nothing instead of a negative number. A floating-point 1.0, a
// string or a boolean gives nothing too.
std::optional<std::int64_t> SignedInteger(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto raw = value.get<std::uint64_t>();
    if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(raw);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

Json ReadText(std::string_view bytes) {
  try {
    return engine::ReadObject(bytes);
  } catch (const engine::JsonError& error) {
    Refuse(error.code(), error.detail());
  }
}

void CheckStructure(const Json& root, std::string_view accountHash) {
  const bool fourMembers = root.size() == 4 && root.contains("version") && root.contains("accountHash") &&
                           root.contains("revision") && root.contains("pending");
  if (!fourMembers) Refuse("CLOUD_QUEUE_STRUCTURE", "exactly version, accountHash, revision and pending");
  const auto version = SignedInteger(root.at("version"));
  if (!version || *version != Version) Refuse("CLOUD_QUEUE_STRUCTURE", "version");
  const Json& hash = root.at("accountHash");
  if (!hash.is_string() || hash.get_ref<const std::string&>() != accountHash) {
    Refuse("CLOUD_QUEUE_STRUCTURE", "accountHash of another account");
  }
  // Only the type is settled here; a negative or too large integer passes and is refused by Parse
  // as CLOUD_QUEUE_REVISION.
  if (!root.at("revision").is_number_integer()) Refuse("CLOUD_QUEUE_STRUCTURE", "revision");
  if (!root.at("pending").is_object()) Refuse("CLOUD_QUEUE_STRUCTURE", "pending");
}

}  // namespace

bool IsReason(std::string_view reason) noexcept {
  return std::find(Reasons.begin(), Reasons.end(), reason) != Reasons.end();
}

Document Parse(std::string_view bytes, std::string_view accountHash) {
  if (bytes.size() > MaxBytes) Refuse("CLOUD_QUEUE_SIZE", std::to_string(bytes.size()) + " bytes");
  const Json root = ReadText(bytes);
  CheckStructure(root, accountHash);
  const auto revision = SignedInteger(root.at("revision"));
  if (!revision || *revision < 0) Refuse("CLOUD_QUEUE_REVISION");
  Document document{std::string(accountHash), *revision, {}};
  for (const auto& [reason, value] : root.at("pending").items()) {
    const auto at = SignedInteger(value);
    // An entry cannot be newer than its document: with revision 5 the values 1 to 5 pass while 0
    // and 6 are refused, and with revision 0 the object must be empty. One bad entry refuses the
    // whole text.
    if (!IsReason(reason) || !at || *at < 1 || *at > *revision) Refuse("CLOUD_QUEUE_ENTRY", reason);
    document.pending.emplace(reason, *at);
  }
  return document;
}

std::string Write(const Document& document) {
  Json pending = Json::object();
  for (const auto& [reason, revision] : document.pending) pending[reason] = revision;
  Json root = Json::object();
  root["version"] = Version;
  root["accountHash"] = document.accountHash;
  root["revision"] = document.revision;
  root["pending"] = std::move(pending);
  std::string text = engine::WriteCompact(root);
  if (text.size() > MaxBytes) Refuse("CLOUD_QUEUE_SIZE", std::to_string(text.size()) + " bytes");
  return text;
}

}  // namespace game::DirectCloudQueueDocument
