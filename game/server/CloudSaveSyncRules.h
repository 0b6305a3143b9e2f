#pragma once

#include <cstdint>
#include <string_view>

#include "game/server/GameCloudSaveData.h"

namespace game {

enum class CloudSaveLoadStatus { HasData = 0, EmptyCloud = 1, LoadFailed = 2 };

[[nodiscard]] std::string_view CloudSaveLoadStatusName(CloudSaveLoadStatus status);

struct CloudSaveSyncPlan {
  bool ShouldMerge = false;
  bool CloudKnown = false;
};

// How a cloud load is read. A 404 means "no record" only while this device has never seen
// a record for the account; afterwards it is a failure, so a server losing a record never
// lets an empty device overwrite it.
class CloudSaveSyncRules {
 public:
  CloudSaveSyncRules() = delete;

  static constexpr std::int32_t BusinessCodeDataNotFound = 404;

  [[nodiscard]] static CloudSaveLoadStatus ClassifyLoadResult(bool envelopeParsed, bool success,
                                                              std::int32_t businessCode, std::string_view value,
                                                              bool cloudRecordSeenBefore);
  // Coins, a level beyond 1, a level entry or any booster.
  [[nodiscard]] static bool HasLocalContent(const GameCloudSaveData* snapshot);
  [[nodiscard]] static CloudSaveSyncPlan PlanInitialSync(CloudSaveLoadStatus status);
};

}  // namespace game
