#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace game::DirectCloudQueueDocument {

// The per-account file of cloud-save reasons waiting for the host, as text. Pure (no files,
// no hashing), so that a fuzzer can drive it. Refusals are DirectCloudSaveError of kind
// InvalidData with the codes "CLOUD_QUEUE_SIZE", "CLOUD_QUEUE_STRUCTURE",
// "CLOUD_QUEUE_REVISION", "CLOUD_QUEUE_ENTRY", or the strict JSON reader's own code.

// The reasons a cloud write can be queued for.
inline constexpr std::array<std::string_view, 9> Reasons = {
    "payment", "recovery", "redeem", "level_complete", "settlement", "entitlement", "claim", "resource_change", "host_stop"};

// Largest file read or written, in bytes.
inline constexpr std::size_t MaxBytes = 65536;
inline constexpr int Version = 1;

[[nodiscard]] bool IsReason(std::string_view reason) noexcept;

// Reason → the revision at which it was last recorded (1 … revision), in ordinal order.
using Pending = std::map<std::string, std::int64_t, std::less<>>;

struct Document {
  std::string accountHash;
  std::int64_t revision = 0;  // raised by every recorded request
  Pending pending;
};

// Reads the bytes of a queue file that must belong to `accountHash`.
[[nodiscard]] Document Parse(std::string_view bytes, std::string_view accountHash);

// Compact UTF-8 text: "version", "accountHash", "revision", "pending", in that order.
[[nodiscard]] std::string Write(const Document& document);

}  // namespace game::DirectCloudQueueDocument
